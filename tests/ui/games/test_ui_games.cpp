#include "shell.h"

#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/dev_server.h"
#include "fake_platform.h"
#include "pages/game_guide/game_guide_controller.h"
#include "pages/one_game/one_game_controller.h"
#include "pages/root/root_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "services/web_view_service.h"

#include "quick_scene.h"
#include "startup_popups.h"
#include "test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using vesnor::test::findItem;
using vesnor::test::whyNotDrawn;

// The demo backend's game channels in the real window: "游戏" opens its guide picture, whose click
// hands the game page to the (faked) system browser; "小游戏" picks the quickest of its addresses and
// shows that game in the web view, which is muted and frozen while another page is shown.
class TestUiGames : public QObject {
    Q_OBJECT

    test::TempProfile m_profile;
    std::unique_ptr<Shell> m_shell;
    std::shared_ptr<test::RecordingUrlOpener> m_browser = std::make_shared<test::RecordingUrlOpener>();

    QQuickItem* item(const char* name) const { return findItem(m_shell->window()->contentItem(), QLatin1String(name)); }

    void verifyDrawn(QQuickItem* target) const {
        QTRY_VERIFY2(whyNotDrawn(m_shell->window(), target).isEmpty(), qPrintable(whyNotDrawn(m_shell->window(), target)));
    }

    static QPoint centreOf(QQuickItem* target) {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // The side bar's row of the channel of that type.
    QQuickItem* channelRow(const QString& type) const {
        const auto& channels = SideBarController::to()->channels();
        for (qsizetype i = 0; i < channels.size(); ++i) {
            if (channels.at(i).type == type)
                return item(qPrintable(QStringLiteral("channelRow_%1").arg(i)));
        }
        return nullptr;
    }

    void clickRow(const QString& type) {
        QQuickItem* row = channelRow(type);
        QVERIFY2(row, qPrintable(type));
        verifyDrawn(row);
        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {}, centreOf(row));
    }

    void screenshot(const QString& name) const {
        QDir().mkpath(QStringLiteral(VESNOR_SCREENSHOT_DIR));
        QTest::qWait(300);
        const QImage image = m_shell->window()->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QStringLiteral(VESNOR_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

public:
    // The web view shares its pictures with the window through a context made with the application.
    static void initMain() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
        m_shell->setDemoMedia(false);
        QString error;
        QVERIFY2(m_shell->start(&error), qPrintable(error));
        QVERIFY(test::await(m_shell->ready()));
        QTRY_VERIFY(m_shell->window()->isVisible());
        QVERIFY(test::closeStartupPopups(m_shell->window()));
        GameGuideController::to()->setUrlOpener(m_browser);
        OneGameController::to()->setUrlOpener(m_browser);
        QTRY_VERIFY_WITH_TIMEOUT(channelRow(QStringLiteral("game")), 15000);
    }

    void cleanupTestCase() {
        if (m_shell)
            m_shell->shutdown();
    }

    // The guide picture fills the page's width at its own proportions; a double click on it opens
    // the game page in the browser once.
    void gameChannelShowsItsGuide() {
        clickRow(QStringLiteral("game"));
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::game));
        QQuickItem* image = item("gameGuideImage");
        QVERIFY(image);
        QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() == 1, 10000); // Image.Ready
        QVERIFY(image->property("source").toString().endsWith(QLatin1String("/pic/guide/1.jpg")));
        QQuickItem* picture = item("gameGuidePicture");
        QCOMPARE(picture->width(), item("game_guide")->width());
        QCOMPARE(picture->height(), qRound(picture->width() * 1000 / 1600.0));
        verifyDrawn(picture);
        QVERIFY(!item("gameGuideProgress")->isVisible());
        screenshot(QStringLiteral("games_guide"));

        QTest::mouseDClick(m_shell->window(), Qt::LeftButton, {}, centreOf(picture));
        QTRY_COMPARE(m_browser->opened.size(), 1);
        QVERIFY(m_browser->opened.first().toString().endsWith(QLatin1String("/web/game/guide")));
        QVERIFY(item("gameGuideProgress")->isVisible());
        QTest::qWait(300);
        QCOMPARE(m_browser->opened.size(), 1);
    }

    // The quickest candidate of the demo's single-game channel (one never answers, one refuses
    // HEAD, one is slow) is the game shown, drawn by the web view.
    void singleGameShowsTheQuickestAddressInTheWebView() {
        if (!WebViewService::to()->runtimeAvailable())
            QSKIP("Qt WebEngine is not installed here");
        clickRow(QStringLiteral("oneGame"));
        QTRY_COMPARE_WITH_TIMEOUT(RootController::to()->currentIndex(), int(RootPageIndex::oneGame), 10000);
        QVERIFY(OneGameController::to()->url().endsWith(QLatin1String("/web/game/one-a")));
        QTRY_VERIFY_WITH_TIMEOUT(item("oneGameWebView"), 10000);
        QQuickItem* view = item("oneGameWebView");
        QTRY_COMPARE_WITH_TIMEOUT(view->property("loadProgress").toInt(), 100, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QStringLiteral("泡泡小游戏"), 10000);
        verifyDrawn(view);
        QVERIFY(!item("oneGameMessage")->isVisible());
        QTRY_VERIFY(!item("oneGameProgress")->isVisible());
        QVERIFY(!view->property("audioMuted").toBool());
        QTest::qWait(1500); // the game's first bubbles rise
        screenshot(QStringLiteral("games_one_game"));
    }

    // Another page shown: the game is muted and frozen; shown again, it runs and plays sound.
    void hiddenGameIsMutedAndFrozen() {
        QQuickItem* view = item("oneGameWebView");
        if (!view)
            QSKIP("no web view here");
        QQuickItem* discover = item("discoverRow");
        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {}, centreOf(discover));
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::discover));
        QTRY_VERIFY(view->property("audioMuted").toBool());
        QTRY_COMPARE(view->property("lifecycleState").toInt(), 1); // Frozen
        clickRow(QStringLiteral("oneGame"));
        QTRY_COMPARE(RootController::to()->currentIndex(), int(RootPageIndex::oneGame));
        QTRY_COMPARE(view->property("lifecycleState").toInt(), 0); // Active
        QVERIFY(!view->property("audioMuted").toBool());
        verifyDrawn(view);
    }

    // An address that is not a web page (a local file here) is not shown: the page says why.
    void localFileIsNotShown() {
        RootController::to()->selectOneGame(QVariant::fromValue(WebCode{QStringLiteral("file:///etc/hostname"), {}}));
        QQuickItem* message = item("oneGameMessage");
        QVERIFY(message);
        QTRY_COMPARE(message->property("text").toString(), QStringLiteral("链接无效"));
        verifyDrawn(message);
        QVERIFY(!item("oneGameWebLoader")->isVisible());
        screenshot(QStringLiteral("games_invalid_address"));
    }
};

int main(int argc, char** argv) {
    TestUiGames::initMain();
    QGuiApplication app(argc, argv);
    TestUiGames test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_games.moc"
