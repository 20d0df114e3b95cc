#include "test_support.h"

namespace vesnor::test {

TempProfile::TempProfile() { QVERIFY2(m_dir.isValid(), "temporary profile folder"); }

} // namespace vesnor::test
