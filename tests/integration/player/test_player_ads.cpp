// The ads inside the player with the real engines against the local backend: the pre-roll before the
// main video, the resume ad, the timed ad, the page-entry pop-ups and the fullscreen hand-over. The
// flow's waits are shortened where a test drives them.
#include "player_fixture.h"

#include "core/detach.h"
#include "player/player_entry_ads.h"
#include "utils/ad_alert.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>

using namespace vesnor;
using namespace vesnor::test;
using namespace std::chrono_literals;

namespace {

QJsonObject videoAd(qint64 id, const QString& clip) {
    return {{"id", id}, {"play_ad_type", 1}, {"vod_url", clip}, {"count_down_time", 5},
            {"play_ad_show", 2}, {"play_ad_web", "https://example.com/ad"}, {"zt_id", 0}};
}

QJsonObject imageAd(qint64 id, const QString& picture) {
    return {{"id", id}, {"play_ad_type", 2}, {"play_ad_url", picture}, {"count_down_time", 5},
            {"play_ad_show", 2}, {"play_ad_web", "https://example.com/ad"}, {"zt_id", 0}};
}

} // namespace

class TestPlayerAds : public PlayerFixture {
    Q_OBJECT

    QString adClip(int n) const { return http() + QStringLiteral("/media/ad/%1/master.m3u8").arg(n); }
    QString stalledClip() const { return http() + QStringLiteral("/media/ad/4/index.m3u8"); }
    QString adPicture(int n) const { return http() + QStringLiteral("/pic/ad/%1.png").arg(n); }

    // The player page's ads as the backend serves them to a signed-in device, loaded, and a player
    // made over them.
    AdConfigService* startAds(const QJsonObject& playAds, AdPlayerTiming timing = {}) {
        m_server->setAdConfig(QStringLiteral("/Ad/playAdInfo"), playAds);
        m_backend.openConfig();
        m_backend.signInDevice();
        auto* ads = Registry::put(
            std::make_unique<AdConfigService>(AdConfigService::Options{}, AdConfigService::Platform{}, nullptr));
        await(ads->reloadConfig());
        makeCore(ads);
        m_core->ads().setTiming(timing);
        return ads;
    }
    AdPlayerCore& ads() const { return m_core->ads(); }

    void saveHistory(const devserver::Title& t, qint64 position) {
        VideoHistory h;
        VodInfo info;
        info.vodId = QString::number(t.id);
        info.vodName = t.name;
        h.vodInfo = info;
        h.vurlId = t.episodes.first().vurlId;
        h.vurlName = t.episodes.first().name;
        h.playPosition = position;
        h.lastWatchTime = QDateTime::currentDateTime();
        HistoryStore::to()->setHistoryList({h});
        await(HistoryStore::to()->saveHistory());
    }

private Q_SLOTS:
    // Whatever the pre-roll does, the main video then plays from the viewer's place (saved at 6 s,
    // resumed 5 s before), and it never played under the ad.
    void preRollThenTheMainVideoAtTheSavedPosition_data() {
        QTest::addColumn<QString>("clip"); // "" = no pre-roll configured
        QTest::addColumn<bool>("plays");   // the ad video really plays
        QTest::newRow("none") << QString() << false;
        QTest::newRow("completes") << QStringLiteral("1") << true;
        QTest::newRow("fails to open") << QStringLiteral("3") << false;
        QTest::newRow("stalls") << QStringLiteral("stalled") << false;
    }
    void preRollThenTheMainVideoAtTheSavedPosition() {
        QFETCH(QString, clip);
        QFETCH(bool, plays);
        const QString address = clip.isEmpty() ? QString() : clip == "stalled" ? stalledClip() : adClip(clip.toInt());
        AdPlayerTiming timing;
        timing.giveUp = 2s;
        AdConfigService* service =
            startAds(address.isEmpty() ? QJsonObject{{"play", QJsonArray{}}}
                                       : QJsonObject{{"play", QJsonArray{videoAd(21, address)}}},
                     timing);
        const auto* t = series();
        QVERIFY(t);
        saveHistory(*t, 6);
        QSignalSpy shown(service, &AdConfigService::adShown);
        VideoEngine* adEngine = service->getAdPlayer(PlayAdType::preRoll);
        double adMoved = 0;
        connect(adEngine, &VideoEngine::positionChanged, this, [&](double p) {
            if (ads().isAdPlaying())
                adMoved = std::max(adMoved, p);
        });
        bool mainPlayedUnderAd = false;
        connect(engine(), &VideoEngine::positionChanged, this, [&](double p) {
            if (ads().isAdPlaying() && p > 0.3)
                mainPlayedUnderAd = true;
        });

        open(*t);
        if (!address.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ads().preRollDone() && !ads().isAdPlaying(), 15000);
        waitPlaying();
        QTRY_COMPARE(m_core->progress().lastSavedSecond(), qint64(1));
        QVERIFY2(engine()->position() >= 0.9, qPrintable(QString::number(engine()->position())));
        QVERIFY(!mainPlayedUnderAd);
        QVERIFY(!adEngine->playing());
        if (plays) {
            QVERIFY2(adMoved > 3, qPrintable(QString::number(adMoved)));
            QCOMPARE(shown.constFirst().at(0).toString(), QStringLiteral("21"));
            QCOMPARE(shown.constFirst().at(2).toString(), QStringLiteral("播放详情页/片头广告"));
        }
        // The pre-roll decision is over: the first pause and play may show a resume ad.
        QCOMPARE(shown.size(), address.isEmpty() ? 0 : 1);
    }

