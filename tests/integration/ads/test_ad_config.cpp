/*
 * Drives the ad configuration service against the local backend and compares its getters, signals,
 * stored show counts and opened addresses with what each account or answer should lead to. Tests
 * that need ads start from loadedGuest; the click tests use a service that has loaded nothing and
 * pass it ads built by hand. Storage and configuration have to be open before the service is made,
 * and the device signed in before its first load. The backend and the environment are shared by
 * all tests, so init resets the one and cleanup empties the registry that owns the service.
 */
#include "ads_env.h"

#include "storage/storage_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

// The four configurations as the backend gives them per account, the show caps that survive a
// restart, answers of a replaced load, unreadable answers, and what a click opens.
class TestAdConfig : public QObject {
    Q_OBJECT

    AdsEnv m_env;

    // The service of a guest with ads (account 100001), loaded.
    AdConfigService* loadedGuest() {
        // The sign-in comes before the load so that the requests go out for account 100001.
        m_env.prepare();
        m_env.signInDevice();
        AdConfigService* ads = m_env.putService();
        await(ads->reloadConfig());
        // Show counts belong to an account id, and without one recordAdShown counts nothing, so
        // the cap tests depend on this call.
        ads->setAccountId(AdsEnv::kFirstAccount);
        return ads;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so none of them runs without a
    // backend.
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    // Runs before every data row too. Account numbers begin again at 100001, which the fixed ids
    // in the tests rely on.
    void init() { m_env.fresh(); }
    // Also runs after a failed check, which only returns from the test function. Service pointers
    // from the test are dangling afterwards.
    void cleanup() { Registry::clear(); }

    void guestSeesAdsAndAnAdFreeAccountNone() {
        AdConfigService* ads = loadedGuest();
        QVERIFY(ads->hasLoaded());
        // One reload sends exactly one request per path. The bodies are compared as whole objects,
        // so an additional field would fail as well.
        for (const QString& path : AdsEnv::kPaths) {
            const auto sent = m_env.requests(path);
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().jsonBody(), QJsonObject({{"phone_type", 5}, {"app_id", 1}}));
        }
        QCOMPARE(ads->activityAds().size(), 2);
        QCOMPARE(ads->activityAds().at(0).showNum, std::optional<qint64>(1));
        QCOMPARE(ads->activityAds().at(1).countDownTime, 5);
        const PlayAdConfig& play = ads->playAds();
        QCOMPARE(play.preRollAd.size(), 1);
        QCOMPARE(play.preRollAd.first().adMediaType, AdMediaType::video);
        QCOMPARE(play.resumeAd.size(), 1);
        QCOMPARE(play.resumeAd.first().adMediaType, AdMediaType::image);
        QCOMPARE(play.timesAd.size(), 1); // sent as a single object
        QVERIFY(play.timesAd.first().showOneBegin.has_value());
        QCOMPARE(play.popupAd.size(), 1);
        QVERIFY(ads->bannerPicture().startsWith(m_env.server().httpBaseUrl().toString()));
        QCOMPARE(ads->sidePictures().size(), 2); // of three
        // The size alone would also fit if an entry without a picture had been kept, hence the
        // separate look for an empty string.
        QVERIFY(!ads->sidePictures().contains(QString()));
        // The start-up pop-ups' and the player pop-up's pictures were fetched ahead, each once.
        QStringList expected{*ads->activityAds().at(0).activityPic, *ads->activityAds().at(1).activityPic,
                             *play.popupAd.first().adUrl};
        // Awaiting the load does not promise that the pictures have been asked for, so this polls.
        // At least three, because other pictures may be fetched too; the loop then checks that
        // none of the expected ones came twice.
        QTRY_VERIFY(m_env.pictures->fetched.size() >= 3);
        for (const QString& picture : expected)
            QCOMPARE(m_env.pictures->fetched.count(picture), 1);

        // The same account with ad-free days: everything is gone, the banner too.
        QSignalSpy banner(ads, &AdConfigService::adInfoChanged);
        // Changes the account on the server only; the service learns of it with the next reload.
        m_env.server().setAdFree(AdsEnv::kFirstAccount.toLongLong(), true);
        await(ads->reloadConfig());
        QVERIFY(ads->activityAds().isEmpty());
        QCOMPARE(ads->playAds(), PlayAdConfig());
        QCOMPARE(ads->bannerPicture(), QString());
        // Going from a banner to none is one change and so one signal.
        QCOMPARE(banner.count(), 1);
        QVERIFY(ads->sidePictures().isEmpty());
    }

