/*
 * Exercises the application's base pieces: the Registry with its lifecycle calls, errors from
 * detached coroutines, command line parsing, and a list model that reports only what changed. For
 * the Registry, numbered probe types write each lifecycle call into a shared log, and the tests
 * compare that log with the expected sequence. Calls that are deferred need the event loop to run,
 * so those tests poll or wait before they check. init() empties the log and the error handler, and
 * cleanup() clears the Registry.
 */
#include "core/app_options.h"
#include "core/detach.h"
#include "core/errors.h"
#include "core/registry.h"
#include "core/row_list_model.h"

#include "test_support.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

using namespace vesnor;

namespace {

// Global because the Registry owns the probes and closes them after a test may have let go of
// them. The closes made by cleanup() land here too, so init() has to empty the list before the
// next test.
QStringList g_events;

// The Registry keeps one instance per type; the number N makes separate types, so several probes
// can be registered side by side and told apart in the log.
template <int N> class Probe : public Lifecycle, public Registered<Probe<N>> {
public:
    // The value tells two instances of the same probe type apart.
    explicit Probe(int value = 0) : value(value) {}
    void onInit() override { g_events << QStringLiteral("init%1").arg(N); }
    void onReady() override { g_events << QStringLiteral("ready%1").arg(N); }
    void onClose() override { g_events << QStringLiteral("close%1").arg(N); }
    int value;
};

// Suspends on the timer first, so the exception is thrown only after the caller has regained
// control and can't reach it directly.
QCoro::Task<> sleepThenThrow(int ms, bool httpError) {
    QTimer timer;
    timer.start(ms);
    co_await timer;
    if (httpError)
        throw HttpClientError(QStringLiteral("connection refused"));
    throw std::runtime_error("boom");
}

} // namespace

// Compared by value, which the tests need to check the model's rows against an expected list.
struct Named {
    QString name;
    bool operator==(const Named&) const = default;
};

class NamedModel : public RowListModel<Named> {
public:
    // Ties the role name "name" to the member; the role's number is looked up by that name in the
    // test.
    NamedModel() : RowListModel({role("name", &Named::name)}) {}
};

// Makes one row per letter, so "ab" gives two rows named a and b.
QList<Named> named(const QString& letters) {
    QList<Named> rows;
    for (const QChar c : letters)
        rows.append({QString(c)});
    return rows;
}

class TestCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        g_events.clear();
        // Removes the handler of an earlier test, which refers to a local list that no longer
        // exists.
        setUncaughtErrorHandler({});
    }
    void cleanup() { Registry::clear(); }

    void putKeepsTheFirstInstance() {
        auto* first = Registry::put(std::make_unique<Probe<1>>(1));
        // A second put of the same type returns the registered instance and drops the new one.
        auto* again = Registry::put(std::make_unique<Probe<1>>(2));
        QCOMPARE(again, first);
        QCOMPARE(Probe<1>::to()->value, 1);
        QCOMPARE(g_events, QStringList{"init1"}); // the discarded instance never starts its lifecycle
    }

    void putAsyncWaitsForTheFactory() {
        auto task = Registry::putAsync<Probe<2>>([]() -> QCoro::Task<std::unique_ptr<Probe<2>>> {
            QTimer timer;
            timer.start(10);
            co_await timer;
            co_return std::make_unique<Probe<2>>(7);
        });
        // The factory is still waiting on its 10 ms timer; the type counts as registered only once
        // the instance exists.
        QVERIFY(!Registry::isRegistered<Probe<2>>());
        auto* p = test::await(std::move(task));
        QCOMPARE(p->value, 7);
        QVERIFY(Registry::isRegistered<Probe<2>>());
    }

    // tryFind() reports a missing type with null, while find() throws, so find() is for types that
    // must already be registered.
    void findOfMissingTypeIsAProgrammingError() {
        QVERIFY(Registry::tryFind<Probe<3>>() == nullptr);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)Registry::find<Probe<3>>());
    }

    void removeRunsOnCloseAndClearClosesInReverseOrder() {
        Registry::put(std::make_unique<Probe<1>>());
        Registry::put(std::make_unique<Probe<2>>());
        Registry::put(std::make_unique<Probe<3>>());
        QVERIFY(Registry::remove<Probe<2>>());
        // Nothing is left to remove, so the result is false and no second close is logged.
        QVERIFY(!Registry::remove<Probe<2>>());
        Registry::clear();
        // Probe 2 closes at its removal; clear() then closes the rest from newest to oldest, 3
        // before 1.
        QCOMPARE(g_events, (QStringList{"init1", "init2", "init3", "close2", "close3", "close1"}));
        QCOMPARE(Registry::count(), 0);
    }

    void onReadyAfterFirstFrameAndForLateComers() {
        Registry::put(std::make_unique<Probe<1>>());
        QVERIFY(!g_events.contains("ready1"));
        // Instances already registered get onReady() inside this call, so the log can be checked
        // at once.
        Registry::markFirstFrameDrawn();
        QCOMPARE(g_events, (QStringList{"init1", "ready1"}));
        Registry::put(std::make_unique<Probe<2>>());
        // A late instance is initialised immediately, but its onReady() comes only when the event
        // loop runs, hence the polling below.
        QCOMPARE(g_events.last(), QStringLiteral("init2"));
        QTRY_COMPARE(g_events.last(), QStringLiteral("ready2"));
    }

    void lateComerRemovedBeforeItsTurnGetsNoReady() {
        Registry::markFirstFrameDrawn();
        Registry::put(std::make_unique<Probe<1>>());
        Registry::remove<Probe<1>>();
        // Gives the event loop time to run a deferred onReady(), which would show up in the log if
        // removal had not cancelled it.
        QTest::qWait(20);
        QCOMPARE(g_events, (QStringList{"init1", "close1"}));
    }

    void detachedTaskErrorsReachTheHandler_data() {
        QTest::addColumn<bool>("httpError");
        QTest::addColumn<QString>("message");
        QTest::newRow("program error") << false << "boom";
        QTest::newRow("http client error") << true << "connection refused";
    }
    void detachedTaskErrorsReachTheHandler() {
        QFETCH(bool, httpError);
        QFETCH(QString, message);
        QList<UncaughtError> seen;
        // The handler writes to a local list, so the error has to arrive before the test returns;
        // the polling below waits for it.
        setUncaughtErrorHandler([&](const UncaughtError& e) { seen << e; });
        detach(sleepThenThrow(5, httpError));
        QVERIFY(seen.isEmpty()); // started, not finished
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first().message, message);
        QCOMPARE(seen.first().fromHttpClient, httpError);
    }

    // The form is host, optional port, optional weight, as in localhost:9000=3; the weight
    // defaults to 1. Zero is a valid weight but a negative one is not, and a port above 65535 is
    // refused.
    void domainOptionParsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("weight");
        QTest::newRow("host") << "api.example.org" << true << "api.example.org" << 1;
        QTest::newRow("host and port") << "127.0.0.1:8443" << true << "127.0.0.1:8443" << 1;
        QTest::newRow("port and weight") << "localhost:9000=3" << true << "localhost:9000" << 3;
        QTest::newRow("weight zero") << "a.b=0" << true << "a.b" << 0;
        // The brackets keep the colons of the address apart from the one before the port.
        QTest::newRow("ipv6") << "[::1]:8443" << true << "[::1]:8443" << 1;
        QTest::newRow("scheme is not a host") << "https://a.b" << false << "" << 0;
        QTest::newRow("path is not a host") << "a.b/x" << false << "" << 0;
        QTest::newRow("port out of range") << "a.b:70000" << false << "" << 0;
        QTest::newRow("negative weight") << "a.b=-1" << false << "" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
    }
    void domainOptionParsing() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto parsed = AppOptions::parseDomain(text);
        QCOMPARE(parsed.has_value(), valid);
        // A refused text yields no value, so the fields may be read only for valid rows.
        if (valid) {
            QFETCH(QString, domain);
            QFETCH(int, weight);
            QCOMPARE(parsed->domain, domain);
            QCOMPARE(parsed->weight, weight);
        }
    }

    void commandLineOptions() {
        QString error;
        // Mixes the two spellings, value as the next argument and value after "=". A repeated
        // --api-domain adds to the list in the order given, and its own "=2" remains the weight.
        const auto options = AppOptions::parse({"--api-domain", "a.test:1=2", "--api-domain=b.test", "--ca-file",
                                                "/tmp/ca.pem", "--status-url", "http://127.0.0.1:9/",
                                                "--geo-url=http://127.0.0.1:10", "--profile", "/tmp/p", "--demo"},
                                               &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->apiDomains, (QList<DomainOption>{{"a.test:1", 2}, {"b.test", 1}}));
        QCOMPARE(options->caFile, QStringLiteral("/tmp/ca.pem"));
        QCOMPARE(options->statusUrl, QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(options->geoUrl, QStringLiteral("http://127.0.0.1:10"));
        QCOMPARE(options->profile, QStringLiteral("/tmp/p"));
        QVERIFY(options->demo);

        QVERIFY(!AppOptions::parse({"--bogus"}, &error));
        // The message names the offending option.
        QVERIFY(error.contains("--bogus"));
        QVERIFY(!AppOptions::parse({"--api-domain"}, &error));
        // A file address is refused as status URL.
        QVERIFY(!AppOptions::parse({"--status-url", "file:///etc/passwd"}, &error));

        // The update key: the base64 text of exactly 32 bytes.
        const QString key = QString::fromLatin1(QByteArray(32, '\x07').toBase64());
        const auto withKey = AppOptions::parse({"--update-key", key}, &error);
        QVERIFY2(withKey, qPrintable(error));
        QCOMPARE(withKey->updateKey, key);
        // Proper base64, but of 31 bytes: the decoded length is checked as well as the encoding.
        QVERIFY(!AppOptions::parse({"--update-key", QString::fromLatin1(QByteArray(31, '\x07').toBase64())}, &error));
        QVERIFY(error.contains("--update-key"));
        QVERIFY(!AppOptions::parse({"--update-key", "not base64!"}, &error));
        QVERIFY(!AppOptions::parse({"--update-key"}, &error));
    }

    void detachedValueTaskRunsToCompletion() {
        bool done = false;
        // The flag is a parameter and not a capture: a capture would live in the temporary lambda,
        // which is gone before the coroutine resumes, while the coroutine keeps its parameters.
        // The returned 3 is dropped.
        detach([](bool& flag) -> QCoro::Task<int> {
            QTimer timer;
            timer.start(5);
            co_await timer;
            flag = true;
            co_return 3;
        }(done));
        QTRY_VERIFY(done);
    }

    // Rows are updated in place: only what changed is reported, so a view keeps its delegates.
    void rowsAreUpdatedInPlace_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("reported"); // removed/inserted "first-last", changed "first-last"
        QTest::newRow("same rows") << "abc" << "abc" << "";
        QTest::newRow("one row changes") << "abc" << "aXc" << "changed 1-1";
        // Neighbouring changed rows share one signal and an unchanged row splits the run: row 0
        // alone, then rows 2 to 3.
        QTest::newRow("two runs change") << "abcde" << "XbYZe" << "changed 0-0,changed 2-3";
        QTest::newRow("rows added at the end") << "ab" << "abcd" << "inserted 2-3";
        // Surplus rows go first, then the remaining ones are compared: rows 2 to 3 are removed,
        // and of a and b only row 0 has changed.
        QTest::newRow("rows removed from the end") << "abcd" << "Xb" << "removed 2-3,changed 0-0";
        QTest::newRow("from nothing") << "" << "ab" << "inserted 0-1";
        QTest::newRow("to nothing") << "ab" << "" << "removed 0-1";
    }
    void rowsAreUpdatedInPlace() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, reported);
        NamedModel model;
        // Filled before the signals are connected, so only the second setRows() is recorded.
        model.setRows(named(before));
        QStringList seen;
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { seen << QStringLiteral("removed %1-%2").arg(first).arg(last); });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) { seen << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from, const QModelIndex& to) {
            seen << QStringLiteral("changed %1-%2").arg(from.row()).arg(to.row());
        });
        model.setRows(named(after));
        // The joined text checks the order of the signals as well as their ranges.
        QCOMPARE(seen.join(QLatin1Char(',')), reported);
        QCOMPARE(model.rows(), named(after));
        QCOMPARE(model.rowCount(), int(after.size()));
        const int nameRole = model.roleNames().key("name");
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(model.data(model.index(i), nameRole).toString(), QString(after.at(i)));
        // The model has a single role, so the next number is unknown and must give an invalid
        // value; with no rows left, the index itself is invalid too.
        QVERIFY(!model.data(model.index(0), nameRole + 1).isValid());
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
