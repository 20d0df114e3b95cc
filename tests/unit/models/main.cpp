#include <QCoreApplication>
#include <QMetaMethod>
#include <QTest>

#include <memory>

// Each family of records has its own test class; one binary runs them all.
std::unique_ptr<QObject> makeReadingRuleTests();
std::unique_ptr<QObject> makeCategoryTests();
std::unique_ptr<QObject> makeCatalogueTests();
std::unique_ptr<QObject> makePlaybackRecordTests();
std::unique_ptr<QObject> makeWatchHistoryRecordTests();

namespace {

// When test functions are named on the command line, only the classes that have them run.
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int failed = 0;
    for (auto make : {makeReadingRuleTests, makeCategoryTests, makeCatalogueTests, makePlaybackRecordTests,
                      makeWatchHistoryRecordTests}) {
        const auto test = make();
        if (hasNamedFunctions(*test, arguments))
            failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}