    // A page reset while the ad waits for its start check: the ad engine stays silent after it.
    void resetDuringTheStartCheckLeavesTheAdEngineSilent() {
        AdPlayerTiming timing;
        timing.startCheck = 1500ms;
        AdConfigService* service = startAds({{"play", QJsonArray{videoAd(22, adClip(1))}}}, timing);
        const auto* t = series();
        QVERIFY(t);
        VideoEngine* adEngine = service->getAdPlayer(PlayAdType::preRoll);
        detach(playback().open(request(*t)));
        QTRY_VERIFY_WITH_TIMEOUT(ads().isAdPlaying(), 15000);
        await(playback().reset());
        QVERIFY(!ads().isAdPlaying());
        QTest::qWait(300); // the engine's own reports of the play and pause have come in
        bool started = false;
        connect(adEngine, &VideoEngine::playingChanged, this, [&](bool playing) { started = started || playing; });
        QTest::qWait(2500);
        QVERIFY(!started);
        QVERIFY(!adEngine->playing());
        QVERIFY(!ads().isAdPlaying());
        QVERIFY(engine()->address().isEmpty());
    }

    // A clip recorded as opened ahead that the engine does not hold (its open failed) is opened
    // now: the engine's old clip never plays under the new ad's id.
    void aFailedPreloadNeverPlaysThePreviousClip() {
        AdConfigService* service = startAds({{"play", QJsonArray{videoAd(23, adClip(2))}}});
        VideoEngine* adEngine = service->getAdPlayer(PlayAdType::preRoll);
        QTRY_VERIFY_WITH_TIMEOUT(adEngine->address() == adClip(2) && adEngine->duration() > 0, 15000);
        await(adEngine->open(adClip(1), false));
        QVERIFY(service->isPlayAdVodUrlPreloaded(PlayAdType::preRoll, adClip(2)));
        const auto* t = series();
        QVERIFY(t);
        detach(playback().open(request(*t)));
        QTRY_VERIFY_WITH_TIMEOUT(ads().isAdPlaying() && adEngine->playing(), 15000);
        QCOMPARE(adEngine->address(), adClip(2));
        ads().stopAd();
        QTRY_VERIFY(!adEngine->playing());
    }

    // The resume ad: a pause→play of the main video after the pre-roll decision shows it; play/pause
    // during it leaves the main video paused; the restart after it is not another resume.
    void resumeAdAfterAPauseAndNoneAfterAnAd() {
        AdConfigService* service = startAds({{"stop", QJsonArray{imageAd(31, adPicture(3))}}});
        QSignalSpy shown(service, &AdConfigService::adShown);
        const auto* t = series();
        QVERIFY(t);
        open(*t);
        waitPlaying();
        QVERIFY(ads().preRollDone());
        QVERIFY(!ads().isAdPlaying());

        engine()->pause();
        QTRY_VERIFY(!engine()->playing());
        QTest::qWait(200);
        QVERIFY(!ads().isAdPlaying()); // a pause alone shows nothing
        engine()->play();
        QTRY_VERIFY(ads().isAdPlaying());
        QCOMPARE(ads().currentAdType(), PlayAdType::resume);
        QTRY_VERIFY(!engine()->playing());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().at(2).toString(), QStringLiteral("播放详情页/恢复播放广告"));

