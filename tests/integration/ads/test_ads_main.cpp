#include "test_support.h"

#include <QGuiApplication>

#include <memory>

namespace vesnor::test {
std::unique_ptr<QObject> makeAdConfigTest();
std::unique_ptr<QObject> makeAdEnginesTest();
std::unique_ptr<QObject> makeAdStartUpTest();
} // namespace vesnor::test

int main(int argc, char** argv) {
    // The backend draws its ad pictures with QPainter, which needs the GUI application (offscreen).
    QGuiApplication app(argc, argv);
    using namespace vesnor::test;
    // Start-up last: the answers it leaves hanging must not land in another class's backend.
    return runTestClasses({makeAdConfigTest, makeAdEnginesTest, makeAdStartUpTest}, argc, argv);
}
