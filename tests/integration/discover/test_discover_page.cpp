/*
 * Checks the discover page by feeding it either the server's own catalogue or an index answer
 * built by the small JSON helpers, then reading its module and card models. The server is started
 * once for the class, while the client is set up and torn down around each test. Each test sets
 * its faults or canned answers first and then calls makePage(), which runs the first fetch to its
 * end. Later steps go through the root controller, the user store or a card click, and the tests
 * watch the page's state and the number of index requests.
 */
#include "browse_fixture.h"

#include "api/api_paths.h"
#include "core/registry.h"
#include "pages/discover/discover_controller.h"
#include "pages/rank/rank_controller.h"
#include "pages/root/root_controller.h"
#include "stores/user_store.h"

#include "test_support.h"

namespace vesnor::test {

namespace {

QJsonObject entry(int vodId, const QString& name, const QString& picture) {
    return {{"vod_id", vodId}, {"t_id", 1}, {"name", name}, {"vod_pic", picture}};
}

// A null pic leaves the key out altogether instead of sending a JSON null, which is how a card
// without its own cover is made.
QJsonObject card(int cateId, const QString& name, const QJsonArray& entries, const QJsonValue& pic = QJsonValue()) {
    QJsonObject object{{"cate_id", cateId}, {"name", name}, {"list_vod", entries}};
    if (!pic.isNull())
        object.insert("pic", pic);
    return object;
}

QJsonObject module(const QString& name, const QJsonArray& cards) { return {{"name", name}, {"list", cards}}; }

// The tests compare these as text only and need no picture behind them.
const QString kPoster1 = QStringLiteral("http://127.0.0.1:1/p1.jpg");
const QString kPoster2 = QStringLiteral("http://127.0.0.1:1/p2.jpg");
const QString kPoster3 = QStringLiteral("http://127.0.0.1:1/p3.jpg");

} // namespace

// The discover page against the local backend: its modules in order, what an empty or failed answer
// shows, the poster slots of a card, fetching again when entered while empty, and a card opening its
// ranking.
class TestDiscoverPage : public BrowseFixture {
    Q_OBJECT

    DiscoverController* m_page = nullptr;

    // The page as the frame registers it (after the user store), and its fetch once the client is
    // ready (no first frame is drawn here).
    void makePage(bool withUserStore = true) {
        if (withUserStore)
            m_backend.putUserStore();
        // The registry takes over ownership, and m_page is a plain pointer that each test sets
        // anew.
        m_page = Registry::put(std::make_unique<DiscoverController>(nullptr));
        // The page has to report loading from its construction on, before the fetch is started.
        QVERIFY(m_page->loading());
        await(m_page->_fetchDiscoverList());
        QVERIFY(!m_page->loading());
    }

private Q_SLOTS:
    void initTestCase() { startServer(); }
    void init() { setUpClient(); }
    void cleanup() { tearDownClient(); }

    void themedModulesComeBeforeRankingModules() {
        makePage();
        const auto& catalogue = m_server->catalogue();
        QCOMPARE(requestCount(ApiPaths::discoverGetIndex), 1);
        // The count checked just above ensures that first() has a request to return.
        QVERIFY2(m_server->requests(QStringLiteral("/Pc") + ApiPaths::discoverGetIndex).first().body.isEmpty(),
                 "the index is asked for without a body");
        auto* modules = m_page->modules();
        // Both kinds of module share one list: with 2 themed and 3 ranking modules it has 5 rows,
        // themed ones in rows 0 and 1, rankings from row 2.
        QCOMPARE(modules->rowCount(), catalogue.discoverSections.size() + catalogue.discoverRanks.size());
        for (int i = 0; i < catalogue.discoverSections.size(); ++i) {
            QCOMPARE(modules->title(i), catalogue.discoverSections.at(i).name);
            QVERIFY(modules->themed(i));
            QCOMPARE(modules->cards(i)->rowCount(), catalogue.discoverSections.at(i).cateIds.size());
        }
        const int firstRanking = int(catalogue.discoverSections.size());
        QCOMPARE(modules->title(firstRanking), catalogue.discoverRanks.first().name);
        QVERIFY(!modules->themed(firstRanking));
        const DiscoverCardRow& first = modules->cards(firstRanking)->row(0);
        QCOMPARE(first.cateId, catalogue.discoverRanks.first().cateIds.first());
        // A card in a ranking module carries the id of a ranking, and its name must be that
        // ranking's name in the catalogue.
        QCOMPARE(first.name, catalogue.ranks.value(int(first.cateId)).name);
        QCOMPARE(first.posters.size(), 3);
        QVERIFY(!m_page->isEmpty());
    }

