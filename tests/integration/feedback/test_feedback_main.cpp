#include "test_support.h"

#include <QGuiApplication>

#include <memory>

namespace vesnor::test {
std::unique_ptr<QObject> makeFeedbackRecordsTest();
#ifdef VESNOR_TEST_WITH_PAGES
std::unique_ptr<QObject> makeFeedbackPageTest();
std::unique_ptr<QObject> makeRequestsMessagesTest();
#endif
} // namespace vesnor::test

int main(int argc, char** argv) {
    // Pictures are written and read back with QImage (offscreen GUI application).
    QGuiApplication app(argc, argv);
    using namespace vesnor::test;
    return runTestClasses({makeFeedbackRecordsTest,
#ifdef VESNOR_TEST_WITH_PAGES
                           makeFeedbackPageTest, makeRequestsMessagesTest
#endif
                          },
                          argc, argv);
}
