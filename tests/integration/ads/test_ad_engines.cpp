#include "ads_env.h"

#include "platform/video_engine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

// The three ad engines with the backend's ad clips, played headless: made once, each clip opened
// ahead once, an ending (completed or failed) published, and the playing ad never replaced.
class TestAdEngines : public QObject {
    Q_OBJECT

    static BackendDevice::Options backendOptions() {
        BackendDevice::Options options;
        options.devicePrefix = QStringLiteral("ad-engine-device");
        options.server.media = true; // the title clips and the two ad clips, made once into the shared cache
        options.server.clipCount = 1;
        options.server.clipSeconds = 8;
        return options;
    }
    AdsEnv m_env{backendOptions()};

    QString clip(int n) const { return m_env.server().httpBaseUrl().toString() + QStringLiteral("/media/ad/%1/master.m3u8").arg(n); }
    int clipRequests(int n) const { return int(m_env.server().requests(QStringLiteral("/media/ad/%1/master.m3u8").arg(n)).size()); }

    // The player page's ads with one pre-roll clip and one timed clip.
    void serveClips(const QString& preRoll, const QString& timed) {
        const auto ad = [](qint64 id, const QString& url) {
            return QJsonObject{{"id", id}, {"play_ad_type", 1}, {"vod_url", url}, {"count_down_time", 5}};
        };
        m_env.server().setAdConfig(QStringLiteral("/Ad/playAdInfo"),
                                   QJsonObject{{"play", QJsonArray{ad(1, preRoll)}}, {"card", QJsonArray{ad(2, timed)}}});
    }

    AdConfigService* loaded() {
        m_env.prepare();
        m_env.signInDevice();
        AdConfigService* ads = m_env.putService();
        await(ads->reloadConfig());
        return ads;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(m_env.server().isMediaReady(), 180000);
        VideoEngine::Options engine;
        engine.headless = true;
        VideoEngine::setDefaultOptions(engine);
    }
    void init() { m_env.fresh(); }
    void cleanup() {
        QTest::qWait(100);
        Registry::clear();
    }

    void enginesAreMadeOnceAndEachClipOpenedOnce() {
        AdConfigService* ads = loaded();
        VideoEngine* preRoll = ads->getAdPlayer(PlayAdType::preRoll);
        QVERIFY(preRoll);
        QCOMPARE(ads->getAdPlayer(PlayAdType::none), preRoll);
        QCOMPARE(ads->getAdPlayer(PlayAdType::popup), preRoll);
        QVERIFY(ads->getAdPlayer(PlayAdType::resume) && ads->getAdPlayer(PlayAdType::resume) != preRoll);
        QVERIFY(ads->getAdPlayer(PlayAdType::times) && ads->getAdPlayer(PlayAdType::times) != preRoll);
        // The guest's pre-roll clip was opened ahead, paused.
        const QString first = *ads->playAds().preRollAd.first().vodUrl;
        QCOMPARE(first, clip(1));
        QVERIFY(ads->isPlayAdVodUrlPreloaded(PlayAdType::preRoll, first));
        QTRY_VERIFY(preRoll->duration() > 0);
        QVERIFY(!preRoll->playing());
        const int opened = clipRequests(1); // the engine may read the playlist more than once per open
        QVERIFY(opened >= 1);

        // Another load and another warming: the same engines, no second open of the same clip.
        VideoEngine* times = ads->getAdPlayer(PlayAdType::times);
        await(ads->reloadConfig());
        await(ads->preloadPlayAdVideos());
        await(ads->preloadNextVideoAd(PlayAdType::preRoll));
        QTest::qWait(300);
        QCOMPARE(ads->getAdPlayer(PlayAdType::preRoll), preRoll);
        QCOMPARE(ads->getAdPlayer(PlayAdType::times), times);
        QCOMPARE(clipRequests(1), opened);

        ads->onClose();
        QVERIFY(!ads->isPlayAdVodUrlPreloaded(PlayAdType::preRoll, first));
        QVERIFY(!ads->getAdPlayer(PlayAdType::preRoll)); // closed for good
    }

    // A clip that plays to its end and one that fails both end their ad, with an event of their kind.
    void anEndedAdIsPublished() {
        serveClips(clip(1), clip(3)); // 3: the missing clip
        AdConfigService* ads = loaded();
        // The missing timed clip failed while it was being opened ahead.
        QTRY_VERIFY(ads->adPlaybackEvent().has_value());
        QCOMPARE(ads->adPlaybackEvent()->type, PlayAdType::times);

        QSignalSpy ended(ads, &AdConfigService::adPlaybackEventChanged);
        VideoEngine* preRoll = ads->getAdPlayer(PlayAdType::preRoll);
        QTRY_VERIFY(preRoll->duration() > 0);
        preRoll->play();
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 20000);
        QCOMPARE(ads->adPlaybackEvent()->type, PlayAdType::preRoll);
        // The same ad again: a second event, not a value that did not change.
        preRoll->seek(0);
        preRoll->play();
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 2, 20000);
        QCOMPARE(ads->adPlaybackEvent()->type, PlayAdType::preRoll);
    }

    // A new configuration while a pre-roll plays: its clip is opened only once that ad is over.
    void theClipOfAPlayingAdIsNotReplaced() {
        serveClips(clip(1), clip(2));
        AdConfigService* ads = loaded();
        VideoEngine* preRoll = ads->getAdPlayer(PlayAdType::preRoll);
        QTRY_VERIFY(preRoll->duration() > 0);
        preRoll->play();
        QTRY_VERIFY(preRoll->playing());
        serveClips(clip(2), clip(2));
        await(ads->reloadConfig());
        await(ads->preloadNextVideoAd(PlayAdType::preRoll));
        QVERIFY(preRoll->playing());
        QCOMPARE(preRoll->address(), clip(1));
        QVERIFY(!ads->isPlayAdVodUrlPreloaded(PlayAdType::preRoll, clip(2)));
        preRoll->pause();
        QTRY_VERIFY(!preRoll->playing());
        await(ads->preloadNextVideoAd(PlayAdType::preRoll));
        QVERIFY(ads->isPlayAdVodUrlPreloaded(PlayAdType::preRoll, clip(2)));
        QTRY_COMPARE(preRoll->address(), clip(2));
        QVERIFY(!preRoll->playing());
    }
};

std::unique_ptr<QObject> makeAdEnginesTest() {
    return std::make_unique<TestAdEngines>();
}

} // namespace vesnor::test

#include "test_ad_engines.moc"
