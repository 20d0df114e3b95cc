#include "backend_device.h"
#include "devserver/catalogue.h"
#include "platform/video_engine.h"
#include "player/short_player_core.h"

#include "test_support.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vesnor::test {

namespace {

constexpr double kPage = 600; // the feed's page height in these tests

// A feed of n dramas whose clips are the backend's previews, and how often it was asked for more.
class Feed final : public ShortFeedSource {
public:
    QList<MicroVideo> items;
    int loadMoreCalls = 0;

    const QList<MicroVideo>& feedItems() const override { return items; }
    void loadMoreFeed() override { ++loadMoreCalls; }
};

MicroVideo drama(const QString& http, int id) {
    MicroVideo video;
    video.vodId = QString::number(id);
    video.name = QStringLiteral("短剧%1").arg(id);
    video.previewPlayUrl = http + QStringLiteral("/media/p/%1/master.m3u8").arg(id);
    return video;
}

} // namespace

// The short-drama feed's pool and movement with real engines (headless) over the backend's clips.
class TestShorts : public QObject {
    Q_OBJECT

    static BackendDevice::Options backendOptions() {
        BackendDevice::Options options;
        options.server.media = true;
        options.server.clipCount = 1;
        options.server.clipSeconds = 6;
        return options;
    }

    BackendDevice m_backend{backendOptions()};
    Feed m_feed;
    QList<int> m_ids;
    std::unique_ptr<ShortPlayerCore> m_core;

