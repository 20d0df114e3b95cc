#include "test_support.h"

#include <QGuiApplication>

#include <memory>

// The discover page and the rank page each have their own test class; one binary runs them.
std::unique_ptr<QObject> makeDiscoverTests();
std::unique_ptr<QObject> makeRankTests();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeDiscoverTests, makeRankTests}, argc, argv);
}
