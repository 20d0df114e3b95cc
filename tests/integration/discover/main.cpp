#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The discover page, the rank page and the short-drama overview each have their own test class; one
// binary runs them.
std::unique_ptr<QObject> makeDiscoverTests();
std::unique_ptr<QObject> makeRankTests();
std::unique_ptr<QObject> makeShortOverviewTests();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeDiscoverTests, makeRankTests, makeShortOverviewTests}, argc, argv);
}
