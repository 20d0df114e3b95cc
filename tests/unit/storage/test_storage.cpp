/*
 * Writes preferences and the sign-in token through StorageService and checks them in memory,
 * through a reopened service and directly in the SQLite file. Opening the same file again after
 * dropping the first service stands for a restart; tests that go through StorageStone register the
 * service instead, so that it can be found. Setters change memory at once and return a task for
 * the disk write, so a test awaits the task wherever it depends on the file. A FakeKeychain shared
 * between openings stands in for the system keychain. Messages logged during a test are collected
 * from init() to cleanup(), which fails the test if a token appears among them.
 */
#include "core/registry.h"
#include "platform/keychain.h"
#include "storage/storage_service.h"

#include "fake_keychain.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace vesnor;
using test::FakeKeychain;

namespace {

// Every token in these tests starts with this, so that one check can see none reached the log.
const QString tokenMark = QStringLiteral("secret-token-");

// These two are globals because a Qt message handler is a plain function pointer and cannot carry
// state of its own.
QStringList g_logged;
QtMessageHandler g_previousHandler = nullptr;

// Passes each message on to the handler that was installed before. That is what keeps
// QTest::ignoreMessage() and QTest::failOnWarning() working while messages are being recorded.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_logged << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Returns a store whose init() has completed. The fixed default entry name lets a second opening
// find the token that the first one left in the same keychain; without a keychain the token stays
// in the SQLite file.
std::unique_ptr<StorageService> openStore(const QString& file, std::shared_ptr<Keychain> keychain = {},
                                          const QString& entry = QStringLiteral("token-test")) {
    auto service =
        std::make_unique<StorageService>(StorageService::Options{file, std::move(keychain), entry});
    test::await(service->init());
    return service;
}

// Registers a store the way start-up does, so that StorageStone finds it.
StorageService* registerStore(const QString& file, std::shared_ptr<Keychain> keychain = {}) {
    // The coroutine refers to the parameters by reference. This is sound because await() does not
    // return before the coroutine has finished, so they outlive it.
    return test::await(
        Registry::putAsync<StorageService>([&]() -> QCoro::Task<std::unique_ptr<StorageService>> {
            auto service = std::make_unique<StorageService>(
                StorageService::Options{file, keychain, QStringLiteral("token-test")});
            co_await service->init();
            co_return service;
        }));
}

// The rows as SQLite holds them, read over a connection of the test's own: what survives a crash.
QHash<QString, QString> rawRows(const QString& file) {
    // Stays empty if the file cannot be opened or has no preferences table, so a check for an
    // expected row fails rather than the helper.
    QHash<QString, QString> rows;
    {
        // The connection and query live in an inner block because Qt wants every object using a
        // connection gone before removeDatabase() is called on its name.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT key, kind, value FROM preferences"))) {
                // Each entry joins kind and value with a colon, for example "text:kept", so one
                // comparison covers both columns.
                while (query.next())
                    rows.insert(query.value(0).toString(),
                                query.value(1).toString() + QLatin1Char(':') + query.value(2).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return rows;
}

// Lists the files moved aside for the given reason, including companions such as a "-wal" file.
// Sorting by name puts the store itself first, since its name is a prefix of its companion's name.
QStringList keptAside(const QString& folder, const QString& reason) {
    return QDir(folder).entryList({QStringLiteral("store.sqlite.") + reason + QStringLiteral("-*")},
                                  QDir::Files, QDir::Name);
}

// A file that cannot be opened reads the same as an empty one.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check here marks the test as failed but returns from this helper only; the calling test
// carries on.
void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// "absent" is a keychain object whose service does not answer, whereas "none" means that the store
// is given no keychain object at all.
enum class KeychainKind { answering, absent, none };

std::shared_ptr<FakeKeychain> makeKeychain(KeychainKind kind) {
    switch (kind) {
    case KeychainKind::answering:
        return std::make_shared<FakeKeychain>(FakeKeychain::Mode::answering);
    case KeychainKind::absent:
        return std::make_shared<FakeKeychain>(FakeKeychain::Mode::absent);
    case KeychainKind::none:
        break;
    }
    // Reached for "none": the null pointer is what tells the store that there is no keychain.
    return {};
}

} // namespace

// Lets the enum travel through a QVariant, which is how test data columns hold their values.
Q_DECLARE_METATYPE(KeychainKind)

class TestStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The handler goes in before the test opens a store, so messages from opening are recorded
    // too.
    void init() {
        g_logged.clear();
        g_previousHandler = qInstallMessageHandler(recordMessage);
    }

    void cleanup() {
        // Closing the registered store may still log something, so this comes before the handler
        // is taken out and the messages are checked.
        Registry::clear();
        // Restored ahead of the checks, because a failing QVERIFY2 returns at once and would leave
        // the recording handler installed.
        qInstallMessageHandler(g_previousHandler);
        for (const QString& line : std::as_const(g_logged))
            QVERIFY2(!line.contains(tokenMark), qPrintable(QStringLiteral("token in the log: ") + line));
    }

    void valuesReadBackExactlyAsWritten_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << "locale" << QVariant(QStringLiteral("zh_TW"));
        QTest::newRow("empty text") << "user_info" << QVariant(QString(""));
        QTest::newRow("json and CJK")
            << "video_history" << QVariant(QStringLiteral(R"([{"vod_id":"7","name":"长安十二时辰 第3集"}])"));
        // A value cut at the NUL would come back as "a" and "b" with the line break between them,
        // and the comparison would fail.
        QTest::newRow("text with a NUL and newlines")
            << "k" << QVariant(QStringLiteral("a\nb") + QChar(0) + "c\r\n");
        // 300 * 1024 gives 307200 characters in a single value.
        QTest::newRow("large text") << "sensor_event_queue"
                                    << QVariant(QString(300 * 1024, QLatin1Char('x')));
        QTest::newRow("true") << "is_first_open" << QVariant(true);
        QTest::newRow("false") << "is_first_time_push_event" << QVariant(false);
    }

