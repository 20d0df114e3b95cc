#include "backend_device.h"
#include "test_support.h"

#include "core/detach.h"
#include "core/registry.h"
#include "pages/auth/auth_page.h"
#include "pages/root/root_ads_helper.h"
#include "services/ad_config_service.h"
#include "stores/user_store.h"
#include "utils/ad_alert.h"
#include "wiring.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <memory>

namespace vesnor::test {

namespace {

// The start-up pop-ups of the local backend's guest: a picture without countdown shown once per
// account, then one with a 5 s countdown and no cap that opens a film.
constexpr qint64 kOnceAd = 9001;
constexpr qint64 kEveryStartAd = 9002;

// Pictures are not the subject here.
class NoPictureCache final : public AdPictureCache {
public:
    QCoro::Task<> fetch(QString /*address*/) override { co_return; }
};

} // namespace

// The start-up pop-ups with the real ad configuration service, session and preference store against
// the local backend: which ads show, in which order, how each end is handled, show caps across a
// restart on the same profile, and the waits before the first pop-up.
class TestAdSurfaces : public QObject {
    Q_OBJECT

    BackendDevice m_backend;
    std::shared_ptr<RecordingUrlOpener> m_opener;
    AdConfigService* m_ads = nullptr;
    UserStore* m_user = nullptr;
    std::unique_ptr<RootAdsHelper> m_helper;

    // One start of the client on the fixture's profile: store, configuration, the ad service (its
    // start-up wait bounded by deadline), the session signed in, the pop-up and the helper.
    void startClient(std::chrono::milliseconds deadline = std::chrono::milliseconds(3000),
                     RootAdsHelper::Options helperOptions = {}) {
        m_backend.openStorage();
        m_backend.openConfig();
        AdConfigService::Options options;
        options.startupDeadline = deadline;
        m_ads = Registry::put(std::make_unique<AdConfigService>(
            options, AdConfigService::Platform{m_opener, std::make_shared<NoPictureCache>()}, nullptr));
        await(m_ads->init());
        m_user = m_backend.putUserStore();
        connectAdConfig(*m_user, *m_ads);
        BackendDevice::signInAsGuest(*m_user);
        // As after the first frame: the account as stored by an earlier start (a new guest has none:
        // its sign-up brings no profile).
        await(m_user->restoreSession());
        Registry::put(std::make_unique<AdAlert>(nullptr));
        m_helper = std::make_unique<RootAdsHelper>(*m_ads, *AdAlert::instance(), *m_user, helperOptions);
    }

    void stopClient() {
        m_helper.reset();
        QTest::qWait(50); // answers still on their way arrive before their waiters go
        Registry::clear();
        m_ads = nullptr;
        m_user = nullptr;
    }

    // Waits until the account's pop-up list has arrived (the load that follows the sign-in).
    void waitForActivityAds() {
        QTRY_VERIFY_WITH_TIMEOUT(!m_ads->activityAds().isEmpty(), 5000);
    }

    [[nodiscard]] QString accountId() const { return m_user->userInfo().id.value_or(QString()); }

    // The picture of the pop-up on screen belongs to that ad.
    [[nodiscard]] bool showing(qint64 adId) const {
        const AdAlert* alert = AdAlert::instance();
        if (!alert->isOpen())
            return false;
        for (const ActivityAd& ad : m_ads->activityAds()) {
            if (ad.id == adId)
                return alert->picture() == ad.activityPic.value_or(QString());
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_backend.start(&error), qPrintable(error));
    }

    void init() {
        m_backend.fresh();
        m_opener = std::make_shared<RecordingUrlOpener>();
    }

    void cleanup() { stopClient(); }

    // The capped ad shows on the account's first start only; the uncapped one on every start. Each
    // show is counted for the account and sent as an analytics event with its location.
    void cappedAdIsShownOncePerAccountAcrossRestarts() {
        startClient();
        waitForActivityAds();
        QSignalSpy shown(m_ads, &AdConfigService::adShown);
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTRY_VERIFY(showing(kOnceAd));
        // The new guest's account was asked for before the first pop-up, so its shows are counted.
        const QString account = accountId();
        QVERIFY(!account.isEmpty());
        QCOMPARE(AdAlert::instance()->countDownTime(), 0);
        QVERIFY(m_helper->isScheduled());
        AdAlert::instance()->close();
        QTRY_VERIFY(showing(kEveryStartAd));
        QCOMPARE(AdAlert::instance()->countDownTime(), 5);
        AdAlert::instance()->close();
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
        QVERIFY(!AdAlert::instance()->isOpen());
        QCOMPARE(m_ads->getAdShowCount(account, kOnceAd), 1);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(0), (QVariantList{QString::number(kOnceAd), QStringLiteral("2"),
                                            AdTypes::activityLocationText()}));
        QCOMPARE(shown.at(1), (QVariantList{QString::number(kEveryStartAd), QStringLiteral("4"),
                                            AdTypes::activityLocationText()}));

