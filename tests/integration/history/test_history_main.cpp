/*
 * Passes the factories of the history tests to the shared runner; the controller's factory is
 * declared and listed only when VESNOR_TEST_WITH_PAGES is defined, so builds without pages still
 * link.
 */
#include "test_support.h"

#include <QCoreApplication>

#include <memory>

namespace vesnor::test {
std::unique_ptr<QObject> makeHistoryServiceTest();
#ifdef VESNOR_TEST_WITH_PAGES
std::unique_ptr<QObject> makeHistoryControllerTest();
#endif
} // namespace vesnor::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace vesnor::test;
    return runTestClasses({makeHistoryServiceTest,
#ifdef VESNOR_TEST_WITH_PAGES
                           makeHistoryControllerTest
#endif
                          },
                          argc, argv);
}
