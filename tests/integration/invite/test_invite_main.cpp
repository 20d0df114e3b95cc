#include "test_support.h"

#include <QGuiApplication>

#include <memory>

namespace vesnor::test {
std::unique_ptr<QObject> makeInviteStoreTest();
#ifdef VESNOR_TEST_WITH_PAGES
std::unique_ptr<QObject> makeInvitePageTest();
#endif
} // namespace vesnor::test

int main(int argc, char** argv) {
    // The QR code is drawn with QPainter on pictures, which needs the GUI application (offscreen).
    QGuiApplication app(argc, argv);
    using namespace vesnor::test;
    return runTestClasses({makeInviteStoreTest,
#ifdef VESNOR_TEST_WITH_PAGES
                           makeInvitePageTest
#endif
                          },
                          argc, argv);
}
