/*
 * Drives one running client through its settings tab and about page, by mouse clicks in the real
 * window, with the demo backend answering. initTestCase starts the single Shell that the tests
 * share, with a temporary profile, a temporary download folder and an installer that only records
 * what it is given. The tests run in the order they are declared and leave their state behind: the
 * settings test binds a phone to the account and puts the window's width back. Most checks wait
 * for a condition, since pages, stores and dialogs change asynchronously, and verifyDrawn looks at
 * what is really visible on screen.
 */
#include "shell.h"

#include "build_config.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/dev_server.h"
#include "pages/account/account_controller.h"
#include "pages/root/root_controller.h"
#include "platform/package_installer.h"
#include "services/update_dialogs.h"
#include "services/version_check_service.h"
#include "stores/download_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include "quick_scene.h"
#include "startup_popups.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using vesnor::test::findItem;
using vesnor::test::topmostAt;
using vesnor::test::whyNotDrawn;

namespace {

// Takes the verified package instead of the desktop's installer.
class RecordingInstaller final : public PackageInstaller {
public:
    // The name ends up as the last part of the path that the about page test expects in opened.
    QString packageFileName() const override { return QStringLiteral("vesnor-update.deb"); }
    QString checkPlatformSignature(const QString&) override { return {}; }
    // Reports success without launching anything, so the download dialog reaches its final state
    // while the path stays available for comparison.
    Opened open(const QString& filePath) override {
        opened << filePath;
        return {true, {}};
    }
    // The client has to outlive the hand-over: the test still reads the dialog's closing text and
    // clicks its button.
    bool quitsAfterOpening() const override { return false; }
    QStringList opened;
};

} // namespace

// A phone user's settings tab, the about page with its version check, and an update fetched from the
// demo backend through the two update dialogs, in the real window.
class TestUiSettings : public QObject {
    Q_OBJECT

    test::TempProfile m_profile;
    QTemporaryDir m_downloads;
    // Shared with the Shell, so the test can still read opened after handing the installer over.
    std::shared_ptr<RecordingInstaller> m_installer = std::make_shared<RecordingInstaller>();
    // Declared last and so destroyed first, while the installer and both temporary folders still
    // exist. It stays null when initTestCase skips.
    std::unique_ptr<Shell> m_shell;

    // Looked up afresh at each call, so a waiting check also finds an item that is created later.
    // The result can be null, which is why callers test it before use.
    QQuickItem* item(const char* name) const {
        return findItem(m_shell->window()->contentItem(), QLatin1String(name));
    }

    // Visible, inside the window, and what the viewer sees at its centre is it or a part of it.
    void verifyDrawn(QQuickItem* target) const {
        // Positioners and animations settle before the next frame; what counts is what is then drawn.
        QTRY_VERIFY2(whyNotDrawn(m_shell->window(), target).isEmpty(),
                     qPrintable(whyNotDrawn(m_shell->window(), target)));
    }

