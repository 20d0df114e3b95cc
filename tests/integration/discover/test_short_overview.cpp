#include "browse_fixture.h"

#include "core/registry.h"
#include "devserver/catalogue.h"
#include "pages/root/root_controller.h"
#include "pages/short_vod_overview/short_vod_overview_controller.h"
#include "platform/video_engine.h"
#include "player/short_player_core.h"

#include "test_support.h"

#include <QJsonArray>
#include <QTest>

namespace vesnor::test {

namespace {
constexpr double kPage = 600; // the feed's page height in these tests
const QString kMicroList = QStringLiteral("/Micro/GetList");
} // namespace

// The short-drama overview against the local backend: its pages of two dramas as the feed moves on,
// where loading stops, failed and malformed pages, and answers for a channel no longer shown. (The
// feed's engines play nothing here: this backend has no media; test_shorts plays them.)
class TestShortOverview : public BrowseFixture {
    Q_OBJECT

    ShortVodOverviewController* makeOverview() {
        return Registry::put(std::make_unique<ShortVodOverviewController>(nullptr));
    }
    static MicroChannel channel(qint64 type) {
        MicroChannel c;
        c.type = type;
        c.name = QStringLiteral("频道%1").arg(type);
        return c;
    }
    QList<int> requestedPages() const {
        QList<int> pages;
        for (const auto& request : m_backend.requests(kMicroList))
            pages << request.jsonBody().value("page").toInt();
        return pages;
    }

    QString clip(int id) const {
        return m_server->httpBaseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/media/p/%1/master.m3u8").arg(id);
    }

private Q_SLOTS:
    void initTestCase() {
        startServer();
        VideoEngine::Options headless;
        headless.headless = true;
        VideoEngine::setDefaultOptions(headless);
    }
    void init() { setUpClient(); }
    void cleanup() { tearDownClient(); }

