/*
 * Runs the test classes for the data records in one process, handing their factories to a shared
 * runner whose result becomes the exit code. A new class needs both a declaration and an entry in
 * the list: without the entry it still builds, but its tests do not run.
 */
#include "test_support.h"

#include <QCoreApplication>

#include <memory>

// Each family of records has its own test class; one binary runs them all.
std::unique_ptr<QObject> makeReadingRuleTests();
std::unique_ptr<QObject> makeCategoryTests();
std::unique_ptr<QObject> makeCatalogueTests();
std::unique_ptr<QObject> makePlaybackRecordTests();
std::unique_ptr<QObject> makeWatchHistoryRecordTests();
std::unique_ptr<QObject> makeJsonWriterTests();
std::unique_ptr<QObject> makeCollectionRecordTests();
std::unique_ptr<QObject> makeInviteRecordTests();
std::unique_ptr<QObject> makeAdRecordTests();
std::unique_ptr<QObject> makeReadingFromBytesTests();

// The application object is created before the runner starts, so it exists while the tests run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vesnor::test::runTestClasses({makeReadingRuleTests, makeCategoryTests, makeCatalogueTests,
                                         makePlaybackRecordTests, makeWatchHistoryRecordTests, makeJsonWriterTests,
                                         makeCollectionRecordTests, makeInviteRecordTests, makeAdRecordTests,
                                         makeReadingFromBytesTests},
                                        argc, argv);
}