    // Scene coordinates serve as window coordinates for the simulated mouse; a 40 x 20 item at
    // (100, 50) gives (120, 60).
    QPoint centreOf(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // A failed check in here returns from this helper only: the failure is recorded, and the
    // calling test goes on to its next line.
    void click(const char* name) {
        auto* target = item(name);
        QVERIFY2(target && target->isVisible(), name);
        QTest::mouseClick(m_shell->window(), Qt::LeftButton, {}, centreOf(target));
    }

    void screenshot(const QString& name) const {
        QDir().mkpath(QStringLiteral(VESNOR_SCREENSHOT_DIR));
        QTest::qWait(300); // let animations settle
        const QImage image = m_shell->window()->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QStringLiteral(VESNOR_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    // A missing item reads as an empty string, so a comparison with the expected text fails
    // instead of dereferencing null.
    QString textOf(const char* name) const {
        auto* target = item(name);
        return target ? target->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run through scripts/test.sh)");
        AppOptions options;
        options.demo = true;
        options.profile = m_profile.path();
        // The options must be in place before the Shell is constructed, and the setters below come
        // before start().
        AppOptionsHolder::set(options);
        m_shell = std::make_unique<Shell>();
        m_shell->setDemoMedia(false);
        m_shell->setPackageInstaller(m_installer);
        QString error;
        QVERIFY2(m_shell->start(&error), qPrintable(error));
        QVERIFY(test::await(m_shell->ready()));
        QTRY_VERIFY(m_shell->window()->isVisible());
        QTRY_VERIFY(!UserStore::to()->token().isEmpty());
        // Pop-ups left open would lie over the pages, and verifyDrawn accepts an item only if it
        // is what the viewer sees at its centre.
        QVERIFY(test::closeStartupPopups(m_shell->window()));
        // The demo backend offers the client's own version: nothing at the first frame.
        QTest::qWait(300);
        QVERIFY(!UpdateInfoAlert::to()->isOpen());
        // Packages go to a folder of the test's, not the machine's download folder.
        test::await(DownloadStore::to()->setDownloadPath(m_downloads.path()));
    }

    void cleanupTestCase() {
        // Also runs after a skipped initTestCase, when there is no Shell to shut down.
        if (m_shell)
            m_shell->shutdown();
    }

    void settingsTabShowsBothSwitches() {
        // The settings tab needs a phone user.
        RootController::to()->selectAccount();
        // The id is optional and arrives with the backend's answer, so it is awaited before it is
        // dereferenced.
        QTRY_VERIFY(UserStore::to()->userInfo().id.has_value());
        const qint64 account = UserStore::to()->userInfo().id->toLongLong();
        // This changes the account on the backend only; the client learns of it through the reload
        // that follows, after which isUser() turns true.
        QVERIFY(m_shell->demoBackend()->bindPhone(account, QStringLiteral("+86"), QStringLiteral("13800138000")));
        UserStore::to()->reloadUserInfo();
        QTRY_VERIFY(UserStore::to()->isUser());

        RootController::to()->selectAccount();
        QTRY_VERIFY(item("accountTab4") && item("accountTab4")->isVisible());
        click("accountTab4");
        QTRY_COMPARE(AccountController::to()->currentTab(), int(AccountTab::settings));
        QTRY_VERIFY(item("settingPage") && item("settingPage")->isVisible());
        verifyDrawn(item("settingTitle"));
        verifyDrawn(item("autoSkipSwitch"));
        verifyDrawn(item("autoPlayNextSwitch"));
        verifyDrawn(item("downloadPathText"));
        // The folder is the one initTestCase set, so this also shows that the page reads the path
        // from the store.
        QCOMPARE(textOf("downloadPathText"), m_downloads.path());

        // The switches show the stored preferences; a click moves one at once and keeps the other.
        auto* store = UserConfigStore::to();
        QTRY_COMPARE(item("autoSkipSwitch")->property("checked").toBool(), store->autoSkip());
        QCOMPARE(item("autoPlayNextSwitch")->property("checked").toBool(), store->autoPlayNext());
        // The starting values are remembered rather than assumed. With true and false at the
        // start, the two clicks must end at false and true; a second click that wrote back an old
        // copy of the first preference would be caught.
        const bool skipBefore = store->autoSkip();
        const bool nextBefore = store->autoPlayNext();
        click("autoSkipSwitch");
        click("autoPlayNextSwitch");
        QTRY_COMPARE(store->autoSkip(), !skipBefore);
        QTRY_COMPARE(store->autoPlayNext(), !nextBefore);
        QTRY_COMPARE(item("autoSkipSwitch")->property("checked").toBool(), !skipBefore);
        QCOMPARE(item("autoPlayNextSwitch")->property("checked").toBool(), !nextBefore);

        // Wide: side by side; narrow: one above the other.
        auto* skipRow = item("autoSkipRow");
        auto* nextRow = item("autoPlayNextRow");
        // Equal heights in the scene mean one line. After the resize below, the second row must
        // lie lower and both must share the same left edge.
        QCOMPARE(skipRow->mapToScene({0, 0}).y(), nextRow->mapToScene({0, 0}).y());
        screenshot(QStringLiteral("settings_page"));
        const QSize wide = m_shell->window()->size();
        // Only the width changes, so the new arrangement is due to the width alone.
        m_shell->window()->resize(760, wide.height());
        QTRY_VERIFY(nextRow->mapToScene({0, 0}).y() > skipRow->mapToScene({0, 0}).y());
        QCOMPARE(skipRow->mapToScene({0, 0}).x(), nextRow->mapToScene({0, 0}).x());
        // The label's name is the switch's plus "Label", as in "autoSkipSwitchLabel". Its right
        // edge must lie left of the switch's left edge.
        for (const char* name : {"autoSkipSwitch", "autoPlayNextSwitch"}) {
            // Each switch beside its label, not over it.
            auto* label = item(QByteArray(name).append("Label").constData());
            verifyDrawn(label);
            verifyDrawn(item(name));
            QVERIFY(label->mapToScene({label->width(), 0}).x() < item(name)->mapToScene({0, 0}).x());
        }
        screenshot(QStringLiteral("settings_page_narrow"));
        // The next test uses the same window, so the width is restored and the rows are awaited on
        // one line again.
        m_shell->window()->resize(wide);
        QTRY_COMPARE(skipRow->mapToScene({0, 0}).y(), nextRow->mapToScene({0, 0}).y());
    }

    void aboutPageChecksForUpdates() {
        RootController::to()->selectAbout();
        QTRY_VERIFY(item("aboutContent") && item("aboutContent")->isVisible());
        for (const char* name : {"aboutTitle", "aboutLogo", "aboutVersionTitle", "aboutVersionContent",
                                 "aboutBusinessTitle", "aboutBusinessContent", "aboutContactTitle",
                                 "aboutContactContent", "aboutInvestmentTitle", "aboutInvestmentContent"})
            verifyDrawn(item(name));
        QCOMPARE(textOf("aboutVersionTitle"), QStringLiteral("V1.0.0.0"));
        QCOMPARE(textOf("aboutVersionContent"),
                 QStringLiteral("UID账号: ") + UserStore::to()->userInfo().id.value_or(QString()));
        QCOMPARE(textOf("aboutBusinessContent"), QString::fromUtf8(build::kBusinessEmail));
        QCOMPARE(textOf("aboutContactContent"), QString::fromUtf8(build::kContactEmail));
        QCOMPARE(textOf("aboutInvestmentContent"), QStringLiteral("感谢支持！"));
        screenshot(QStringLiteral("about_page"));

        // Nothing newer: the message says so.
        QTRY_VERIFY(!VersionCheckService::to()->isChecking());
        click("aboutVersionTitle");
        QTRY_COMPARE(LoadingState::instance()->text(), QStringLiteral("目前为最新版本"));
        // Full opacity marks the end of the fade-in; only then is the bubble checked and
        // photographed.
        QTRY_VERIFY(item("loadingBubble") && item("loadingBubble")->isVisible() &&
                    item("loadingBubble")->opacity() == 1);
        verifyDrawn(item("loadingBubble"));
        screenshot(QStringLiteral("about_latest_version"));
        // The message goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!item("loadingBubble")->isVisible() || item("loadingBubble")->opacity() == 0, 8000);

        // A newer release: the update dialog over the page.
        m_shell->demoBackend()->setRelease(QStringLiteral("9.9.9"));
        // The same click as before now finds 9.9.9 on the backend instead of the client's own
        // version, and leads to the dialog rather than the message.
        click("aboutVersionTitle");
        QTRY_VERIFY(UpdateInfoAlert::to()->isOpen());
        QTRY_VERIFY(item("updateInfoDialog") && item("updateInfoDialog")->isVisible());
        verifyDrawn(item("updateInfoDialog"));
        verifyDrawn(item("updateNowButton"));
        verifyDrawn(item("updateCancelButton"));
        QCOMPARE(textOf("updateInfoVersion"), QStringLiteral("9.9.9"));
        screenshot(QStringLiteral("update_dialog"));

        // "立即更新": the download dialog's bar fills up on the backend's package, which is checked
        // and handed over.
        click("updateNowButton");
        QTRY_VERIFY(item("updateDownloadDialog") && item("updateDownloadDialog")->isVisible());
        // The first dialog has to give way to the second, not stay open beneath it.
        QVERIFY(!item("updateInfoDialog")->isVisible());
        verifyDrawn(item("updateDownloadDialog"));
        // The end of the work says nothing about its outcome, so success is checked separately on
        // the next line.
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateDownloadAlert::to()->working(), 15000);
        QVERIFY(UpdateDownloadAlert::to()->succeeded());
        auto* bar = item("updateProgressBar");
        auto* track = item("updateProgressTrack");
        // The bar is full when it is as wide as its track. The width is awaited because the drawn
        // bar may trail the finished download.
        QTRY_COMPARE(bar->width(), track->width());
        verifyDrawn(bar);
        // Comparing the whole list also proves that the package was handed over exactly once.
        QCOMPARE(m_installer->opened,
                 QStringList{QDir(m_downloads.path()).filePath(QStringLiteral("vesnor-update/vesnor-update.deb"))});
        QCOMPARE(textOf("updateDownloadStatus"), QStringLiteral("安装包已交给系统安装程序，请在安装程序中完成更新"));
        verifyDrawn(item("updateDownloadButton"));
        QCOMPARE(textOf("updateDownloadButtonText"), QStringLiteral("关闭"));
        screenshot(QStringLiteral("update_download_done"));

        // The button now closes the dialog, as its text says; the title being drawn again shows
        // that nothing is left covering the page.
        click("updateDownloadButton");
        QTRY_VERIFY(!UpdateDownloadAlert::to()->isOpen());
        QTRY_VERIFY(!item("updateDownloadDialog")->isVisible());
        verifyDrawn(item("aboutVersionTitle"));
    }
};

int main(int argc, char** argv) {
    // The graphics API has to be chosen before the first QQuickWindow is created, which happens
    // when the Shell starts inside qExec.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestUiSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_settings.moc"