    // The overview: a channel of 5 dramas loads 2, 2 and 1 as the feed moves on, then asks no more.
    void overviewPagesAsTheFeedMovesOn() {
        auto* overview = makeOverview();
        // Five dramas of the first type (the catalogue spreads them over three).
        QList<const devserver::Title*> dramas = m_server->catalogue().shortDramas(1);
        QVERIFY(dramas.size() >= 5);
        QJsonArray five;
        for (int i = 0; i < 5; ++i)
            five.append(QJsonObject{{"vod_id", QString::number(dramas.at(i)->id)}, {"name", dramas.at(i)->name},
                                    {"default_play_url", clip(int(dramas.at(i)->id))}});
        const auto pageOf = [&](int page) {
            QJsonArray list;
            for (int i = (page - 1) * 2; i < std::min(5, page * 2); ++i)
                list.append(five.at(i));
            return QJsonObject{{"page", QString::number(page)}, {"page_size", "2"}, {"total_micro_vod", "5"},
                               {"list", list}};
        };
        for (int page = 1; page <= 3; ++page) {
            devserver::Fault answer;
            answer.path = QStringLiteral("/Pc") + kMicroList;
            answer.bodyHas = QJsonObject{{"page", page}};
            answer.data = pageOf(page);
            m_server->addFault(answer);
        }
        await(overview->init(channel(1)));
        QCOMPARE(overview->itemCount(), 2);
        QCOMPARE(overview->core()->currentIndex(), 0);
        QVERIFY(!overview->loading());
        // The feed at its first item already asks for page 2 (0 ≥ 2 − 4).
        QTRY_COMPARE_WITH_TIMEOUT(overview->itemCount(), 4, 5000);
        QCOMPARE(requestedPages(), (QList<int>{1, 2}));
        QCOMPARE(m_backend.requests(kMicroList).first().jsonBody().value("micro_type").toInt(), 1);
        QCOMPARE(m_backend.requests(kMicroList).first().jsonBody().value("pageSize").toInt(), 2);
        overview->core()->setViewportHeight(kPage);
        QVERIFY(overview->core()->tryPlayNext());
        QTRY_COMPARE_WITH_TIMEOUT(overview->itemCount(), 5, 5000);
        QVERIFY(overview->noMoreData());
        QTRY_COMPARE_WITH_TIMEOUT(overview->core()->currentIndex(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!overview->core()->isAssigning(), 15000);
        QVERIFY(overview->core()->tryPlayNext());
        QTRY_COMPARE_WITH_TIMEOUT(overview->core()->currentIndex(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!overview->core()->isAssigning(), 15000);
        QCOMPARE(requestedPages(), (QList<int>{1, 2, 3}));
        QVERIFY(overview->canPlayPrevious());
        QVERIFY(overview->canPlayNext());
        QCOMPARE(overview->currentName(), dramas.at(2)->name);
    }

    // A later page that fails is asked for again, so its dramas are not skipped.
    void aFailedLaterPageIsAskedForAgain() {
        auto* overview = makeOverview();
        await(overview->init(channel(1)));
        QCOMPARE(overview->itemCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(overview->itemCount(), 4, 5000); // page 2 came at once
        failWith(kMicroList, 404, 1);
        overview->core()->setViewportHeight(kPage);
        QVERIFY(overview->core()->tryPlayNext());
        QTRY_COMPARE_WITH_TIMEOUT(requestCount(kMicroList), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!overview->isLoadingMore(), 5000);
        QCOMPARE(overview->itemCount(), 4);
        QCOMPARE(overview->page(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!overview->core()->isAssigning() && !overview->core()->isJumping(), 15000);
        QVERIFY(overview->core()->tryPlayNext());
        QTRY_COMPARE_WITH_TIMEOUT(overview->itemCount(), 6, 5000);
        QCOMPARE(requestedPages(), (QList<int>{1, 2, 3, 3}));
    }

    // Numbers sent as JSON numbers make a failed page: nothing shown, no error.
    void numbersThatAreNotTextsFailThePage() {
        auto* overview = makeOverview();
        answerWith(kMicroList,
                             QJsonObject{{"page", 1}, {"page_size", "2"}, {"total_micro_vod", "5"},
                                         {"list", QJsonArray{QJsonObject{{"vod_id", "1"}}}}},
                             1);
        await(overview->init(channel(1)));
        QCOMPARE(overview->itemCount(), 0);
        QVERIFY(!overview->hasCurrent());
        QCOMPARE(overview->core()->currentIndex(), -1);
        QVERIFY(!overview->loading());
    }

    // Channel A's answer arriving after B was opened changes nothing.
    void aLateAnswerForTheChannelLeftChangesNothing() {
        auto* overview = makeOverview();
        devserver::Fault slow;
        slow.path = QStringLiteral("/Pc") + kMicroList;
        slow.bodyHas = QJsonObject{{"micro_type", 1}};
        slow.delayMs = 800;
        m_server->addFault(slow);
        auto openingA = overview->init(channel(1));
        QTest::qWait(100);
        await(overview->init(channel(2)));
        QCOMPARE(overview->microType(), std::optional<qint64>(2));
        const QList<MicroVideo> shownForB = overview->items();
        QVERIFY(!shownForB.isEmpty());
        await(std::move(openingA));
        QTest::qWait(1000);
        QVERIFY(overview->items().mid(0, 2) == shownForB.mid(0, 2));
        QCOMPARE(overview->microType(), std::optional<qint64>(2));
        QVERIFY(!overview->loading());
        const auto typeTwo = m_server->catalogue().shortDramas(2);
        QCOMPARE(overview->items().first().vodId, QString::number(typeTwo.first()->id));
    }

    // Leaving the page while the first page loads starts nothing.
    void leavingDuringTheOpeningPlaysNothing() {
        auto* overview = makeOverview();
        m_backend.delay(kMicroList, 500);
        auto opening = overview->init(channel(1));
        QTest::qWait(100);
        overview->reset();
        await(std::move(opening));
        QTest::qWait(800);
        QCOMPARE(overview->core()->currentIndex(), -1);
        QVERIFY(!overview->loading());
        if (overview->core()->hasPlayers())
            QVERIFY(!overview->core()->playerCurrent()->playing());
    }
};

} // namespace vesnor::test

std::unique_ptr<QObject> makeShortOverviewTests() { return std::make_unique<vesnor::test::TestShortOverview>(); }

#include "test_short_overview.moc"
