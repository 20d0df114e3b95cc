#include "test_support.h"

#include <QCoreApplication>

#include <memory>

// Each area of the backend client has its own test class; one binary runs them all.
std::unique_ptr<QObject> makeDomainTests();
std::unique_ptr<QObject> makeApiResultTests();
std::unique_ptr<QObject> makeApiProviderTests();
std::unique_ptr<QObject> makeAuthTests();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vesnor::test::runTestClasses(
        {makeDomainTests, makeApiResultTests, makeApiProviderTests, makeAuthTests}, argc, argv);
}
