#include "browse_fixture.h"

#include "api/api_paths.h"
#include "core/detach.h"
#include "core/registry.h"
#include "pages/rank/rank_controller.h"
#include "pages/root/root_controller.h"
#include "platform/video_engine.h"

#include "test_support.h"

#include <QTimer>

namespace vesnor::test {

namespace {

QJsonObject rankEntry(int vodId, double score = 8, const QJsonValue& year = "2023-05-01") {
    return {{"vod_id", vodId}, {"t_id", 1}, {"title", QStringLiteral("片%1").arg(vodId)}, {"score", score},
            {"vod_year", year}, {"pic", "http://127.0.0.1:1/p.jpg"}};
}

QJsonObject rankingPage(const QJsonArray& list, int total, const QString& name = QStringLiteral("测试榜")) {
    return {{"cate_id", 5}, {"name", name}, {"list", list}, {"total", total}, {"page", 1}, {"page_size", 6}};
}

// The grid's view reduced to its geometry, in a window tall enough for any ranking: after each page
// the view reports that everything fits, so the page loads the next one until the ranking ends.
class TallView : public QObject {
public:
    explicit TallView(ScrollPosition* position) : m_position(position) {
        position->attachView();
        connect(position, &ScrollPosition::frameWantedChanged, this, [this] {
            if (m_position->isFrameWanted())
                QTimer::singleShot(0, this, [this] {
                    m_position->update(0, 0);
                    m_position->frameDrawn();
                });
        });
    }
    ~TallView() override { m_position->releaseView(); }

private:
    ScrollPosition* m_position;
};

} // namespace

// The rank page against the local backend: paging six at a time, where loading stops, the panel of
// sub-rankings, answers that come back for a ranking no longer shown, and the preview clip.
class TestRankPage : public BrowseFixture {
    Q_OBJECT

    RankController* m_rank = nullptr;
    std::unique_ptr<TallView> m_view;

    void makePage(bool tallView = true) {
        m_rank = Registry::put(std::make_unique<RankController>(nullptr));
        if (tallView)
            m_view = std::make_unique<TallView>(m_rank->scrollPosition());
    }
    void open(std::optional<qint64> cateId) {
        await(m_rank->init(cateId));
        QVERIFY(!m_rank->loading());
    }
    [[nodiscard]] QList<int> requestedPages() const {
        QList<int> pages;
        for (const auto& request : m_server->requests(QStringLiteral("/Pc") + ApiPaths::discoverGetList))
            pages << request.jsonBody().value("page").toInt();
        return pages;
    }
    // A ranking of the catalogue with exactly this many entries.
    [[nodiscard]] int rankingOf(int entries) const {
        for (const auto& rank : m_server->catalogue().ranks)
            if (rank.entries.size() == entries)
                return rank.cateId;
        return 0;
    }

private Q_SLOTS:
    void initTestCase() {
        startServer();
        VideoEngine::Options headless;
        headless.headless = true;
        VideoEngine::setDefaultOptions(headless);
    }
    void init() { setUpClient(); }
    void cleanup() {
        m_view.reset();
        tearDownClient();
    }

    // A ranking of 14 entries in a tall window: 6, 6 and 2, one after another; the short third page
    // ends the loading.
    void shortRankingLoadsPageAfterPageUntilItEnds() {
        const int cateId = rankingOf(14);
        QVERIFY(cateId != 0);
        makePage();
        open(cateId);
        QTRY_COMPARE(m_rank->itemCount(), 14);
        QTest::qWait(100);
        QCOMPARE(requestedPages(), (QList<int>{1, 2, 3}));
        const auto first = m_server->requests(QStringLiteral("/Pc") + ApiPaths::discoverGetList).first();
        QCOMPARE(first.jsonBody(), (QJsonObject{{"page", 1}, {"pageSize", 6}, {"cateId", cateId}}));
        QVERIFY(m_rank->hasNoMore());
        QCOMPARE(m_rank->total(), 14);
        QCOMPARE(m_rank->rows()->rowCount(), 14);
        QCOMPARE(m_rank->rows()->row(13).vodId, m_server->catalogue().ranks.value(cateId).entries.last());
    }