    // Counts are per account, stored, and read back by the next start of the same profile.
    void showCapsPerAccountSurviveARestart() {
        AdConfigService* ads = loadedGuest();
        // A copy, not a reference: the service that owns the list is destroyed further down, while
        // this ad is still used after the restart.
        const ActivityAd once = ads->activityAds().at(0);
        QCOMPARE(once.showNum, std::optional<qint64>(1));
        // With a cap of 1 the ad may show while its count is 0; recording one show brings the
        // count to 1 and uses the cap up.
        QVERIFY(ads->shouldShowAd(once.id, once.showNum));
        ads->recordAdShown(once.id);
        QVERIFY(!ads->shouldShowAd(once.id, once.showNum));
        QVERIFY(ads->shouldShowAd(0, 1)); // id 0 is never capped ...
        ads->recordAdShown(0);            // ... nor counted
        // No cap at all: the ad may show although its count is already 1.
        QVERIFY(ads->shouldShowAd(once.id, std::nullopt));
        // recordAdShown gives nothing to wait for, so the flush makes sure the counts are written
        // before the stored text is read and the registry is cleared.
        await(StorageService::to()->flush());
        // The layout is account id, then ad id, then count. Ad 0 was recorded too and must not
        // appear.
        QCOMPARE(StorageService::to()->getString(StorageKeys::adShowCounts),
                 QStringLiteral("{\"100001\":{\"9001\":1}}"));

        // Stands for a restart: the old objects go and the storage is opened again without
        // fresh(), so the profile keeps what was written.
        Registry::clear();
        m_env.prepare();
        ads = m_env.putService();
        QVERIFY(ads->adShowCounts().empty()); // nothing read before the first load
        await(ads->reloadConfig());
        ads->setAccountId(AdsEnv::kFirstAccount);
        QCOMPARE(ads->getAdShowCount(AdsEnv::kFirstAccount, once.id), 1);
        QVERIFY(!ads->shouldShowAd(once.id, once.showNum));
        // Another account has no count for the same ad, so the cap used up by 100001 does not hold
        // for it.
        ads->setAccountId(QStringLiteral("100002"));
        QVERIFY(ads->shouldShowAd(once.id, once.showNum));
        ads->setAccountId(QString()); // no account: nothing is counted
        ads->recordAdShown(once.id);
        QCOMPARE(ads->getAdShowCount(QString(), once.id), 0);
    }