        // Play/pause during a picture ad: neither the main video nor the ad's engine starts.
        m_core->playOrPause();
        QTest::qWait(400);
        QVERIFY(!engine()->playing());
        QVERIFY(!service->getAdPlayer(PlayAdType::resume)->playing());
        QVERIFY(ads().isAdPlaying());

        ads().stopAd();
        QVERIFY(!ads().isAdPlaying());
        QTRY_VERIFY(engine()->playing());
        QTest::qWait(800);
        QVERIFY(!ads().isAdPlaying());
        QCOMPARE(shown.size(), 1);
    }

    // Timed ads every 4 s of playing time: paused playing time does not count, the countdown starts
    // again from 4 when the ad starts, and a reset stops the timer but keeps the count.
    void timedAdCountsPlayingTimeOnly() {
        QJsonObject timed = videoAd(41, adClip(2));
        timed.insert("show_one_begin", 4);
        AdConfigService* service = startAds({{"card", QJsonArray{timed}}});
        QCOMPARE(ads().timesAdInterval(), qint64(4));
        const auto* t = series();
        QVERIFY(t);
        open(*t);
        waitPlaying();
        QTRY_VERIFY(ads().timesAdTimerRunning());
        engine()->pause();
        QTRY_VERIFY(!ads().timesAdTimerRunning());
        const qint64 left = ads().timesAdCountdown();
        QVERIFY(left > 0);
        QTest::qWait(1500);
        QCOMPARE(ads().timesAdCountdown(), left);
        QVERIFY(!ads().isAdPlaying());

        engine()->play();
        QTRY_VERIFY_WITH_TIMEOUT(ads().isAdPlaying(), 8000);
        QCOMPARE(ads().currentAdType(), PlayAdType::times);
        QCOMPARE(ads().timesAdCountdown(), qint64(4));
        QTRY_VERIFY(!ads().timesAdTimerRunning());
        QTRY_VERIFY(!engine()->playing());

        await(playback().reset());
        QVERIFY(!ads().isAdPlaying());
        QVERIFY(!ads().timesAdTimerRunning());
        QCOMPARE(ads().timesAdCountdown(), qint64(4));
        QTRY_VERIFY(!service->getAdPlayer(PlayAdType::times)->playing());
    }

    void timedAdInterval_data() {
        QTest::addColumn<QList<PlayAd>>("ads");
        QTest::addColumn<qint64>("interval");
        const auto ad = [](std::optional<qint64> begin) {
            PlayAd a;
            a.showOneBegin = begin;
            return a;
        };
        QTest::newRow("none") << QList<PlayAd>{} << qint64(600);
        QTest::newRow("first without a value") << QList<PlayAd>{ad(std::nullopt), ad(30)} << qint64(600);
        QTest::newRow("first's value") << QList<PlayAd>{ad(120), ad(30)} << qint64(120);
        QTest::newRow("below one second") << QList<PlayAd>{ad(-5)} << qint64(600);
    }
    void timedAdInterval() {
        QFETCH(QList<PlayAd>, ads);
        QFETCH(qint64, interval);
        QCOMPARE(AdPlayerCore::timesAdIntervalSecondsFromConfig(ads), interval);
    }

    // With the main video fullscreen the ad page goes over it and comes off when the ad ends, the
    // controls then getting the keyboard back. An in-app click ends the ad and leaves fullscreen; a
    // web click lets the ad go on.
    void fullscreenHandOverAndClicks_data() {
        QTest::addColumn<int>("jump"); // play_ad_show
        QTest::addColumn<bool>("ends");
        QTest::newRow("finished") << -1 << true;
        QTest::newRow("web click") << 2 << false;
        QTest::newRow("about click") << 103 << true;
    }
    void fullscreenHandOverAndClicks() {
        QFETCH(int, jump);
        QFETCH(bool, ends);
        QJsonObject ad = videoAd(51, adClip(1));
        if (jump > 0)
            ad.insert("play_ad_show", jump);
        AdConfigService* service = startAds({{"play", QJsonArray{ad}}});
        bool fullscreen = true;
        int focusGiven = 0;
        int fullscreenLeft = 0;
        AdPlayerView view;
        view.videoFullscreen = [&] { return fullscreen; };
        view.exitVideoFullscreen = [&] {
            fullscreen = false;
            ++fullscreenLeft;
        };
        view.restoreFocus = [&] { ++focusGiven; };
        ads().setView(view);
        QSignalSpy about(service, &AdConfigService::aboutRequested);
        QSignalSpy clicked(service, &AdConfigService::adClicked);
        const auto* t = series();
        QVERIFY(t);
        detach(playback().open(request(*t)));
        QTRY_VERIFY_WITH_TIMEOUT(ads().isAdPlaying(), 15000);
        QVERIFY(ads().adPagePushed());
        QCOMPARE(focusGiven, 0);

        if (jump < 0)
            ads().stopAd();
        else
            ads().onPlayAdClick(*ads().currentAd(), ads().currentAdType());
        QCOMPARE(ads().isAdPlaying(), !ends);
        QCOMPARE(ads().adPagePushed(), !ends);
        QCOMPARE(focusGiven, ends ? 1 : 0);
        QCOMPARE(fullscreenLeft, jump == 103 ? 1 : 0);
        QCOMPARE(about.size(), jump == 103 ? 1 : 0);
        QCOMPARE(clicked.size(), jump > 0 ? 1 : 0);
        if (ends)
            QTRY_VERIFY(engine()->playing());
        else
            QVERIFY(service->getAdPlayer(PlayAdType::preRoll)->playing() || !engine()->playing());
        ads().stopAd();
        QVERIFY(!ads().adPagePushed());
        ads().setView({}); // its hooks point at this test's locals
    }

    // The page-entry pop-ups wait while another dialog is open, and give this entry up when it stays
    // open past the wait; otherwise they are shown, the page still being on screen.
    void entryPopUpsWaitForDialogsAndGiveUp_data() {
        QTest::addColumn<int>("dialogOpenMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no dialog") << 0 << true;
        QTest::newRow("dialog closes in time") << 200 << true;
        QTest::newRow("dialog stays open") << 100000 << false;
    }
    void entryPopUpsWaitForDialogsAndGiveUp() {
        QFETCH(int, dialogOpenMs);
        QFETCH(bool, shown);
        AdConfigService* service =
            startAds({{"vodDetailPopData", QJsonArray{imageAd(61, adPicture(4)), videoAd(62, adClip(1))}}});
        auto* alert = Registry::put(std::make_unique<AdAlert>(nullptr));
        QElapsedTimer since;
        since.start();
        PlayerEntryAds::Hooks hooks;
        hooks.pageShown = [] { return true; };
        hooks.dialogOpen = [&] { return since.elapsed() < dialogOpenMs; };
        PlayerEntryAds entry(service, alert, hooks, {20ms, 600ms});
        QSignalSpy adShown(service, &AdConfigService::adShown);
        bool finished = false;
        detach([](PlayerEntryAds& e, bool& done) -> QCoro::Task<> {
            co_await e.scheduleShowPlayAdsOnEnter();
            done = true;
        }(entry, finished));
        QVERIFY(entry.scheduled());
        if (shown) {
            QTRY_VERIFY(alert->isOpen());
            QCOMPARE(alert->picture(), adPicture(4));
            QVERIFY(since.elapsed() >= dialogOpenMs);
            alert->close();
            // The video ad is not a pop-up: the run ends after the picture.
            QTRY_VERIFY(finished);
            QCOMPARE(adShown.size(), 1);
            QCOMPARE(adShown.constFirst().at(2).toString(), QStringLiteral("播放详情页/弹窗广告"));
        } else {
            QTRY_VERIFY(finished);
            QVERIFY(since.elapsed() >= 600);
            QVERIFY(!alert->isOpen());
            QCOMPARE(adShown.size(), 0);
        }
        QVERIFY(!entry.scheduled());
    }
};

std::unique_ptr<QObject> makePlayerAdsTests() {
    return std::make_unique<TestPlayerAds>();
}

#include "test_player_ads.moc"