    // Full pages, but the total says the ranking holds twelve: no third request.
    void totalEndsTheLoadingOfFullPages() {
        QJsonArray six;
        for (int i = 1; i <= 6; ++i)
            six.append(rankEntry(i));
        answerWith(ApiPaths::discoverGetList, rankingPage(six, 12));
        makePage();
        open(5);
        QTRY_COMPARE(m_rank->itemCount(), 12);
        QTest::qWait(100);
        QCOMPARE(requestedPages(), (QList<int>{1, 2}));
        QVERIFY(!m_rank->hasNoMore());
    }

    void withoutACategoryNothingIsAskedAndTheListEmpties() {
        makePage();
        open(101);
        QVERIFY(m_rank->itemCount() > 0);
        const int asked = requestCount(ApiPaths::discoverGetList);
        m_rank->reset(); // leaving the page keeps the entries until the next load
        QVERIFY(m_rank->itemCount() > 0);
        open(std::nullopt);
        QCOMPARE(m_rank->itemCount(), 0);
        QCOMPARE(m_rank->cateId(), 0);
        QTest::qWait(50);
        QCOMPARE(requestCount(ApiPaths::discoverGetList), asked);
    }

    void failedFirstPageShowsNothing() {
        failWith(ApiPaths::discoverGetList, 404);
        makePage();
        open(101);
        QCOMPARE(m_rank->itemCount(), 0);
        QVERIFY(m_rank->hasNoMore());
        QTest::qWait(50);
        QCOMPARE(requestCount(ApiPaths::discoverGetList), 1);
    }

    // What an entry shows: the score with at least one fractional digit (none for 0) and the release
    // date as yyyy/MM/dd (a bare year is no date).
    void entryTexts_data() {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("scoreText");
        QTest::addColumn<QString>("date");
        QTest::newRow("whole score") << 9.0 << "2023-05-01" << "9.0" << "2023/05/01";
        QTest::newRow("two digits") << 8.75 << "2023-05-01T10:00:00" << "8.75" << "2023/05/01";
        QTest::newRow("one digit") << 7.5 << "2023" << "7.5" << "";
        QTest::newRow("no score") << 0.0 << "" << "" << "";
    }
    void entryTexts() {
        QFETCH(double, score);
        QFETCH(QString, year);
        QFETCH(QString, scoreText);
        QFETCH(QString, date);
        answerWith(ApiPaths::discoverGetList, rankingPage({rankEntry(1, score, year)}, 1));
        makePage(false);
        open(5);
        QCOMPARE(m_rank->rows()->rowCount(), 1);
        QCOMPARE(m_rank->rows()->row(0).score, scoreText);
        QCOMPARE(m_rank->rows()->row(0).releaseDate, date);
    }

    // The panel belongs to the ranking shown and asks for its sub-rankings as soon as it is shown,
    // before it is opened.
    void subRankingsAreAskedForWithTheRanking() {
        makePage(false);
        open(101);
        QVERIFY(m_rank->hasMore());
        SubRankList* panel = m_rank->subRanks();
        QCOMPARE(panel->cateId(), 101);
        QTRY_VERIFY(panel->itemCount() > 0);
        QVERIFY(!panel->title().isEmpty());
        QVERIFY(!m_rank->showSubRankOverlay());
        const auto sent = m_server->requests(QStringLiteral("/Pc") + ApiPaths::discoverGetSubCateList);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonBody(), (QJsonObject{{"page", 1}, {"pageSize", 6}, {"cateId", 101}}));

        // Picking the ranking already shown only closes the panel.
        m_rank->toggleSubRankOverlay();
        QVERIFY(m_rank->showSubRankOverlay());
        const int asked = requestCount(ApiPaths::discoverGetList);
        open(101);
        QVERIFY(!m_rank->showSubRankOverlay());
        QCOMPARE(requestCount(ApiPaths::discoverGetList), asked);
        QCOMPARE(m_rank->subRanks(), panel);
    }

    // Viewed to its end, then another ranking picked in the panel: that one starts at page 1 and
    // loads more as usual. Through the root frame, as the panel's button does it: no new visit.
    void pickedSubRankingStartsOverAndLoadsMore() {
        makePage();
        open(rankingOf(14));
        QTRY_VERIFY(m_rank->hasNoMore());
        open(101);
        m_rank->toggleSubRankOverlay();
        QTRY_VERIFY(m_rank->subRanks()->itemCount() > 0);
        auto* root = RootController::to();
        root->selectRank(101);
        const auto visits = root->visits().size();
        const qint64 sub = m_rank->subRanks()->items().first().cateId;
        m_rank->onSelectSubRankItem(0);
        QCOMPARE(m_rank->cateId(), sub);
        QVERIFY(!m_rank->showSubRankOverlay());
        QCOMPARE(root->visits().size(), visits);
        QTRY_VERIFY(!m_rank->loading());
        QVERIFY(!m_rank->hasNoMore() || m_rank->itemCount() == m_rank->total());
        QTRY_VERIFY(m_rank->itemCount() > 6); // loaded more on its own in the tall window
        QCOMPARE(m_rank->rows()->row(0).vodId, m_server->catalogue().ranks.value(int(sub)).entries.first());
    }