    void valuesReadBackExactlyAsWritten() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        test::TempProfile profile;
        // The folder does not exist yet: the store creates it.
        const QString file = profile.file(QStringLiteral("nested/folder/store.sqlite"));
        // The type of the row's value decides which setter and getter are used, so one test body
        // covers both texts and booleans.
        const bool isBool = value.typeId() == QMetaType::Bool;
        // Used on the live store and again on the reopened one. The fallback text "default" keeps
        // a missing key from passing as a stored empty text.
        auto check = [&](const StorageService& store) {
            QVERIFY(store.contains(key));
            if (isBool)
                QCOMPARE(store.getBool(key), value.toBool());
            else
                QCOMPARE(store.getString(key, QStringLiteral("default")), value.toString());
        };
        {
            auto store = openStore(file);
            auto written =
                isBool ? store->setBool(key, value.toBool()) : store->setString(key, value.toString());
            check(*store); // in memory at once, before the write has completed
            QVERIFY(test::await(std::move(written)));
        }
        // The first store was closed at the end of its block, so these values can only come from
        // the file.
        auto reopened = openStore(file);
        check(*reopened);
    }

    void absentKeysReadAsDefaults() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto store = openStore(file);
        // With nothing stored this flag reads as true; the steps below store false, remove it and
        // expect true again.
        QVERIFY(store->getBool(StorageKeys::isFirstOpen));
        QCOMPARE(store->getString(StorageKeys::token), QString());
        QCOMPARE(store->getString(StorageKeys::locale, QStringLiteral("zh_CN")), QStringLiteral("zh_CN"));
        QVERIFY(!store->contains(StorageKeys::locale));

        // Writes a null QString. The key must then count as present and read as empty, so the
        // caller's fallback no longer applies.
        QVERIFY(test::await(store->setString(StorageKeys::locale, QString())));
        QCOMPARE(store->getString(StorageKeys::locale, QStringLiteral("zh_CN")),
                 QString()); // empty is not absent
        QVERIFY(test::await(store->setBool(StorageKeys::isFirstOpen, false)));
        QVERIFY(test::await(store->remove(StorageKeys::isFirstOpen)));
        QVERIFY(store->getBool(StorageKeys::isFirstOpen));
        // Removing a key that has no value still counts as a success.
        QVERIFY(test::await(store->remove(QStringLiteral("never_written"))));

        // The right-hand side runs first, so the file is opened a second time before the old store
        // is destroyed. The writes above were all awaited, so the new store finds them on disk.
        store = openStore(file);
        QVERIFY(store->contains(StorageKeys::locale));
        QCOMPARE(store->getString(StorageKeys::locale, QStringLiteral("zh_CN")), QString());
        QVERIFY(!store->contains(StorageKeys::isFirstOpen));
    }

    void aWriteIsOnDiskWhenItsTaskCompletes() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto store = openStore(file);
        // Filled in as soon as the awaited write resumes. Reading the file at that very point,
        // over a separate connection, proves that the row was committed and not merely queued.
        QThread* completedOn = nullptr;
        QHash<QString, QString> onDisk;
        test::await([&]() -> QCoro::Task<> {
            co_await store->setString(StorageKeys::downloadPath, QStringLiteral("/home/u/下载"));
            completedOn = QThread::currentThread();
            onDisk = rawRows(file);
        }());
        // The coroutine was started on the main thread and must resume there, so callers can touch
        // main-thread objects after a co_await.
        QCOMPARE(completedOn, QCoreApplication::instance()->thread());
        QCOMPARE(onDisk.value(StorageKeys::downloadPath), QStringLiteral("text:/home/u/下载"));
    }

    // Queues writes of every sort, closes the store without waiting for them, and expects the next
    // opening to find them all carried out in order.
    void writesNotAwaitedSurviveClose() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto keychain = makeKeychain(KeychainKind::answering);
        auto* store = registerStore(file, keychain);
        // Holding the tasks lets the test ask for their results after the service itself is gone.
        std::vector<QCoro::Task<bool>> pending;
        for (int i = 0; i < 50; ++i)
            pending.push_back(store->setString(QStringLiteral("key_%1").arg(i), QString::number(i)));
        pending.push_back(store->setBool(StorageKeys::isFirstOpen, false));
        // Queued after the write to the same key, so key_7 must be missing afterwards; carried out
        // the other way round, the value 7 would survive.
        pending.push_back(store->remove(QStringLiteral("key_7")));
        pending.push_back(StorageStone::setToken(tokenMark + "closing"));
        Registry::clear(); // onClose, with everything still queued

        auto reopened = openStore(file, keychain);
        for (int i = 0; i < 50; ++i) {
            if (i != 7)
                QCOMPARE(reopened->getString(QStringLiteral("key_%1").arg(i)), QString::number(i));
        }
        QVERIFY(!reopened->contains(QStringLiteral("key_7")));
        QVERIFY(!reopened->getBool(StorageKeys::isFirstOpen));
        QCOMPARE(reopened->getString(StorageKeys::token), tokenMark + "closing");
        // Each task still reports success, although the service that started it was destroyed in
        // between.
        for (auto& task : pending)
            QVERIFY(test::await(std::move(task)));
    }

    // Overwrites the same keys hundreds of times without waiting, then checks that memory, the
    // file and the keychain agree on the last value.
    void theLastWriteToAKeyWins() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto keychain = makeKeychain(KeychainKind::answering);
        {
            auto store = openStore(file, keychain);
            std::vector<QCoro::Task<bool>> pending;
            for (int i = 0; i < 300; ++i) {
                pending.push_back(store->setString(StorageKeys::videoHistory, QString::number(i)));
                pending.push_back(store->setString(StorageKeys::token, tokenMark + QString::number(i)));
                // True for i = 0, 50, 100, 150, 200 and 250, so the key changes from text to
                // boolean and back six times. The rounds after 250 write text alone, which makes
                // "299" the final value.
                if (i % 50 == 0)
                    pending.push_back(store->setBool(StorageKeys::videoHistory, true));
            }
            // A boolean, a removal and a text in direct succession on one key: the text must win
            // with its own kind.
            pending.push_back(store->setBool(StorageKeys::adShowCounts, true));
            pending.push_back(store->remove(StorageKeys::adShowCounts));
            pending.push_back(store->setString(StorageKeys::adShowCounts, QStringLiteral("{}")));
            QCOMPARE(store->getString(StorageKeys::videoHistory), QStringLiteral("299"));
            // Waits for the queued writes, after which the result of each task is checked as well.
            test::await(store->flush());
            for (auto& task : pending)
                QVERIFY(test::await(std::move(task)));
        }
        auto reopened = openStore(file, keychain);
        QCOMPARE(reopened->getString(StorageKeys::videoHistory), QStringLiteral("299"));
        QCOMPARE(reopened->getString(StorageKeys::adShowCounts), QStringLiteral("{}"));
        QCOMPARE(reopened->getString(StorageKeys::token), tokenMark + "299");
        // The token writes went to the keychain, and there too the last one has to be the one that
        // stays.
        QCOMPARE(keychain->entries.value(QStringLiteral("token-test")), tokenMark + "299");
    }

    // Encoded texts are made on the writer thread, between the plain writes in the order asked for,
    // and a close still writes the ones queued.
    void encodedTextsAreMadeOffTheUiThreadInOrder() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto* store = registerStore(file);
        QThread* const ui = QThread::currentThread();
        std::atomic<int> madeOnUi{0};
        // Builds a function that returns the given text and counts the call if it runs on the main
        // thread. The text is captured by value, so it is still there when the writer gets to it.
        auto encoded = [ui, &madeOnUi](QString text) {
            return [ui, &madeOnUi, text] {
                if (QThread::currentThread() == ui)
                    ++madeOnUi;
                return text;
            };
        };
        std::vector<QCoro::Task<bool>> pending;
        // The two keys mix the kinds of write in opposite order: videoHistory gets the encoded
        // text before the plain one, customVideoConfig after it. Encoded texts written out of
        // turn, too early or too late, would leave a wrong value in one of them.
        for (int i = 0; i < 30; ++i) {
            pending.push_back(store->setEncodedText(StorageKeys::videoHistory, encoded(QString::number(i))));
            pending.push_back(store->setString(StorageKeys::customVideoConfig, QString::number(i)));
            pending.push_back(store->setString(StorageKeys::videoHistory, QStringLiteral("plain")));
            pending.push_back(store->setEncodedText(StorageKeys::customVideoConfig, encoded(QStringLiteral("[]"))));
        }
        pending.push_back(store->setEncodedText(StorageKeys::videoHistory, encoded(QStringLiteral("last"))));
        Registry::clear(); // onClose, with everything still queued
        // No value is read before this check, because a read may make a queued text on the reading
        // thread, as the next test shows.
        QCOMPARE(madeOnUi.load(), 0);

        auto reopened = openStore(file);
        QCOMPARE(reopened->getString(StorageKeys::videoHistory), QStringLiteral("last"));
        QCOMPARE(reopened->getString(StorageKeys::customVideoConfig), QStringLiteral("[]"));
        // A task result of true means the text was both made and stored.
        for (auto& task : pending)
            QVERIFY(test::await(std::move(task)));
    }

    void anEncodedTextReadsBackAtOnceAndIsMadeOnce() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        {
            auto store = openStore(file);
            // Atomic because the text may be made on the main thread by the read or on the writer
            // thread by the write.
            std::atomic<int> made{0};
            auto written = store->setEncodedText(StorageKeys::videoHistory, [&made] {
                ++made;
                return QStringLiteral("[{\"vod_id\":\"7\"}]");
            });
            // Read before the writer may have got to it: the reader makes it, the writer takes it.
            QCOMPARE(store->getString(StorageKeys::videoHistory), QStringLiteral("[{\"vod_id\":\"7\"}]"));
            // Awaited before the count is checked: a second call by the writer would have happened
            // by now and raised it to 2.
            QVERIFY(test::await(std::move(written)));
            QCOMPARE(made.load(), 1);
        }
        // The file stores the finished text under the kind "text", just as a plain setString()
        // does.
        QCOMPARE(rawRows(file).value(StorageKeys::videoHistory), QStringLiteral("text:[{\"vod_id\":\"7\"}]"));
    }

    // A text that cannot be made leaves the stored one as it was, and takes no other write down with it.
    void anEncodingThatThrowsStoresNothing() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        {
            auto store = openStore(file);
            // Awaited, so the old value is on disk before the failing write is queued.
            QVERIFY(test::await(store->setString(StorageKeys::videoHistory, QStringLiteral("kept"))));
            // The exception is thrown while the text is being made. It must end in a task result
            // of false and must not reach this test as an exception.
            auto failed = store->setEncodedText(StorageKeys::videoHistory, []() -> QString {
                throw std::runtime_error("out of memory");
            });
            auto other = store->setString(StorageKeys::locale, QStringLiteral("zh_TW"));
            QVERIFY(!test::await(std::move(failed)));
            QVERIFY(test::await(std::move(other)));
        }
        // Exactly one log line names the key and carries the exception's own text.
        QCOMPARE(g_logged.filter(QStringLiteral("Encoding video_history failed: out of memory")).size(), 1);
        // Read after the store has closed, so this is the final state of the file: the old text is
        // kept and the unrelated write behind the failure went through.
        const QHash<QString, QString> rows = rawRows(file);
        QCOMPARE(rows.value(StorageKeys::videoHistory), QStringLiteral("text:kept"));
        QCOMPARE(rows.value(StorageKeys::locale), QStringLiteral("text:zh_TW"));
    }

    // The last two rows expect the same outcome: without a keychain that answers, the token is
    // kept in the SQLite file.
    void theTokenLivesInTheKeychainWhenOneAnswers_data() {
        QTest::addColumn<KeychainKind>("kind");
        QTest::newRow("keychain answers") << KeychainKind::answering;
        QTest::newRow("no keychain service") << KeychainKind::absent;
        QTest::newRow("no keychain given") << KeychainKind::none;
    }

    void theTokenLivesInTheKeychainWhenOneAnswers() {
        QFETCH(KeychainKind, kind);
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto keychain = makeKeychain(kind);
        const QString token = tokenMark + "abc";
        registerStore(file, keychain);
        QVERIFY(test::await(StorageStone::setToken(token)));
        QCOMPARE(StorageStone::token(), token);
        Registry::clear();

        const bool inKeychain = kind == KeychainKind::answering;
        // The token lives in one place at a time: the file has a row for it exactly when the
        // keychain did not take it.
        QCOMPARE(rawRows(file).contains(StorageKeys::token), !inKeychain);
        if (keychain)
            QCOMPARE(keychain->entries.value(QStringLiteral("token-test")), inKeychain ? token : QString());
        // A second start has to find the token again, wherever the first one put it.
        registerStore(file, keychain);
        QCOMPARE(StorageStone::token(), token);
    }

    // Sets up a conflict, with an older token in the keychain and a newer one in the file. On the
    // next start with a working keychain the newer one must replace the older one, and the row in
    // the file must go.
    void aTokenInThePlainStoreMovesToTheKeychainOnce() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        const QString entry = QStringLiteral("token-test");
        auto keychain = makeKeychain(KeychainKind::answering);
        keychain->entries.insert(entry, tokenMark + "older");
        {
            keychain->setMode(FakeKeychain::Mode::absent); // e.g. the keyring daemon was not running
            auto store = openStore(file, keychain);
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "newer")));
        }
        // Confirms the starting point: the fallback wrote to the file while the keychain kept the
        // older token.
        QCOMPARE(rawRows(file).value(StorageKeys::token), "text:" + tokenMark + "newer");

        keychain->setMode(FakeKeychain::Mode::answering);
        // Counted from here, so that the one write which moves the token can be told from any
        // earlier ones.
        const int writesBefore = keychain->writes;
        {
            auto store = openStore(file, keychain);
            QCOMPARE(store->getString(StorageKeys::token), tokenMark + "newer");
        }
        QCOMPARE(keychain->entries.value(entry), tokenMark + "newer");
        QCOMPARE(keychain->writes, writesBefore + 1);
        QVERIFY(!rawRows(file).contains(StorageKeys::token));

        // The third opening finds nothing left to move, so the number of keychain writes must not
        // rise again.
        auto store = openStore(file, keychain);
        QCOMPARE(store->getString(StorageKeys::token), tokenMark + "newer");
        QCOMPARE(keychain->writes, writesBefore + 1); // moved once, not at every start
    }

    // A keychain that held the token and does not answer at open: the token is awaited, not absent;
    // one written meanwhile is the newer one and outlives the keychain's late answer.
    void aTokenWrittenWhileTheKeychainIsAwaitedWins() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        const QString entry = QStringLiteral("token-test");
        auto keychain = makeKeychain(KeychainKind::answering);
        {
            auto store = openStore(file, keychain);
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "account")));
        }
        // The keychain already holds a token from the first opening, so its silence now means "not
        // known yet" and not "signed out".
        keychain->setMode(FakeKeychain::Mode::absent);
        // ignoreMessage() does more than hide the warning: the test fails if no matching message
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not answer.*asking again")));
        {
            StorageService::Options options{file, keychain, entry};
            // Shortened so that the 200 ms wait below leaves time for several retries.
            options.keychainRetry = std::chrono::milliseconds(50);
            auto store = std::make_unique<StorageService>(options);
            test::await(store->init());
            QVERIFY(store->isTokenPending());
            QCOMPARE(store->getString(StorageKeys::token), QString());
            // Watches for the end of the waiting state. The write must settle it once, and the
            // keychain's later answer must not emit the signal again.
            QSignalSpy settled(store.get(), &StorageService::tokenSettled);
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "newer")));
            QCOMPARE(settled.count(), 1);
            QVERIFY(!store->isTokenPending());
            // From here a retry would get an answer, and that answer is the old account token. The
            // checks after the wait show that it does not replace the newer one.
            keychain->setMode(FakeKeychain::Mode::answering);
            QTest::qWait(200);
            QCOMPARE(store->getString(StorageKeys::token), tokenMark + "newer");
            QCOMPARE(settled.count(), 1);
        }
        // After a restart both the store and the keychain hold the newer token, so the outcome was
        // saved and not just kept in memory.
        auto reopened = openStore(file, keychain);
        QCOMPARE(reopened->getString(StorageKeys::token), tokenMark + "newer");
        QCOMPARE(keychain->entries.value(entry), tokenMark + "newer");
        QVERIFY(!reopened->isTokenPending());
    }

    void noKeychainServiceIsReportedInOneLogLine() {
        test::TempProfile profile;
        const QRegularExpression line(QStringLiteral("No system keychain service answered.*kept in"));
        // Accounts for a single message. The next line turns any further warning that mentions the
        // keychain into a failure, so the two writes and the removal must stay quiet.
        QTest::ignoreMessage(QtWarningMsg, line);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("keychain")));
        auto store =
            openStore(profile.file(QStringLiteral("store.sqlite")), makeKeychain(KeychainKind::absent));
        QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "1")));
        QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "2")));
        QVERIFY(test::await(store->remove(StorageKeys::token)));
    }

    void withoutADesktopSessionTheSystemKeychainFallsBackToTheStore() {
        // The real QtKeychain on a machine without a D-Bus session, as in CI: it must not hold up
        // start-up, and the token must still be kept. On a desktop the test would touch the user's
        // keychain, so it only runs without a session bus.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("a D-Bus session is running");
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No system keychain service answered")));
        {
            auto store = openStore(file, makeSystemKeychain(QStringLiteral("vesnor-test"), std::chrono::seconds(5)));
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "ci")));
        }
        QCOMPARE(rawRows(file).value(StorageKeys::token), "text:" + tokenMark + "ci");
    }

    // Refusal hits a keychain that worked at first, so the store has to change over to the file in
    // the middle of a session.
    void aKeychainThatRefusesAWriteDoesNotLoseTheToken() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto keychain = makeKeychain(KeychainKind::answering);
        {
            auto store = openStore(file, keychain);
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "first")));
            keychain->setRefuseWrites(true);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("did not take the sign-in token")));
            // Both writes still report success, because the file takes what the keychain refuses.
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "second")));
            QVERIFY(test::await(store->setString(StorageKeys::token, tokenMark + "third")));
        }
        QCOMPARE(rawRows(file).value(StorageKeys::token), "text:" + tokenMark + "third");
        // The keychain still holds "first" at this point. On reopening, the row in the file counts
        // as the newer token and is moved into the keychain over it.
        keychain->setRefuseWrites(false);
        auto store = openStore(file, keychain);
        QCOMPARE(store->getString(StorageKeys::token), tokenMark + "third");
        QCOMPARE(keychain->entries.value(QStringLiteral("token-test")), tokenMark + "third");
    }

    void profilesSideBySideKeepTheirOwnToken() {
        test::TempProfile first;
        test::TempProfile second;
        auto keychain = makeKeychain(KeychainKind::answering);
        // Leaves the entry name empty, unlike openStore(), so the service has to arrive at a
        // separate entry for each profile.
        auto open = [&](const QString& file) {
            auto service = std::make_unique<StorageService>(StorageService::Options{file, keychain, {}});
            test::await(service->init());
            return service;
        };
        auto a = open(first.file(QStringLiteral("store.sqlite")));
        auto b = open(second.file(QStringLiteral("store.sqlite")));
        QVERIFY(test::await(a->setString(StorageKeys::token, tokenMark + "a")));
        QVERIFY(test::await(b->setString(StorageKeys::token, tokenMark + "b")));
        // Two stores share one keychain here; a common entry would give a size of 1, and one token
        // would have overwritten the other.
        QCOMPARE(keychain->entries.size(), 2);
        // Closed before the same file is opened again, while the other profile's store stays open
        // beside it.
        a.reset();
        a = open(first.file(QStringLiteral("store.sqlite")));
        QCOMPARE(a->getString(StorageKeys::token), tokenMark + "a");
        QCOMPARE(b->getString(StorageKeys::token), tokenMark + "b");
    }

    void logoutLeavesEmptySignInValues_data() {
        QTest::addColumn<KeychainKind>("kind");
        QTest::newRow("keychain answers") << KeychainKind::answering;
        QTest::newRow("no keychain service") << KeychainKind::absent;
    }

    // Signing out must leave the sign-in keys present but empty, and must leave settings that are
    // not part of the sign-in alone.
    void logoutLeavesEmptySignInValues() {
        QFETCH(KeychainKind, kind);
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        auto keychain = makeKeychain(kind);
        registerStore(file, keychain);
        QVERIFY(test::await(StorageStone::setToken(tokenMark + "x")));
        QVERIFY(test::await(StorageStone::setUserInfo(QStringLiteral(R"({"nickname":"a"})"))));
        QVERIFY(test::await(StorageStone::setUserAvatar(QStringLiteral("assets/images/avatar_2.png"))));
        QVERIFY(test::await(StorageStone::setDownloadPath(QStringLiteral("/tmp/d"))));
        test::await(StorageStone::logout());

        for (int round = 0; round < 2; ++round) { // before and after a restart
            // Fetched anew in each round, because Registry::clear() at the end of a round destroys
            // the store that the previous pointer referred to.
            auto* store = StorageService::to();
            // No step above writes expireTime, so its presence shows that logout() stores it
            // itself.
            for (const QString& key : {StorageKeys::token, StorageKeys::userInfo, StorageKeys::expireTime}) {
                QVERIFY2(store->contains(key), qPrintable(key));
                // The fallback "absent" would show up if the key were missing, so an empty result
                // proves a stored empty text.
                QCOMPARE(store->getString(key, QStringLiteral("absent")), QString());
            }
            QCOMPARE(StorageStone::userAvatar(), QStringLiteral("assets/images/avatar_2.png"));
            QCOMPARE(StorageStone::downloadPath(), QStringLiteral("/tmp/d"));
            Registry::clear();
            // Reopens the same file for the second round; the store registered after the last
            // round is closed by cleanup().
            registerStore(file, keychain);
        }
    }

    void aDamagedStoreIsKeptAsideAndACleanOneStarts_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("garbage bytes") << "garbage";
        QTest::newRow("truncated SQLite file") << "truncated";
        QTest::newRow("overwritten pages") << "overwritten";
    }

    // Damages the file in one of three ways and expects a working empty store in its place, with
    // the damaged file and its log kept under a new name and unchanged.
    void aDamagedStoreIsKeptAsideAndACleanOneStarts() {
        QFETCH(QString, damage);
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        if (damage == QLatin1String("garbage")) {
            QByteArray bytes;
            // Gives the same bytes on every run, in the range 0 to 250: 0 for i = 0, 138 for i =
            // 1, 25 for i = 2.
            for (int i = 0; i < 10000; ++i)
                bytes.append(char((i * 7919) % 251));
            writeFile(file, bytes);
        } else {
            {
                auto store = openStore(file);
                // 200 values of 2000 characters make about 400000, enough for the size check
                // below. The tasks are not kept; flush() does the waiting.
                for (int i = 0; i < 200; ++i)
                    store->setString(QStringLiteral("k%1").arg(i), QString(2000, QLatin1Char('a' + i % 26)));
                test::await(store->flush());
            }
            QByteArray bytes = readAll(file);
            // The overwrite below covers bytes 8192 to 48191, which has to lie well inside the
            // file.
            QVERIFY(bytes.size() > 100000);
            // Truncating keeps the first half. Overwriting keeps the size and the first 8192
            // bytes, so the file still begins like an SQLite database and the damage sits further
            // in.
            if (damage == QLatin1String("truncated"))
                bytes.truncate(bytes.size() / 2);
            else
                bytes.replace(8192, 40000, QByteArray(40000, '\xA5'));
            writeFile(file, bytes);
        }
        // Puts a false write-ahead log beside the store, to see that it moves away together with
        // the store and is not picked up by the new one.
        writeFile(file + "-wal", QByteArrayLiteral("not a log"));
        // Taken once the damage is complete, so the file kept aside can be compared with it byte
        // for byte.
        const QByteArray original = readAll(file);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not be used.*kept as.*damaged")));
        auto store = openStore(file);
        QCOMPARE(store->contains(QStringLiteral("k1")), false);
        QVERIFY(test::await(store->setString(StorageKeys::locale, QStringLiteral("zh_CN"))));

        const QStringList aside = keptAside(profile.path(), QStringLiteral("damaged"));
        QVERIFY(!aside.isEmpty());
        // The name ends in eight digits, a dash and six digits. The pattern is anchored at the
        // end, which also proves that the first entry is the store and not its "-wal" companion.
        QVERIFY(QRegularExpression(QStringLiteral(R"(^store\.sqlite\.damaged-\d{8}-\d{6}$)"))
                    .match(aside[0])
                    .hasMatch());
        QVERIFY(aside.contains(aside[0] + "-wal")); // the log goes with its store
        QCOMPARE(readAll(profile.file(aside[0] + "-wal")), QByteArrayLiteral("not a log"));
        // The new store may have a log of its own under this name, so the file may exist, but not
        // with the old content.
        QVERIFY(!QFile::exists(file + "-wal") || readAll(file + "-wal") != QByteArrayLiteral("not a log"));
        QCOMPARE(readAll(profile.file(aside[0])), original);
        // Closes the replacement store, so the last check reads what it saved to disk.
        store.reset();
        QCOMPARE(openStore(file)->getString(StorageKeys::locale), QStringLiteral("zh_CN"));
    }

    void aStoreFromANewerProgramIsKeptAsideUntouched() {
        test::TempProfile profile;
        const QString file = profile.file(QStringLiteral("store.sqlite"));
        {
            // Builds the file over a connection of its own, with another table layout and a
            // user_version of 7, so that it looks like the work of a newer program. The inner
            // block ends the connection's use before removeDatabase() is called.
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE preferences2 (k TEXT, v BLOB)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO preferences2 VALUES ('locale', 'zh_TW')")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 7")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        const QByteArray original = readAll(file);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("newer version.*kept as")));
        auto store = openStore(file);
        // The value sits in a table that this program does not read, and the new store must not
        // claim to have it.
        QVERIFY(!store->contains(StorageKeys::locale));
        QVERIFY(test::await(store->setString(StorageKeys::locale, QStringLiteral("zh_CN"))));
        const QStringList aside = keptAside(profile.path(), QStringLiteral("newer"));
        // One file exactly, so there was no log to move along, and the next check shows that the
        // store was not altered before the move.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(profile.file(aside[0])), original);
    }

    // What the machine refuses (permissions, a folder in the file's place) is not a damaged store:
    // the file stays where it is, untouched, and opening fails with the reason. Only a file SQLite
    // finds malformed or not a database is moved aside.
    void environmentErrorsAreNotDamage_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("opens");
        QTest::newRow("read-only file") << "read-only file" << false;
        QTest::newRow("read-only folder") << "read-only folder" << false;
        QTest::newRow("a folder in the file's place") << "folder" << false;
        QTest::newRow("corrupt bytes") << "corrupt" << true;
    }
    // Starts each row from a valid store with one value, then changes the surroundings or the
    // content. The "opens" column separates the one case of real damage from the three where the
    // machine stands in the way.
    void environmentErrorsAreNotDamage() {
        QFETCH(QString, state);
        QFETCH(bool, opens);
        test::TempProfile profile;
        const QString folder = profile.path() + QStringLiteral("/p");
        const QString file = folder + QStringLiteral("/store.sqlite");
        QVERIFY(QDir().mkpath(folder));
        {
            auto store = openStore(file);
            QVERIFY(test::await(store->setString(StorageKeys::locale, QStringLiteral("zh_TW"))));
        }
        // The two read-only rows match neither branch: their file stays intact, and only the
        // access to it is limited further down.
        if (state == QLatin1String("folder")) {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        } else if (state == QLatin1String("corrupt")) {
            writeFile(file, QByteArray(8192, '\x5A'));
        }
        // A folder in the file's place has no bytes to compare; the value is then empty and the
        // comparison further down is skipped.
        const QByteArray before = QFileInfo(file).isFile() ? readAll(file) : QByteArray();
        // The checks run as a user the permissions apply to (root ignores them).
        test::ActingUser user(state == QLatin1String("read-only file")     ? test::ActingUser::readOnlyFile(file)
                              : state == QLatin1String("read-only folder") ? test::ActingUser::readOnlyFolder(folder)
                                                                           : test::ActingUser::unchanged());
        if (opens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be used.*kept as")));
        else
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("打开存储失败")));
        StorageService store({file, {}, {}});
        QString error;
        // The exception is caught inside the coroutine, for the reason given in
        // aStoreThatCannotBeCreatedEndsStartUp().
        test::await([&]() -> QCoro::Task<> {
            try {
                co_await store.init();
            } catch (const std::runtime_error& e) {
                error = QString::fromUtf8(e.what());
            }
        }());
        // An error message appears exactly when opening was expected to fail, and the next check
        // ties a file kept aside to the opposite case.
        QCOMPARE(error.isEmpty(), opens);
        QCOMPARE(keptAside(folder, QStringLiteral("damaged")).isEmpty(), !opens);
        if (!opens) {
            // The message has to name the path, so that a user can see which file the machine
            // refused.
            QVERIFY2(error.contains(file), qPrintable(error));
            if (!before.isEmpty())
                QCOMPARE(readAll(file), before);
            // A store that failed to open answers a write with false, so a caller gets a result
            // and no exception.
            QVERIFY(!test::await(store.setString(StorageKeys::locale, QStringLiteral("zh_CN"))));
        } else {
            QVERIFY(test::await(store.setString(StorageKeys::locale, QStringLiteral("zh_CN"))));
        }
    }

    // The store may hold the sign-in token: its folder, when the store makes it, and its files are
    // the owner's only, also for a store an earlier version left readable to others.
    void theStoreIsTheOwnersOnly() {
        test::TempProfile profile;
        const QString folder = profile.path() + QStringLiteral("/made/profile");
        const QString file = folder + QStringLiteral("/store.sqlite");
        // In octal terms these are 700 for the folder and 600 for the files.
        constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        constexpr auto ownerFile = QFile::ReadOwner | QFile::WriteOwner;
        const auto mask = [](QFile::Permissions p) {
            return p & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser); // the "user" flags mirror the owner's
        };
        {
            auto store = openStore(file);
            QVERIFY(test::await(store->setString(StorageKeys::locale, QStringLiteral("zh_TW"))));
            // The folder did not exist before, so its permissions are the ones the store chose
            // when creating it.
            QCOMPARE(mask(QFile::permissions(folder)), ownerFolder);
            QCOMPARE(mask(QFile::permissions(file)), ownerFile);
            // SQLite may or may not have a log on disk at this moment, so its permissions are
            // checked only when it exists.
            if (QFile::exists(file + "-wal"))
                QCOMPARE(mask(QFile::permissions(file + "-wal")), ownerFile);
        }
        // Widens the closed file to 644; the next opening has to narrow it to 600 again without
        // losing its content.
        QVERIFY(QFile::setPermissions(file, ownerFile | QFile::ReadGroup | QFile::ReadOther));
        auto store = openStore(file);
        QCOMPARE(mask(QFile::permissions(file)), ownerFile);
        QCOMPARE(store->getString(StorageKeys::locale), QStringLiteral("zh_TW"));
    }

    void aStoreThatCannotBeCreatedEndsStartUp() {
        test::TempProfile profile;
        // A regular file takes the place of the folder that the store's path needs, so the store
        // cannot create its file there.
        writeFile(profile.file(QStringLiteral("not_a_folder")), "x");
        StorageService store({profile.file(QStringLiteral("not_a_folder/store.sqlite")), {}, {}});
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("打开存储失败")));
        // Caught inside the coroutine: QCoro 0.8's waitFor never returns when the awaited task throws.
        QString error;
        test::await([&]() -> QCoro::Task<> {
            try {
                co_await store.init();
            } catch (const std::runtime_error& e) {
                error = QString::fromUtf8(e.what());
            }
        }());
        QVERIFY2(error.contains(QStringLiteral("not_a_folder")), qPrintable(error));
        // The failed store stays usable as an object: the write completes and reports false.
        QVERIFY(!test::await(store.setString(StorageKeys::locale, QStringLiteral("zh_CN"))));
    }

    // A second init() throws std::logic_error, which marks a mistake by the caller, whereas the
    // failed openings above throw std::runtime_error for a problem with the machine.
    void initTwiceIsAProgrammingError() {
        test::TempProfile profile;
        auto store = openStore(profile.file(QStringLiteral("store.sqlite")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, test::await(store->init()));
    }
};

// These tests show no windows, so a core application is enough; its event loop is what resumes the
// awaited tasks on the main thread.
QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"
