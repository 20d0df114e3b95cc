/*
 * Checks how an API domain is chosen by weight and how failures take a domain out of that choice,
 * first on MultiDomainManager alone and then through ApiUrl. The manager lives in the Registry, so
 * clearing the Registry around each test yields a fresh, empty manager. Random draws are scripted,
 * which makes each weighted pick exact and shows the bound the manager asked for. The ApiUrl tests
 * set run mode and options first, because initializeDomains() builds its table from them.
 */
#include "api/api_url.h"
#include "api/multi_domain_manager.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "core/run_mode.h"

#include "build_config.h"

#include <QTest>

using namespace vesnor;

// QTest handles data columns through Qt's meta-type system; the "given" column further down holds
// a QList of this type.
Q_DECLARE_METATYPE(vesnor::DomainOption)

namespace {

// Hands out scripted draws and remembers the bounds it was asked for.
struct ScriptedRandom {
    // Consumed from the front, one entry per draw.
    QList<int> draws;
    QList<int> bounds;
    // The returned function keeps a pointer to this object, so the object has to stay in place for
    // as long as the manager may draw.
    MultiDomainManager::RandomSource source() {
        return [this](int bound) {
            bounds << bound;
            // An exhausted script answers 0, which is a legal draw for any bound above 0.
            return draws.isEmpty() ? 0 : draws.takeFirst();
        };
    }
};

// Turns records into "domain=weight" texts, so that a single list comparison covers membership,
// order and weight.
QStringList names(const QList<DomainConfig>& records) {
    QStringList out;
    for (const auto& r : records)
        out << QStringLiteral("%1=%2").arg(r.domain()).arg(r.weight());
    return out;
}

} // namespace

