#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The picker, the web-view service and the two game pages each have their own test class; one
// binary runs them.
std::unique_ptr<QObject> makeWebCodePickerTests();
std::unique_ptr<QObject> makeWebViewServiceTests();
#ifdef VESNOR_TEST_GAME_PAGES
std::unique_ptr<QObject> makeGamePageTests();
#endif

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeWebCodePickerTests, makeWebViewServiceTests,
#ifdef VESNOR_TEST_GAME_PAGES
                                         makeGamePageTests
#endif
                                        },
                                        argc, argv);
}