    QString http() const { return m_backend.server().httpBaseUrl().toString(QUrl::StripTrailingSlash); }
    // The clip of the feed's i-th drama.
    QString clip(int i) const { return drama(http(), m_ids.at(i)).previewPlayUrl.value(); }
    // The backend's first short dramas (each with its preview clip).
    void setFeed(int count) {
        m_ids.clear();
        for (const auto* title : m_backend.server().catalogue().shortDramas(std::nullopt))
            if (m_ids.size() < count)
                m_ids << int(title->id);
        QCOMPARE(m_ids.size(), count);
        m_feed.items.clear();
        for (int id : std::as_const(m_ids))
            m_feed.items.append(drama(http(), id));
    }
    // A laid-out feed entered and started at an item, its pool loaded.
    void startAt(int index) {
        m_core->setViewportHeight(kPage);
        m_core->onShortVideoPageEnter();
        m_core->scrollTo(index * kPage);
        QCOMPARE(m_core->currentIndex(), index);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning(), 15000);
    }
    VideoEngine* at(ShortPlayerCore::Slot slot) const { return m_core->player(slot); }
    void waitPlaying(VideoEngine* engine) {
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing() && engine->position() > 0.1, 15000);
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_backend.start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(m_backend.server().isMediaReady(), 120000);
        VideoEngine::Options engine;
        engine.headless = true;
        VideoEngine::setDefaultOptions(engine);
    }

    void init() {
        m_feed = Feed{};
        m_core = std::make_unique<ShortPlayerCore>(m_feed);
        m_core->initShortVideoPlayer();
    }

    void cleanup() {
        m_core.reset();
        QTest::qWait(50);
    }

    // The engines cost nothing until the feed is first entered.
    void enginesAreMadeOnFirstEntry() {
        setFeed(3);
        QVERIFY(!m_core->hasPlayers());
        QCOMPARE(m_core->playerCurrent(), nullptr);
        m_core->onShortVideoPageEnter();
        QVERIFY(m_core->hasPlayers());
    }

    // [A, B, C] at the first item: A plays, B and C wait paused, nothing before A.
    void firstLoadPlaysOnlyTheCurrentClip() {
        setFeed(3);
        startAt(0);
        waitPlaying(at(ShortPlayerCore::current));
        QCOMPARE(at(ShortPlayerCore::current)->address(), clip(0));
        QCOMPARE(at(ShortPlayerCore::next)->address(), clip(1));
        QCOMPARE(at(ShortPlayerCore::nextNext)->address(), clip(2));
        QTRY_VERIFY_WITH_TIMEOUT(at(ShortPlayerCore::next)->duration() > 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(at(ShortPlayerCore::nextNext)->duration() > 0, 15000);
        QTest::qWait(300);
        QVERIFY(!at(ShortPlayerCore::next)->playing());
        QVERIFY(!at(ShortPlayerCore::nextNext)->playing());
        QVERIFY(at(ShortPlayerCore::prev)->address().isEmpty());
        QVERIFY(at(ShortPlayerCore::prevPrev)->address().isEmpty());
    }

    // Item 5 to 6: the engine that held item 3 now holds item 8, and only it was reopened.
    void oneStepForwardReloadsOnlyTheEngineThatFellOut() {
        setFeed(12);
        startAt(5);
        VideoEngine* held3 = at(ShortPlayerCore::prevPrev);
        VideoEngine* held6 = at(ShortPlayerCore::next);
        QCOMPARE(held3->address(), clip(3));
        QList<VideoEngine*> others;
        for (auto slot : {ShortPlayerCore::prev, ShortPlayerCore::current, ShortPlayerCore::next, ShortPlayerCore::nextNext})
            others << at(slot);
        QList<std::shared_ptr<QSignalSpy>> reopened;
        for (VideoEngine* engine : others)
            reopened << std::make_shared<QSignalSpy>(engine, &VideoEngine::addressChanged);

        m_core->scrollTo(6 * kPage);
        QCOMPARE(m_core->currentIndex(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning(), 15000);
        QCOMPARE(at(ShortPlayerCore::nextNext), held3);
        QCOMPARE(held3->address(), clip(8));
        QCOMPARE(at(ShortPlayerCore::current), held6);
        for (const auto& spy : reopened)
            QCOMPARE(spy->count(), 0);
        waitPlaying(held6);
        QTRY_VERIFY(!at(ShortPlayerCore::prev)->playing());
    }

    void settlingKeepsTheHeldItemInTheMiddle_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("settled");
        QTest::newRow("0.44 settles up") << 0.44 << 0;
        QTest::newRow("0.50 keeps the held item") << 0.50 << 0;
        QTest::newRow("0.56 settles down") << 0.56 << 1;
    }
    // A drag from the first item let go at a fraction of a page.
    void settlingKeepsTheHeldItemInTheMiddle() {
        QFETCH(double, fraction);
        QFETCH(int, settled);
        setFeed(4);
        startAt(0);
        m_core->scrollTo(fraction * kPage);
        m_core->endDrag();
        QCOMPARE(m_core->pageOffset(), settled * kPage);
        QCOMPARE(m_core->currentIndex(), settled);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning(), 15000);
        QCOMPARE(m_core->lastAssignedIndex(), settled);
    }

    // The fourth-last item asks for more once; moving on while that load runs asks no more.
    void nearingTheEndAsksForMoreOnce() {
        setFeed(10);
        startAt(5);
        QCOMPARE(m_feed.loadMoreCalls, 0);
        m_core->scrollTo(6 * kPage);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning(), 15000);
        QCOMPARE(m_feed.loadMoreCalls, 1);
    }

    // One clip's end advances one item, even though its position and completed streams both report it.
    void aClipEndAdvancesOnce() {
        setFeed(4);
        startAt(0);
        QSignalSpy moves(m_core.get(), &ShortPlayerCore::currentIndexChanged);
        QTRY_COMPARE_WITH_TIMEOUT(m_core->currentIndex(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning() && !m_core->isJumping(), 15000);
        QTest::qWait(1500);
        QCOMPARE(m_core->currentIndex(), 1);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(m_core->pageOffset(), kPage);
        waitPlaying(at(ShortPlayerCore::current));
        QCOMPARE(at(ShortPlayerCore::current)->address(), clip(1));
    }

    // The last item plays to its end and stays.
    void theLastClipEndsWithoutMoving() {
        setFeed(1);
        startAt(0);
        QTRY_VERIFY_WITH_TIMEOUT(at(ShortPlayerCore::current)->completed(), 15000);
        QTest::qWait(500);
        QCOMPARE(m_core->currentIndex(), 0);
    }

    // A reset while the pool loads: the load stops, nothing plays afterwards.
    void resetDuringALoadPlaysNothing() {
        setFeed(5);
        m_core->setViewportHeight(kPage);
        m_core->onShortVideoPageEnter();
        m_core->setCurrentIndex(2);
        m_core->assignFiveVideos();
        QVERIFY(m_core->isAssigning());
        m_core->resetShortVideoPlayer();
        QVERIFY(!m_core->isAssigning());
        QTest::qWait(2500);
        for (int slot = 0; slot < ShortPlayerCore::kPoolSize; ++slot) {
            VideoEngine* engine = at(ShortPlayerCore::Slot(slot));
            QVERIFY2(!engine->playing(), qPrintable(engine->address()));
            QVERIFY(engine->address().isEmpty());
        }
        QCOMPARE(m_core->currentIndex(), -1);
        QCOMPARE(m_core->pageOffset(), 0.0);
    }

    // A move requested while a load runs is taken up when that load ends.
    void aMoveDuringALoadIsNotLost() {
        setFeed(8);
        m_core->setViewportHeight(kPage);
        m_core->onShortVideoPageEnter();
        m_core->setCurrentIndex(0);
        m_core->assignFiveVideos();
        QVERIFY(m_core->isAssigning());
        m_core->scrollTo(kPage);
        QCOMPARE(m_core->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->isAssigning() && m_core->lastAssignedIndex() == 1, 15000);
        waitPlaying(at(ShortPlayerCore::current));
        QCOMPARE(at(ShortPlayerCore::current)->address(), clip(1));
        QCOMPARE(at(ShortPlayerCore::prev)->address(), clip(0));
        QCOMPARE(at(ShortPlayerCore::nextNext)->address(), clip(3));
    }

    // A drama without a clip is never opened: its engine is stopped.
    void aDramaWithoutAClipStopsItsEngine() {
        setFeed(3);
        m_feed.items[1].previewPlayUrl = QString();
        startAt(0);
        waitPlaying(at(ShortPlayerCore::current));
        QVERIFY(at(ShortPlayerCore::next)->address().isEmpty());
        QCOMPARE(at(ShortPlayerCore::nextNext)->address(), clip(2));
    }
};

} // namespace vesnor::test

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    vesnor::test::TestShorts tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_shorts.moc"