// QTest runs init() and cleanup() around each data row, not only around each function, so no
// failure count carries over from one row to the next.
class TestDomains : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Drops the manager with its records and random source; the next instance() call makes a
        // new one.
        Registry::clear();
        AppOptionsHolder::set({});
        RunModeHolder::set(RunMode::production);
    }
    // This class has no main of its own, so run mode and options are put back for whatever runs
    // next in the same process.
    void cleanup() { init(); }

    void weightedPickWalksTheAvailableRecords_data() {
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<QList<int>>("outOfPicks"); // indices given three failures
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<int>("expectedBound"); // 0: no number drawn

        // The weights add up to 5, which is the bound. Laid end to end the shares are 0 for index
        // 0, 1 for index 1, 2 to 3 for index 2 and 4 for index 3, so a draw of 3 lands on index 2.
        const QList<int> production{1, 1, 2, 1};
        QTest::newRow("r0 -> domain 1") << production << QList<int>{} << 0 << 0 << 5;
        QTest::newRow("r1 -> domain 2") << production << QList<int>{} << 1 << 1 << 5;
        QTest::newRow("r2 -> domain 3") << production << QList<int>{} << 2 << 2 << 5;
        QTest::newRow("r3 -> domain 3") << production << QList<int>{} << 3 << 2 << 5;
        QTest::newRow("r4 -> domain 4") << production << QList<int>{} << 4 << 3 << 5;
        // Domain 1 out: the shares become 1/4, 2/4, 1/4.
        QTest::newRow("1 out, r0 -> 2") << production << QList<int>{0} << 0 << 1 << 4;
        // The remaining weights 1, 2, 1 give bound 4; draws 1 and 2 both belong to index 2.
        QTest::newRow("1 out, r1 -> 3") << production << QList<int>{0} << 1 << 2 << 4;
        QTest::newRow("1 out, r2 -> 3") << production << QList<int>{0} << 2 << 2 << 4;
        QTest::newRow("1 out, r3 -> 4") << production << QList<int>{0} << 3 << 3 << 4;
        // Index 1 owns draws 0 to 2 and index 3 owns 3 to 4. Draw 0 is the edge case: it must pass
        // over the leading record of weight 0.
        QTest::newRow("weight 0 never picked, r0") << QList<int>{0, 3, 0, 2} << QList<int>{} << 0 << 1 << 5;
        QTest::newRow("weight 0 never picked, r3") << QList<int>{0, 3, 0, 2} << QList<int>{} << 3 << 3 << 5;
        QTest::newRow("weight 0 never picked, r4") << QList<int>{0, 3, 0, 2} << QList<int>{} << 4 << 3 << 5;
        // A sum of 0 leaves no range to draw from. Index 0 is out here, so the first available
        // record is index 1.
        QTest::newRow("all weights 0: first available, no draw")
            << QList<int>{0, 0, 0} << QList<int>{0} << 0 << 1 << 0;
        QTest::newRow("single record: no draw") << QList<int>{7} << QList<int>{} << 0 << 0 << 0;
        // Only index 1 is left, so the result is certain and no number is requested.
        QTest::newRow("single available record: no draw")
            << QList<int>{1, 1, 1} << QList<int>{0, 2} << 0 << 1 << 0;
    }
    void weightedPickWalksTheAvailableRecords() {
        QFETCH(QList<int>, weights);
        QFETCH(QList<int>, outOfPicks);
        QFETCH(int, draw);
        QFETCH(int, expectedIndex);
        QFETCH(int, expectedBound);

        auto* manager = MultiDomainManager::instance();
        ScriptedRandom random{{draw}, {}};
        manager->setRandomSource(random.source());
        // The name carries the index: d0, d1 and so on.
        for (int i = 0; i < weights.size(); ++i)
            manager->addDomain(QStringLiteral("d%1").arg(i), weights.at(i));
        // Three failures reach the limit, which makes the record unavailable.
        for (int i : outOfPicks) {
            for (int n = 0; n < 3; ++n)
                manager->recordDomainFailure(QStringLiteral("d%1").arg(i));
        }
        const auto picked = manager->getCurrentDomain();
        // Ends the test here if nothing was picked, before the dereference below.
        QVERIFY(picked);
        QCOMPARE(picked->domain(), QStringLiteral("d%1").arg(expectedIndex));
        // Comparing the whole list also proves that at most one number was drawn.
        QCOMPARE(random.bounds, expectedBound ? QList<int>{expectedBound} : QList<int>{});
    }

    void failuresTakeADomainOutAndASuccessResetsIt() {
        auto* manager = MultiDomainManager::instance();
        manager->addDomain(QStringLiteral("a"), 1);
        manager->addDomain(QStringLiteral("b"), 1);
        // Fetches the list anew on each call, so every check sees the state after the latest
        // record.
        const auto at = [&](int i) { return manager->domains().at(i); };

        manager->recordDomainFailure(QStringLiteral("a"));
        manager->recordDomainFailure(QStringLiteral("a"));
        // The last two arguments are the availability and the failure count: two failures still
        // leave the domain in.
        QCOMPARE(at(0), DomainConfig(QStringLiteral("a"), 1, true, 2));
        manager->recordDomainFailure(QStringLiteral("a"));
        QCOMPARE(at(0), DomainConfig(QStringLiteral("a"), 1, false, 3));
        manager->recordDomainFailure(QStringLiteral("a"));
        // Counting goes on past the limit of 3 while the domain stays out.
        QCOMPARE(at(0).failureCount(), 4);
        QCOMPARE(at(0).maxFailures(), 3);
        QCOMPARE(manager->getCurrentDomain()->domain(), QStringLiteral("b"));

        manager->recordDomainSuccess(QStringLiteral("a"));
        QCOMPARE(at(0), DomainConfig(QStringLiteral("a"), 1, true, 0));
        QCOMPARE(at(1), DomainConfig(QStringLiteral("b"), 1, true, 0)); // untouched

        // A success between failures starts the run again.
        manager->recordDomainFailure(QStringLiteral("b"));
        manager->recordDomainFailure(QStringLiteral("b"));
        manager->recordDomainSuccess(QStringLiteral("b"));
        manager->recordDomainFailure(QStringLiteral("b"));
        // Two failures, a success and one more failure give a count of 1, not 3, so the domain
        // stays available.
        QCOMPARE(at(1), DomainConfig(QStringLiteral("b"), 1, true, 1));
    }

    void recordsForUnknownDomainsChangeNothing() {
        auto* manager = MultiDomainManager::instance();
        manager->addDomain(QStringLiteral("api.example"), 2);
        manager->recordDomainFailure(QStringLiteral("api.example"));
        // The copy holds a count of 1, so a failure wrongly applied (2) and a success wrongly
        // applied (0) would both show up.
        const auto before = manager->domains();
        manager->recordDomainFailure(QStringLiteral("API.example")); // case-sensitive
        manager->recordDomainFailure(QStringLiteral("other"));
        manager->recordDomainSuccess(QStringLiteral("other"));
        QCOMPARE(manager->domains(), before);
    }

    void initializeDomainsFillsTheTableOfTheRunMode_data() {
        QTest::addColumn<bool>("uat");
        QTest::addColumn<QList<DomainOption>>("given");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("fallback");

        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("production") << false << QList<DomainOption>{}
                                    << QStringList{s(build::kApiDomain1) + "=1", s(build::kApiDomain2) + "=1",
                                                   s(build::kApiDomain3) + "=2", s(build::kApiDomain4) + "=1"}
                                    << s(build::kApiDomain3);
        QTest::newRow("uat") << true << QList<DomainOption>{} << QStringList{s(build::kUatDomain) + "=1"}
                             << s(build::kUatDomain);
        // The fallback goes by position, not weight: the first entry wins although the second
        // weighs 3.
        QTest::newRow("given on the command line, first is the fallback")
            << false << QList<DomainOption>{{"127.0.0.1:9443", 1}, {"localhost:9443", 3}}
            << QStringList{"127.0.0.1:9443=1", "localhost:9443=3"} << QStringLiteral("127.0.0.1:9443");
    }
    void initializeDomainsFillsTheTableOfTheRunMode() {
        QFETCH(bool, uat);
        QFETCH(QList<DomainOption>, given);
        QFETCH(QStringList, expected);
        QFETCH(QString, fallback);

        RunModeHolder::set(uat ? RunMode::uat : RunMode::production);
        AppOptions options;
        options.apiDomains = given;
        AppOptionsHolder::set(options);

        auto* manager = ApiUrl::manager();
        // A leftover record with a failure shows that initializeDomains() replaces the table
        // instead of adding to it.
        manager->addDomain(QStringLiteral("stale"), 1);
        manager->recordDomainFailure(QStringLiteral("stale"));
        ApiUrl::initializeDomains();
        QCOMPARE(names(manager->domains()), expected);
        for (const auto& record : manager->domains())
            QVERIFY(record.isAvailable() && record.failureCount() == 0);
        QCOMPARE(ApiUrl::fallbackDomain(), fallback);

        // With every domain out the fallback text is used, and a success re-enables that domain.
        for (const auto& record : manager->domains()) {
            for (int n = 0; n < 3; ++n)
                manager->recordDomainFailure(record.domain());
        }
        QVERIFY(!manager->getCurrentDomain());
        QCOMPARE(ApiUrl::currentDomain(), fallback);
        QCOMPARE(ApiUrl::baseUrl(), "https://" + fallback + "/");
        // The fallback text is also the name of a record, so reporting success on it brings that
        // record back. It is then the only one available, and the pick below needs no draw.
        manager->recordDomainSuccess(ApiUrl::currentDomain());
        QCOMPARE(manager->getCurrentDomain()->domain(), fallback);
    }

    // initializeDomains() is not called here; the fallback must work on an empty table too.
    void emptyListUsesTheFallbackDomain() {
        QVERIFY(ApiUrl::manager()->domains().isEmpty());
        QCOMPARE(ApiUrl::currentDomain(), QString::fromUtf8(build::kApiDomain3));
        QCOMPARE(ApiUrl::baseUrl(), QStringLiteral("https://%1/").arg(build::kApiDomain3));
    }

    void theManagerIsTheRegisteredInstance() {
        auto* first = MultiDomainManager::instance();
        QCOMPARE(MultiDomainManager::instance(), first);
        QCOMPARE(Registry::tryFind<MultiDomainManager>(), first);
        first->addDomain(QStringLiteral("x"), 1);
        Registry::clear();
        // first is dangling by now. The check looks at the contents and not the address, since a
        // new manager could be placed at the old one.
        QVERIFY(MultiDomainManager::instance()->domains().isEmpty());
    }
};

std::unique_ptr<QObject> makeDomainTests() {
    return std::make_unique<TestDomains>();
}

#include "test_domains.moc"