    void emptyTextOnlyWithoutAnyModule_data() {
        QTest::addColumn<QJsonValue>("data"); // undefined: the backend refuses
        QTest::addColumn<int>("modules");
        QTest::addColumn<bool>("empty");
        const QJsonArray cards{card(201, "主题", {entry(1, "甲", kPoster1)})};
        QTest::newRow("themed modules only")
            << QJsonValue(QJsonObject{{"section", QJsonArray{module("本周主题", cards)}}, {"rank", QJsonArray{}}}) << 1
            << false;
        // The answer has no "section" key at all, so a missing list must count like an empty one.
        QTest::newRow("ranking modules only")
            << QJsonValue(QJsonObject{{"rank", QJsonArray{module("排行榜", cards), module("新榜", cards)}}}) << 2
            << false;
        QTest::newRow("neither") << QJsonValue(QJsonObject{{"section", QJsonArray{}}, {"rank", QJsonArray{}}}) << 0
                                 << true;
        QTest::newRow("data not an object") << QJsonValue(QJsonArray{1}) << 0 << true;
        QTest::newRow("refused") << QJsonValue(QJsonValue::Undefined) << 0 << true;
    }
    void emptyTextOnlyWithoutAnyModule() {
        QFETCH(QJsonValue, data);
        QFETCH(int, modules);
        QFETCH(bool, empty);
        // Undefined can't be sent as an answer, so it serves as the mark for the refused case.
        if (data.isUndefined())
            failWith(ApiPaths::discoverGetIndex, 404);
        else
            answerWith(ApiPaths::discoverGetIndex, data);
        makePage();
        QCOMPARE(m_page->isEmpty(), empty);
        QCOMPARE(m_page->modules()->rowCount(), modules);
        // Without modules there is no row 0 to ask. The expected flag is taken from the row's tag,
        // so renaming that row means changing the text here too.
        if (modules > 0)
            QVERIFY(m_page->modules()->themed(0) == (QTest::currentDataTag() == QByteArray("themed modules only")));
    }

    // Three slots per card: the n-th entry's poster when there is one, otherwise an empty slot.
    void posterSlotsFollowTheEntries_data() {
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QStringList>("posters");
        QTest::newRow("two entries") << QJsonArray{entry(1, "甲", kPoster1), entry(2, "乙", kPoster2)}
                                     << QStringList{kPoster1, kPoster2, ""};
        // An empty poster keeps its slot: the second entry's picture stays in slot 1 and doesn't
        // move up to slot 0.
        QTest::newRow("first without a poster")
            << QJsonArray{entry(1, "甲", ""), entry(2, "乙", kPoster2), entry(3, "丙", kPoster3)}
            << QStringList{"", kPoster2, kPoster3};
        // The fourth entry gets no slot, but its title still counts, so this row expects 3 posters
        // and 4 titles.
        QTest::newRow("four entries") << QJsonArray{entry(1, "甲", kPoster1), entry(2, "乙", kPoster2),
                                                    entry(3, "丙", kPoster3), entry(4, "丁", kPoster1)}
                                      << QStringList{kPoster1, kPoster2, kPoster3};
        // The entry stays and keeps its title; only its address is dropped, leaving the slot
        // empty.
        QTest::newRow("a poster that is not a web address")
            << QJsonArray{entry(1, "甲", "file:///etc/passwd")} << QStringList{"", "", ""};
        QTest::newRow("none") << QJsonArray{} << QStringList{"", "", ""};
    }
    void posterSlotsFollowTheEntries() {
        QFETCH(QJsonArray, entries);
        QFETCH(QStringList, posters);
        answerWith(ApiPaths::discoverGetIndex,
                   QJsonObject{{"section", QJsonArray{module("主题", {card(7, "卡", entries)})}}});
        makePage();
        const DiscoverCardRow& row = m_page->modules()->cards(0)->row(0);
        QCOMPARE(row.posters, posters);
        QCOMPARE(row.titles.size(), entries.size());
        QCOMPARE(row.background, QString()); // no "pic": the built-in cover
    }

