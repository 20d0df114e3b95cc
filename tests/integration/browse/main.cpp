#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The side bar, the channel page and a start after an earlier run each have their own test class;
// one binary runs them.
std::unique_ptr<QObject> makeSideBarTests();
std::unique_ptr<QObject> makeCategoryTests();
std::unique_ptr<QObject> makeLastRunTests();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeSideBarTests, makeCategoryTests, makeLastRunTests}, argc, argv);
}