    // Ranking A's answer comes late, after B was picked: B's list stays.
    void lateAnswerOfAnotherRankingIsDropped() {
        makePage(false);
        devserver::Fault slow;
        slow.delayMs = 400;
        slow.times = 1;
        m_backend.addFault(ApiPaths::discoverGetList, slow);
        detach(m_rank->init(101));
        QTest::qWait(50);
        open(102);
        const QString name = m_rank->name();
        const qint64 first = m_rank->rows()->row(0).vodId;
        QCOMPARE(first, m_server->catalogue().ranks.value(102).entries.first());
        QTest::qWait(600); // A's answer has come and gone
        QCOMPARE(requestCount(ApiPaths::discoverGetList), 2);
        QCOMPARE(m_rank->cateId(), 102);
        QCOMPARE(m_rank->name(), name);
        QCOMPARE(m_rank->rows()->row(0).vodId, first);
        QCOMPARE(m_rank->itemCount(), 6);
    }

    // Left while its first page was on the way: the page stays reset.
    void lateAnswerAfterResetDoesNotRefillThePage() {
        makePage(false);
        m_backend.delay(ApiPaths::discoverGetList, 300);
        detach(m_rank->init(101));
        QTest::qWait(50);
        QVERIFY(m_rank->loading());
        m_rank->reset();
        QVERIFY(!m_rank->loading());
        QTest::qWait(500);
        QCOMPARE(requestCount(ApiPaths::discoverGetList), 1);
        QCOMPARE(m_rank->itemCount(), 0);
        QCOMPARE(m_rank->cateId(), 0);
        QCOMPARE(m_rank->name(), QString());
        QVERIFY(!m_rank->loading());
    }

    // One engine for the page: a clip plays for the entry under the pointer, another entry takes it
    // over, leaving stops it, an entry without a clip plays nothing, and a reset stops it.
    void oneEnginePlaysThePreviewUnderThePointer() {
        QJsonArray list;
        for (int i = 1; i <= 3; ++i) {
            QJsonObject item = rankEntry(i);
            if (i != 2)
                item.insert("pre_video", QStringLiteral("http://127.0.0.1:1/clip%1.m3u8").arg(i));
            list.append(item);
        }
        answerWith(ApiPaths::discoverGetList, rankingPage(list, 3));
        makePage(false);
        open(5);
        QVERIFY(!m_rank->rows()->row(1).hasPreview);

        m_rank->startPreview(1); // no clip
        QCOMPARE(m_rank->previewIndex(), -1);
        QVERIFY(!m_rank->previewEngine());

        m_rank->startPreview(0);
        QCOMPARE(m_rank->previewIndex(), 0);
        VideoEngine* engine = m_rank->previewEngine();
        QVERIFY(engine);
        QTRY_COMPARE(engine->address(), QStringLiteral("http://127.0.0.1:1/clip1.m3u8"));

        m_rank->startPreview(2);
        QCOMPARE(m_rank->previewIndex(), 2);
        QCOMPARE(m_rank->previewEngine(), engine);
        QTRY_COMPARE(engine->address(), QStringLiteral("http://127.0.0.1:1/clip3.m3u8"));
        m_rank->stopPreview(0); // a late exit of the first entry changes nothing
        QCOMPARE(m_rank->previewIndex(), 2);

        m_rank->stopPreview(2);
        QCOMPARE(m_rank->previewIndex(), -1);
        QTRY_VERIFY(engine->address().isEmpty());

        m_rank->startPreview(0);
        QCOMPARE(m_rank->previewIndex(), 0);
        m_rank->reset();
        QCOMPARE(m_rank->previewIndex(), -1);
        QTRY_VERIFY(engine->address().isEmpty());
    }
};

} // namespace vesnor::test

std::unique_ptr<QObject> makeRankTests() { return std::make_unique<vesnor::test::TestRankPage>(); }

#include "test_rank_page.moc"