    // A first fetch that failed does not leave the start page empty for good: entering it again
    // fetches again; a page that holds its modules does not.
    void enteringAnEmptyPageFetchesAgain() {
        // The last argument limits the fault to one request, so the next fetch gets the
        // catalogue's answer.
        failWith(ApiPaths::discoverGetIndex, 404, 1);
        makePage();
        QVERIFY(m_page->isEmpty());
        auto* root = RootController::to();
        // Going to another page first makes the following selectDiscover() a fresh entry.
        root->selectCategory();
        root->selectDiscover();
        // Checked without waiting: entering the page must start the fetch at once.
        QVERIFY(m_page->loading());
        QTRY_VERIFY(!m_page->loading());
        QVERIFY(!m_page->isEmpty());
        // One request from makePage() and one from entering again.
        QCOMPARE(requestCount(ApiPaths::discoverGetIndex), 2);

        root->selectCategory();
        root->selectDiscover();
        // Gives an unwanted third request time to reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(requestCount(ApiPaths::discoverGetIndex), 2);
    }

    // The guest token that comes after a failed first fetch brings the content too.
    void tokenAfterAFailedFetchBringsTheContent() {
        m_backend.openConfig();
        failWith(ApiPaths::discoverGetIndex, 404, 1);
        makePage();
        QVERIFY(m_page->isEmpty());
        // The test doesn't call the fetch itself; signing in has to set it off. The single failure
        // was used up by makePage(), so this fetch can succeed.
        BackendDevice::signInAsGuest(*UserStore::to());
        QTRY_VERIFY(!m_page->isEmpty());
        QVERIFY(!m_page->loading());
    }

    void cardOpensItsRanking() {
        makePage();
        // Registered before the click, because the click has to reach this controller for the
        // checks below to hold.
        auto* rank = Registry::put(std::make_unique<RankController>(nullptr));
        // Ranking modules come after the themed ones, so the last row is a ranking: with 5 rows,
        // row 4.
        const int ranking = int(m_page->modules()->rowCount()) - 1;
        const DiscoverCardRow& first = m_page->modules()->cards(ranking)->row(0);
        m_page->onClickCard(first.cateId);
        auto* root = RootController::to();
        QCOMPARE(root->currentIndex(), int(RootPageIndex::rank));
        QCOMPARE(root->visits().constLast().args.toLongLong(), first.cateId);
        // The ranking's id is set by the click itself, while its name and entries are there only
        // once loading has ended.
        QCOMPARE(rank->cateId(), first.cateId);
        QTRY_VERIFY(!rank->loading());
        QCOMPARE(rank->name(), first.name);
        QVERIFY(rank->itemCount() > 0);
    }
};

} // namespace vesnor::test

// The test runner's main() declares this function itself, without a shared header, so name and
// signature must stay the same in both places.
std::unique_ptr<QObject> makeDiscoverTests() { return std::make_unique<vesnor::test::TestDiscoverPage>(); }

#include "test_discover_page.moc"
