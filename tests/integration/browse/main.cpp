#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The side bar and the channel page each have their own test class; one binary runs them.
std::unique_ptr<QObject> makeSideBarTests();
std::unique_ptr<QObject> makeCategoryTests();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeSideBarTests, makeCategoryTests}, argc, argv);
}