    void storedCountsAreReadLeniently_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        // Only "8" survives: -1 is below zero, "x" is no ad id, and the text "2" is accepted as
        // the number 2.
        QTest::newRow("bad key, negative and text counts") << "{\"u1\": {\"7\": -1, \"x\": 3, \"8\": \"2\"}}"
                                                           << "{\"u1\":{\"8\":2}}";
        QTest::newRow("an account that is not an object") << "{\"u1\": 5, \"u2\": {\"1\": 1}}"
                                                          << "{\"u2\":{\"1\":1}}";
        // Of the four entries just the whole number 4 is kept; 1.5 is not rounded, and true is not
        // taken as 1.
        QTest::newRow("fractions, booleans and null") << "{\"u1\": {\"1\": 1.5, \"2\": true, \"3\": null, \"4\": 4}}"
                                                      << "{\"u1\":{\"4\":4}}";
        QTest::newRow("an account with nothing readable stays") << "{\"u1\": {\"a\": 1}}" << "{\"u1\":{}}";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. An id that passed through one
        // would come back ending in 992.
        QTest::newRow("large ids") << "{\"u1\": {\"9007199254740993\": 2}}" << "{\"u1\":{\"9007199254740993\":2}}";
    }
    void storedCountsAreReadLeniently() {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        // Writing the parsed counts out again gives a text to compare, so each row covers both
        // directions.
        QCOMPARE(AdConfigService::writeShowCounts(AdConfigService::readShowCounts(stored)), read);
    }

    // Stored counts that are no JSON object are logged and leave the counts in memory.
    void unreadableStoredCountsKeepTheCounts() {
        AdConfigService* ads = loadedGuest();
        ads->recordAdShown(9001);
        // Lets the write caused by recordAdShown finish first; otherwise it could land on top of
        // the broken text set next.
        await(StorageService::to()->flush());
        // Valid JSON, but an array where an object is needed.
        QVERIFY(await(StorageService::to()->setString(StorageKeys::adShowCounts, QStringLiteral("[1, 2]"))));
        // Has to be announced before the reload that logs it. Qt Test fails the test if the
        // warning never comes, so this also proves that it is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^廣告展示次數載入失敗: ")));
        await(ads->reloadConfig());
        QCOMPARE(ads->getAdShowCount(AdsEnv::kFirstAccount, 9001), 1);
    }

    // The first token's load answers after the second token's: its ads never show.
    void aReplacedLoadIsDropped() {
        m_env.prepare();
        m_env.signInDevice(); // 100001, with ads
        // The second sign-up gets account 100002. Its token is only kept here and takes effect
        // when it is stored further down.
        const QString adFree = m_env.signUpDevice(m_env.nextDeviceId());
        m_env.server().setAdFree(100002, true);
        AdConfigService* ads = m_env.putService();
        // With times = 1 the delay hits just the first request on each path, so the first load is
        // held for 1.5 s while the second is answered at once.
        for (const QString& path : AdsEnv::kPaths) {
            devserver::Fault slow;
            slow.delayMs = 1500;
            slow.times = 1;
            m_env.addFault(path, slow);
        }
        // Connected before either load starts, so that a change by the replaced load cannot go
        // unnoticed.
        QSignalSpy activity(ads, &AdConfigService::activityAdsChanged);
        QSignalSpy play(ads, &AdConfigService::playAdsChanged);
        QSignalSpy side(ads, &AdConfigService::videoSideDataChanged);
        // Kept without awaiting it, since the token has to change while this load is still under
        // way.
        auto first = ads->reloadConfig();
        // Every request of the first load has reached the backend before the token changes.
        QTRY_VERIFY(std::all_of(AdsEnv::kPaths.begin(), AdsEnv::kPaths.end(),
                                [this](const QString& path) { return m_env.requestCount(path) == 1; }));
        QVERIFY(await(StorageStone::setToken(adFree)));
        await(ads->reloadConfig());
        QVERIFY(ads->hasLoaded());
        // Without this wait the checks below would run before the late answers arrive and would
        // pass whatever the service did with them.
        await(std::move(first)); // its answers have landed now
        QVERIFY(ads->activityAds().isEmpty());
        QCOMPARE(ads->playAds(), PlayAdConfig());
        QCOMPARE(ads->bannerPicture(), QString());
        // The ad-free answers equal the empty state of a new service and change nothing, so a
        // single signal could only come from the dropped load.
        QCOMPARE(activity.count() + play.count() + side.count(), 0);
    }

    // A refused or unreadable answer leaves its configuration as it was; the load still finishes.
    void badAnswersLeaveTheConfiguration_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("data"); // undefined: the answer is refused instead
        QTest::addColumn<QString>("log");
        // Undefined serves as the marker because it is no JSON value and so cannot be mistaken for
        // an answer, as null could.
        const QJsonValue refused(QJsonValue::Undefined);
        // Unlike the stored show counts, answers are read strictly: the text "1" does not pass for
        // the number 1.
        QTest::newRow("banner type as text") << "/Ad/barsPlayAdInfo"
                                             << QJsonValue(QJsonObject{{"ad_info", QJsonObject{{"type", "1"}, {"ad_pic", "http://a.b/c.png"}}}})
                                             << "^播放页横幅广告解析失败: ";
        QTest::newRow("side id as text") << "/Ad/videoSideInfo"
                                         << QJsonValue(QJsonObject{{"videoSideData", QJsonArray{QJsonObject{{"id", "7"}}}}})
                                         << "^播放页侧边广告解析失败: ";
        QTest::newRow("side entry not an object") << "/Ad/videoSideInfo"
                                                  << QJsonValue(QJsonObject{{"videoSideData", QJsonArray{5}}})
                                                  << "^播放页侧边广告解析失败: ";
        QTest::newRow("clip address as a number") << "/Ad/playAdInfo"
                                                  << QJsonValue(QJsonObject{{"play", QJsonObject{{"vod_url", 5}, {"count_down_time", 5}}}})
                                                  << "^播放页广告解析失败: ";
        // One refused row per path. The empty log means that no parse warning is announced for
        // them.
        QTest::newRow("banner refused") << "/Ad/barsPlayAdInfo" << refused << "";
        QTest::newRow("side refused") << "/Ad/videoSideInfo" << refused << "";
        QTest::newRow("activity refused") << "/Ad/activityInfo" << refused << "";
        QTest::newRow("play refused") << "/Ad/playAdInfo" << refused << "";
    }
    void badAnswersLeaveTheConfiguration() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, data);
        QFETCH(QString, log);
        // Starts from a filled configuration; with an empty one, keeping the old values would look
        // the same as resetting them.
        AdConfigService* ads = loadedGuest();
        // These four are copies, so they still hold the values from before the reload when they
        // are compared.
        const auto activity = ads->activityAds();
        const auto play = ads->playAds();
        const auto banner = ads->adInfo();
        const auto side = ads->videoSideData();
        if (data.isUndefined())
            m_env.failWith(path, 500);
        else
            m_env.answerWith(path, data);
        if (!log.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(log));
        // Created after the first load, so it counts the second one alone: loaded must be emitted
        // once even though one answer was bad.
        QSignalSpy loaded(ads, &AdConfigService::loaded);
        await(ads->reloadConfig());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(ads->activityAds(), activity);
        QCOMPARE(ads->playAds(), play);
        QCOMPARE(ads->adInfo(), banner);
        QCOMPARE(ads->videoSideData(), side);
    }

    // Every ad's web page goes through parseHttpUrl before the system is even asked.
    void clickedPagesAreWebAddressesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // "" when nothing may be opened
        QTest::newRow("web address") << "http://127.0.0.1:8080/web/ad" << "http://127.0.0.1:8080/web/ad";
        // An address without a scheme is completed with https, not http.
        QTest::newRow("without a scheme") << "example.org/promo" << "https://example.org/promo";
        QTest::newRow("javascript:") << "javascript:alert(1)" << "";
        QTest::newRow("file:") << "file:///etc/passwd" << "";
        QTest::newRow("ftp:") << "ftp://example.org/x" << "";
        QTest::newRow("empty") << "" << "";
    }
    void clickedPagesAreWebAddressesOnly() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        m_env.prepare();
        AdConfigService* ads = m_env.putService();
        ADInfo banner;
        banner.webUrl = address;
        ads->onClickAdBarsPlayAdInfo(banner);
        VideoSideData side;
        side.playAdWeb = address;
        ads->onClickVideoSideAd(side);
        ActivityAd activity;
        // Start-up and player ads open their page only as one of several jump types, so it is set
        // here; the banner and side ads need just the address.
        activity.jumpType = JumpType::web;
        activity.webUrl = address;
        ads->onClickActivityAd(activity);
        PlayAd play;
        play.jumpType = JumpType::web;
        play.webUrl = address;
        ads->onClickPlayAd(play, PlayAdType::preRoll);
        const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>() : QList<QUrl>(4, QUrl(opened));
        QCOMPARE(m_env.opener->opened, expected);
        // The opener agrees to everything, so an empty list here shows that the service itself
        // turned the address away.
        QCOMPARE(m_env.opener->asked, expected);
    }

    // In-app targets are asked for with signals; every click is counted for analytics first.
    void clickTargets_data() {
        QTest::addColumn<bool>("activity");
        QTest::addColumn<int>("jump");
        QTest::addColumn<qint64>("target"); // zt_id / vod_id
        // A title is written as "video id|name|entrance". The player ad passes no name, which
        // leaves the gap in "video 88||".
        QTest::addColumn<QString>("asked"); // which signal, with its arguments
        QTest::addColumn<QString>("location");
        const QString player = QStringLiteral("播放详情页/片头广告");
        const QString startUp = QStringLiteral("APP启动/插屏广告");
        QTest::newRow("player ad: a title") << false << int(JumpType::vod) << 88LL << "video 88||播放页弹窗广告" << player;
        // A target of 0 means no title: nothing is requested, yet the click is still counted.
        QTest::newRow("player ad: no title") << false << int(JumpType::vod) << 0LL << "" << player;
        QTest::newRow("start-up ad: a title") << true << int(JumpType::vod) << 77LL << "video 77|春日|首页活动广告" << startUp;
        QTest::newRow("history") << false << int(JumpType::history) << 0LL << "history" << player;
        QTest::newRow("invite") << true << int(JumpType::invite) << 0LL << "invite" << startUp;
        QTest::newRow("about") << false << int(JumpType::about) << 0LL << "about" << player;
        QTest::newRow("none") << true << int(JumpType::none) << 0LL << "" << startUp;
    }
    void clickTargets() {
        QFETCH(bool, activity);
        QFETCH(int, jump);
        QFETCH(qint64, target);
        QFETCH(QString, asked);
        QFETCH(QString, location);
        m_env.prepare();
        AdConfigService* ads = m_env.putService();
        // Collects all four signals in one list, so that a wrong or additional request shows up as
        // well as a missing one.
        QStringList seen;
        connect(ads, &AdConfigService::videoPlayerRequested, this,
                [&seen](const QString& id, const QString& name, const QString& entrance) {
                    seen << QStringLiteral("video %1|%2|%3").arg(id, name, entrance);
                });
        connect(ads, &AdConfigService::historyRequested, this, [&seen] { seen << QStringLiteral("history"); });
        connect(ads, &AdConfigService::inviteRequested, this, [&seen] { seen << QStringLiteral("invite"); });
        connect(ads, &AdConfigService::aboutRequested, this, [&seen] { seen << QStringLiteral("about"); });
        QSignalSpy clicked(ads, &AdConfigService::adClicked);
        const auto jumpType = static_cast<JumpType>(jump);
        // The same target goes into vodId for a start-up ad and into ztId for a player ad; each
        // handler takes the title from its own field.
        if (activity) {
            ActivityAd ad;
            ad.id = 12;
            ad.activityName = QStringLiteral("春日");
            ad.jumpType = jumpType;
            ad.vodId = target;
            ads->onClickActivityAd(ad);
        } else {
            PlayAd ad;
            ad.id = 12;
            ad.jumpType = jumpType;
            ad.ztId = target;
            ads->onClickPlayAd(ad, PlayAdType::preRoll);
        }
        QCOMPARE(seen, asked.isEmpty() ? QStringList() : QStringList{asked});
        // Holds for every row, including those that lead nowhere. The arguments are the ad id as
        // text, the jump type's code and the location.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first(), QVariantList({QStringLiteral("12"), QString::number(AdTypes::code(jumpType)), location}));
        // In-app targets must not reach the system's opener, not even as a question.
        QVERIFY(m_env.opener->asked.isEmpty());
    }
};

// Returns a plain QObject because the test class is defined in this source file and callers cannot
// name it; the caller owns the result.
std::unique_ptr<QObject> makeAdConfigTest() {
    return std::make_unique<TestAdConfig>();
}

} // namespace vesnor::test

#include "test_ad_config.moc"
