#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The tool bar and the search page each have their own test class; one binary runs them.
std::unique_ptr<QObject> makeToolBarTests();
std::unique_ptr<QObject> makeSearchResultTests();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeToolBarTests, makeSearchResultTests}, argc, argv);
}
