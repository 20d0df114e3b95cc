#include "test_support.h"

#include "core/registry.h"

#include <QCoreApplication>

namespace vesnor::test {

TempProfile::TempProfile() {
    QVERIFY2(m_dir.isValid(), "temporary profile folder");
}

namespace {
bool hasNamedFunctions(const QObject& test, const QStringList& arguments) {
    bool named = false;
    for (const auto& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')))
            return true; // options: leave the selection to QtTest
        named = true;
        const QByteArray name = argument.section(QLatin1Char(':'), 0, 0).toUtf8() + "()";
        if (test.metaObject()->indexOfMethod(name.constData()) >= 0)
            return true;
    }
    return !named;
}
} // namespace

StorageService* putStorage(const StorageService::Options& options) {
    return await(Registry::putAsync<StorageService>([options]() -> QCoro::Task<std::unique_ptr<StorageService>> {
        auto storage = std::make_unique<StorageService>(options);
        co_await storage->init();
        co_return storage;
    }));
}

int runTestClasses(std::initializer_list<TestClassFactory> factories, int argc, char** argv) {
    const QStringList arguments = QCoreApplication::arguments();
    int failed = 0;
    for (auto make : factories) {
        const auto test = make();
        if (hasNamedFunctions(*test, arguments))
            failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}

} // namespace vesnor::test
