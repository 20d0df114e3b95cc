#include "shell.h"

#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "pages/root/root_ads_helper.h"
#include "pages/root/root_controller.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/video_engine.h"
#include "player/play_request.h"
#include "services/ad_config_service.h"
#include "stores/user_store.h"
#include "utils/ad_alert.h"

#include "quick_scene.h"
#include "startup_popups.h"
#include "test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using vesnor::test::findItem;
using vesnor::test::topmostAt;
using vesnor::test::whyNotDrawn;

// The ads a guest of the demo backend meets outside the player, in the real window: the start-up
// pop-ups (a 1200 x 800 picture without countdown, then a 600 x 900 one counting down from 5) and,
// on the player page, the 1600 x 160 banner and the first two of three side pictures.
class TestUiAds : public QObject {
    Q_OBJECT

    test::TempProfile m_profile;
    std::unique_ptr<Shell> m_shell;

    QQuickItem* item(const char* name) const {
        return findItem(m_shell->window()->contentItem(), QLatin1String(name));
    }
    // In the pop-up on screen: a closed one may linger in the tree until it is deleted.
    static QQuickItem* visibleDialog(QQuickItem* from) {
        if (from->objectName() == QLatin1String("adAlertDialog") && from->isVisible())
            return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = visibleDialog(child))
                return found;
        }
        return nullptr;
    }
    QQuickItem* popupItem(const char* name) const {
        QQuickItem* layer = item("adAlertLayer");
        if (!layer)
            return nullptr;
        QQuickItem* shown = visibleDialog(layer);
        return findItem(shown ? shown : layer, QLatin1String(name));
    }

    // Visible, inside the window, and what the viewer sees at its centre is it or a part of it.
    void verifyDrawn(QQuickItem* target) const {
        // Positioners and animations settle before the next frame; what counts is what is then drawn.
        QTRY_VERIFY2(whyNotDrawn(m_shell->window(), target).isEmpty(),
                     qPrintable(whyNotDrawn(m_shell->window(), target)));
    }

    void click(QQuickItem* target) {
        QVERIFY(target && target->isVisible());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    void screenshot(const QString& name) const {
        QDir().mkpath(QStringLiteral(VESNOR_SCREENSHOT_DIR));
        QTest::qWait(300); // let animations settle
        const QImage image = m_shell->window()->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QStringLiteral(VESNOR_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    // The dialog's size once its picture of w x h pixels has loaded, in this window.
    QSizeF loadedSize(qreal w, qreal h) const {
        const qreal ratio = m_shell->window()->devicePixelRatio();
        const QSizeF window = m_shell->window()->contentItem()->size();
        return AdAlert::dialogSize(window, QSizeF(w / ratio, h / ratio));
    }

    // Opens a title on the player page (closing the page's pop-ups) until its pre-roll is drawn.
    void openUntilThePreRoll(qint64 titleId) {
        PlayRequest request;
        request.vodId = QString::number(titleId);
        request.entrance = QStringLiteral("test");
        RootController::to()->selectVideoPlayer(request);
        VideoPlayerController* player = Registry::find<VideoPlayerController>();
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::videoPlayer));
        QVERIFY(test::closePlayerEntryPopups(m_shell->window(), player->entryAds()));
        QTRY_VERIFY_WITH_TIMEOUT(player->isAdPlaying(), 20000);
        QTRY_VERIFY(item("customAdControls"));
        verifyDrawn(item("customAdControls"));
    }

    [[nodiscard]] static bool pictureReady(QQuickItem* picture) {
        return picture && picture->property("status").toInt() == 1; // Image.Ready
    }

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run through scripts/test.sh)");
        AppOptions options;
        options.demo = true;
        options.profile = m_profile.path();
        AppOptionsHolder::set(options);
        m_shell = std::make_unique<Shell>();
        m_shell->setDemoMedia(true); // the player's pre-roll plays the demo's ad clip
        QString error;
        QVERIFY2(m_shell->start(&error), qPrintable(error));
        QVERIFY(test::await(m_shell->ready()));
        QTRY_VERIFY(m_shell->window()->isVisible());
    }

    void cleanupTestCase() {
        if (m_shell)
            m_shell->shutdown();
    }

    // The first pop-up stays until "关闭"; the second counts down and closes by itself. Each is
    // drawn above everything, sized from its picture, and a press beside it changes nothing.
    void startupPopupsShowTheirPicturesAndCountdown() {
        QTRY_VERIFY_WITH_TIMEOUT(AdAlert::instance()->isOpen(), 15000);
        QQuickItem* dialog = popupItem("adAlertDialog");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(popupItem("adAlertPicture") && popupItem("adAlertPicture")->isVisible(), 5000);
        const QSizeF landscape = loadedSize(1200, 800);
        QTRY_COMPARE(dialog->size(), landscape);
        verifyDrawn(dialog);
        verifyDrawn(popupItem("adCloseButton"));
        verifyDrawn(popupItem("adFreeButton"));
        QVERIFY(!popupItem("adCountdown")->isVisible());
        // The tool bar sits 16 from the top and 30 from the right of the dialog.
        QQuickItem* bar = popupItem("adAlertToolbar");
        const QPointF barInDialog = bar->mapToItem(dialog, QPointF(0, 0));
        QCOMPARE(barInDialog.y(), 16.0);
        QCOMPARE(dialog->width() - barInDialog.x() - bar->width(), 30.0);
        screenshot(QStringLiteral("ads_startup_popup"));

        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {}, QPoint(40, 400));
        QTest::qWait(200);
        QVERIFY(AdAlert::instance()->isOpen());
        const int first = AdAlert::instance()->generation();

        click(popupItem("adCloseButton"));
        QTRY_COMPARE(AdAlert::instance()->generation(), first + 1);
        QVERIFY(AdAlert::instance()->isOpen());
        QTRY_VERIFY(popupItem("adCountdown") && popupItem("adCountdown")->isVisible());
        QTest::qWait(100); // the tool bar's row is laid out on the next frame
        verifyDrawn(popupItem("adCountdown"));
        QCOMPARE(popupItem("adCountdown")->property("text").toString(), QStringLiteral("5s"));
        QTRY_VERIFY_WITH_TIMEOUT(popupItem("adAlertPicture") && popupItem("adAlertPicture")->isVisible(), 5000);
        QTRY_COMPARE(popupItem("adAlertDialog")->size(), loadedSize(600, 900));
        verifyDrawn(popupItem("adAlertDialog"));
        screenshot(QStringLiteral("ads_startup_countdown"));

        // Five seconds after it opened it is gone by itself, and nothing follows.
        QTRY_VERIFY_WITH_TIMEOUT(!AdAlert::instance()->isOpen(), 7000);
        QTRY_VERIFY(!item("adAlertLayer")->isVisible());
        QTRY_COMPARE(RootController::to()->adsHelper()->finishedRuns(), 1);
        QTest::qWait(300);
        QVERIFY(!AdAlert::instance()->isOpen());
    }

    // The player page: the banner under the action row and exactly two side pictures above the
    // recommendations, each with its "广告" mark.
    void playerPageShowsTheBannerAndTwoSideAds() {
        // Run alone, this test first closes the pop-ups the one above looks at.
        QVERIFY(test::closeStartupPopups(m_shell->window()));
        QVERIFY(!AdAlert::instance()->isOpen());
        QCOMPARE(AdConfigService::to()->sidePictures().size(), 2);
        QCOMPARE(AdConfigService::to()->videoSideData().size(), 3);

        const devserver::Catalogue& catalogue = m_shell->demoBackend()->catalogue();
        const auto film = std::find_if(catalogue.titles.cbegin(), catalogue.titles.cend(),
                                       [](const auto& title) { return title.typeId == devserver::Film; });
        QVERIFY(film != catalogue.titles.cend());
        PlayRequest request;
        request.vodId = QString::number(film->id);
        request.entrance = QStringLiteral("test");
        RootController::to()->selectVideoPlayer(request);
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::videoPlayer));
        QVERIFY(test::closePlayerEntryPopups(m_shell->window(), Registry::find<VideoPlayerController>()->entryAds()));

        QTRY_VERIFY_WITH_TIMEOUT(item("adBanner") && item("adBanner")->isVisible(), 10000);
        QQuickItem* banner = item("adBanner");
        QTRY_VERIFY_WITH_TIMEOUT(pictureReady(findItem(banner, QStringLiteral("adBannerPicture"))), 5000);
        QTest::qWait(400); // the pictures fade in
        QCOMPARE(banner->height(), banner->width() * 0.1);
        verifyDrawn(banner);
        QVERIFY(findItem(banner, QStringLiteral("adBannerTag"))->isVisible());
        // Under the action row and its 20 gap, full width of the main column.
        QQuickItem* operate = item("operateBar");
        const qreal operateBottom = operate->mapToScene(QPointF(0, operate->height())).y();
        QCOMPARE(banner->mapToScene(QPointF(0, 0)).y(), operateBottom + 20);
        QCOMPARE(banner->width(), operate->width());

        QQuickItem* side = item("adSide");
        QVERIFY(side && side->isVisible());
        QQuickItem* recommendations = item("recommendList");
        for (const char* name : {"adSide_0", "adSide_1"}) {
            QQuickItem* entry = findItem(side, QLatin1String(name));
            QVERIFY2(entry, name);
            QCOMPARE(entry->width(), side->width());
            QCOMPARE(entry->height(), entry->width() * 0.7);
            verifyDrawn(entry);
        }
        QVERIFY(!findItem(side, QStringLiteral("adSide_2")));
        QQuickItem* second = findItem(side, QStringLiteral("adSide_1"));
        const qreal secondBottom = second->mapToScene(QPointF(0, second->height())).y();
        if (recommendations && recommendations->isVisible())
            QCOMPARE(recommendations->mapToScene(QPointF(0, 0)).y(), secondBottom + 20);
        screenshot(QStringLiteral("ads_player_page"));
    }

    // A title with a pre-roll: the page's pop-up first, then the ad over the player with its
    // countdown and "免广告", the main video waiting under it; when the ad ends, the main video plays
    // and the ad layer is gone.
    void preRollPlaysBeforeTheMainVideo() {
        QVERIFY(test::closeStartupPopups(m_shell->window()));
        QTRY_VERIFY_WITH_TIMEOUT(m_shell->demoBackend()->isMediaReady(), 180000);
        const devserver::Catalogue& catalogue = m_shell->demoBackend()->catalogue();
        const auto series = std::find_if(catalogue.titles.cbegin(), catalogue.titles.cend(),
                                         [](const auto& title) { return title.episodes.size() >= 2; });
        QVERIFY(series != catalogue.titles.cend());
        QVERIFY(!AdConfigService::to()->playAds().preRollAd.isEmpty());
        // From another page, so the page's entry pop-ups come too.
        RootController::to()->selectDiscover();
        PlayRequest request;
        request.vodId = QString::number(series->id);
        request.entrance = QStringLiteral("test");
        RootController::to()->selectVideoPlayer(request);
        VideoPlayerController* player = Registry::find<VideoPlayerController>();
        QVERIFY(player->entryAds()->scheduled());
        QTRY_VERIFY_WITH_TIMEOUT(AdAlert::instance()->isOpen(), 10000);
        QCOMPARE(AdAlert::instance()->picture(), AdConfigService::to()->playAds().popupAd.first().adUrl.value());
        QVERIFY(test::closePlayerEntryPopups(m_shell->window(), player->entryAds()));

        QTRY_VERIFY_WITH_TIMEOUT(player->isAdPlaying(), 20000);
        QVERIFY(player->adIsVideo());
        QTRY_VERIFY_WITH_TIMEOUT(player->adEngine() && player->adEngine()->playing(), 10000);
        QVERIFY(!player->player()->playing());
        QTRY_VERIFY(item("customAdControls"));
        verifyDrawn(item("customAdControls"));
        QQuickItem* countdown = findItem(item("customAdControls"), QStringLiteral("adCountdown"));
        QVERIFY(countdown);
        verifyDrawn(countdown);
        QVERIFY(countdown->property("text").toString().endsWith(QLatin1Char('s')));
        verifyDrawn(findItem(item("customAdControls"), QStringLiteral("adFreeButton")));
        // The bar is 12 from the top and right edges of the player.
        QQuickItem* bar = findItem(item("customAdControls"), QStringLiteral("playerAdToolbar"));
        QQuickItem* layer = item("customAdControls");
        const QPointF barInLayer = bar->mapToItem(layer, QPointF(0, 0));
        QCOMPARE(barInLayer.y(), 12.0);
        QCOMPARE(layer->width() - barInLayer.x() - bar->width(), 12.0);
        // The player's shortcuts do nothing to the ad or the video under it.
        QTest::keyClick(m_shell->window(), Qt::Key_Right);
        QTest::keyClick(m_shell->window(), Qt::Key_Space);
        QTest::qWait(300);
        QVERIFY(player->isAdPlaying());
        QVERIFY(player->adEngine()->playing());
        QVERIFY(!player->player()->playing());
        screenshot(QStringLiteral("ads_player_preroll"));

        QTRY_VERIFY_WITH_TIMEOUT(!player->isAdPlaying(), 12000);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->playing() && player->player()->position() > 0.5, 15000);
        QTRY_VERIFY(!item("customAdControls"));
        verifyDrawn(item("videoPicture"));
        screenshot(QStringLiteral("ads_player_after_preroll"));
        // The keyboard is the player's again, after the pop-up and the ad: Space pauses and plays.
        QTest::keyClick(m_shell->window(), Qt::Key_Space);
        QTRY_VERIFY(!player->player()->playing());
        QVERIFY(!player->isAdPlaying()); // a pause is no resume: that comes with the next play
        QTest::keyClick(m_shell->window(), Qt::Key_Space);
        QTRY_VERIFY(player->isAdPlaying() || player->player()->playing());
    }

    // "免广告" on the pre-roll ends the ad and opens the invite page, and only that: the ad under the
    // button takes taps too (a click on it would open its own target).
    void adFreeOnThePreRollOpensTheInvitePage() {
        const devserver::Catalogue& catalogue = m_shell->demoBackend()->catalogue();
        const auto film = std::find_if(catalogue.titles.cbegin(), catalogue.titles.cend(),
                                       [](const auto& title) { return title.typeId == devserver::Film; });
        QVERIFY(film != catalogue.titles.cend());
        openUntilThePreRoll(film->id);
        if (QTest::currentTestFailed())
            return;
        VideoPlayerController* player = Registry::find<VideoPlayerController>();
        QQuickItem* adFree = nullptr;
        QTRY_VERIFY((adFree = findItem(item("customAdControls"), QStringLiteral("adFreeButton"))) != nullptr);
        verifyDrawn(adFree);
        QSignalSpy clicks(AdConfigService::to(), &AdConfigService::adClicked);
        click(adFree);
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::invite));
        QVERIFY(!player->isAdPlaying());
        QTest::qWait(300);
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::invite));
        QCOMPARE(clicks.count(), 0);
        screenshot(QStringLiteral("ads_player_ad_free"));
    }

    // A tap on the pre-roll whose target is a title ends the ad and opens that title.
    void tapOnThePreRollOpensItsTitle() {
        const devserver::Catalogue& catalogue = m_shell->demoBackend()->catalogue();
        const PlayAd preRoll = AdConfigService::to()->playAds().preRollAd.first();
        QCOMPARE(preRoll.jumpType, JumpType::vod);
        const auto other = std::find_if(catalogue.titles.cbegin(), catalogue.titles.cend(), [&](const auto& title) {
            return title.id != preRoll.ztId && !title.episodes.isEmpty();
        });
        QVERIFY(other != catalogue.titles.cend());
        openUntilThePreRoll(other->id);
        if (QTest::currentTestFailed())
            return;
        VideoPlayerController* player = Registry::find<VideoPlayerController>();
        QSignalSpy clicks(AdConfigService::to(), &AdConfigService::adClicked);
        QQuickItem* layer = item("customAdControls");
        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {},
                          layer->mapToScene(QPointF(layer->width() / 2, layer->height() / 2)).toPoint());
        QTRY_COMPARE(clicks.count(), 1);
        QTRY_COMPARE(player->vodId(), QString::number(preRoll.ztId));
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::videoPlayer));
        // The title it opened gets its own pre-roll decision, then plays.
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->playing() || player->isAdPlaying(), 20000);
    }
};

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestUiAds test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_ads.moc"