        // The same profile started again: the same account, the capped ad is not shown again.
        stopClient();
        startClient();
        waitForActivityAds();
        QCOMPARE(accountId(), account);
        QSignalSpy openings(AdAlert::instance(), &AdAlert::isOpenChanged);
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTRY_VERIFY(showing(kEveryStartAd));
        AdAlert::instance()->close();
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
        QCOMPARE(openings.count(), 2); // one pop-up: opened and closed
        QCOMPARE(m_ads->getAdShowCount(account, kOnceAd), 1);
        QCOMPARE(m_ads->getAdShowCount(account, kEveryStartAd), 2);
    }

    // What ending a pop-up does: the picture follows the ad's target (a web page here), "免广告"
    // asks for the invitation page, "关闭" does nothing more. The next pop-up follows either way.
    void eachEndOfAPopup_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("pagesOpened");
        QTest::addColumn<int>("invitesAsked");
        QTest::newRow("close") << "close" << 0 << 0;
        QTest::newRow("picture") << "tapPicture" << 1 << 0;
        QTest::newRow("ad-free") << "chooseAdFree" << 0 << 1;
    }
    void eachEndOfAPopup() {
        QFETCH(QString, end);
        QFETCH(int, pagesOpened);
        QFETCH(int, invitesAsked);
        startClient();
        waitForActivityAds();
        QSignalSpy invites(m_helper.get(), &RootAdsHelper::inviteRequested);
        QSignalSpy clicks(m_ads, &AdConfigService::adClicked);
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTRY_VERIFY(showing(kOnceAd));
        QVERIFY(QMetaObject::invokeMethod(AdAlert::instance(), end.toLatin1().constData()));
        QTRY_VERIFY(showing(kEveryStartAd));
        QCOMPARE(m_opener->opened.size(), pagesOpened);
        if (pagesOpened > 0) {
            QCOMPARE(m_opener->opened.first().path(), QStringLiteral("/web/ad/activity-1"));
            QCOMPARE(clicks.count(), 1);
            QCOMPARE(clicks.first().at(2).toString(), AdTypes::activityLocationText());
        }
        QCOMPARE(invites.count(), invitesAsked);
        AdAlert::instance()->close();
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
    }

    // A first load that does not come in time: no pop-ups in this run, not even once it lands.
    void noPopupsWhenTheFirstLoadComesTooLate() {
        m_backend.delay(QStringLiteral("/Ad/activityInfo"), 1500);
        RootAdsHelper::Options options;
        options.loadWait = std::chrono::milliseconds(300);
        startClient(std::chrono::milliseconds(100), options);
        QVERIFY(!m_ads->hasLoaded());
        QSignalSpy openings(AdAlert::instance(), &AdAlert::isOpenChanged);
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ads->activityAds().isEmpty(), 5000);
        QTest::qWait(200);
        QCOMPARE(openings.count(), 0);
        QVERIFY(await(m_user->getProfile()));
        QCOMPARE(m_ads->getAdShowCount(accountId(), kOnceAd), 0);
    }

    // Pop-ups wait while another dialog is open and come once it closes; a dialog that stays open
    // past the wait means no pop-ups in this run.
    void popupsWaitForAnOpenDialog_data() {
        QTest::addColumn<int>("closeAfterMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("closed in time") << 300 << true;
        QTest::newRow("stays open") << 1500 << false;
    }
    void popupsWaitForAnOpenDialog() {
        QFETCH(int, closeAfterMs);
        QFETCH(bool, shown);
        RootAdsHelper::Options options;
        options.dialogWait = std::chrono::milliseconds(800);
        startClient(std::chrono::milliseconds(3000), options);
        waitForActivityAds();
        AuthPage::instance()->show();
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTest::qWait(closeAfterMs);
        QVERIFY(!AdAlert::instance()->isOpen());
        AuthPage::instance()->close();
        if (shown) {
            QTRY_VERIFY(showing(kOnceAd));
            AdAlert::instance()->close();
            QTRY_VERIFY(showing(kEveryStartAd));
            AdAlert::instance()->close();
        }
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
        QTest::qWait(100);
        QCOMPARE(AdAlert::instance()->isOpen(), false);
        QCOMPARE(m_ads->getAdShowCount(accountId(), kOnceAd), shown ? 1 : 0);
    }

    // A second call while a run is going on adds nothing; closing the helper takes its pop-up away
    // and shows no further one.
    void reentryAndClose() {
        startClient();
        waitForActivityAds();
        detach(m_helper->scheduleShowActivityAdsOnEnter());
        QTRY_VERIFY(showing(kOnceAd));
        QSignalSpy openings(AdAlert::instance(), &AdAlert::isOpenChanged);
        await(m_helper->scheduleShowActivityAdsOnEnter()); // returns at once
        QCOMPARE(m_helper->finishedRuns(), 0);
        QVERIFY(showing(kOnceAd));

        m_helper->close();
        QVERIFY(!AdAlert::instance()->isOpen());
        QTRY_COMPARE(m_helper->finishedRuns(), 1);
        QTest::qWait(100);
        QCOMPARE(openings.count(), 1); // only the closing
        QCOMPARE(m_ads->getAdShowCount(accountId(), kEveryStartAd), 0);
    }
};

} // namespace vesnor::test

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    vesnor::test::TestAdSurfaces test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_ad_surfaces.moc"
