/*
 * Plays a second run of the client on a profile that already holds a channel list, and checks
 * which name the first channel row shows before and after the backend answers. The cache file is
 * written first, then a Shell starts on the same profile with the demo backend's answer to one
 * path delayed. A handler on frameSwapped captures the row in the first frame that has the page
 * area, and the test later waits for the live name in that row.
 */
#include "shell.h"

#include "api/api_paths.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "pages/side_bar/side_bar_controller.h"
#include "stores/catalogue_cache.h"

#include "quick_scene.h"
#include "test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using vesnor::test::findItem;

namespace {

// The first text drawn inside an item (a row's label).
QString textIn(QQuickItem* item) {
    if (!item)
        return {};
    const QString own = item->property("text").toString();
    if (!own.isEmpty())
        return own;
    // Depth first: for a row whose label sits two levels down, each branch is searched to its end
    // before the next sibling, and the first text that is not empty wins.
    for (QQuickItem* child : item->childItems()) {
        if (const QString text = textIn(child); !text.isEmpty())
            return text;
    }
    return {};
}

Channel channel(int pid, const QString& name) {
    return Channel::fromJson({{"pid", pid}, {"t_id", pid}, {"is_show_mirel", 1}, {"name", name}, {"type", "vod"}});
}

} // namespace

class TestUiLastRun : public QObject {
    Q_OBJECT

    test::TempProfile m_profile;

private slots:
    // The first frame lists what the earlier run kept while the backend is slow to answer; the live
    // list then takes its place in the same rows.
    void keptChannelsAreInTheFirstFrameUntilTheLiveListComes() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run through scripts/test.sh)");
        AppOptions options;
        options.demo = true;
        options.profile = m_profile.path();
        AppOptionsHolder::set(options);
        // Saved before the Shell exists, so the file is already in the profile when the client
        // starts.
        CatalogueCache kept(QDir(m_profile.path()).absoluteFilePath(QStringLiteral("cache/catalogue.json")));
        kept.saveChannels({channel(801, QStringLiteral("上次的频道")), channel(802, QStringLiteral("另一个频道"))});

        Shell shell;
        shell.setDemoMedia(false);
        QString error;
        QVERIFY2(shell.start(&error), qPrintable(error));
        devserver::Fault slow;
        // With the answer held back for 4000 ms, a name seen in the first frame can only come from
        // the file.
        slow.path = QStringLiteral("/Pc") + ApiPaths::indexPid;
        slow.delayMs = 4000;
        shell.demoBackend()->addFault(slow);

        QString firstFrameRow;
        bool firstFrameSeen = false;
        // Queued with this object as context, so the items are read on the test's own thread
        // whichever thread emits the signal.
        connect(shell.window(), &QQuickWindow::frameSwapped, this, [&] {
            QQuickItem* content = shell.window()->contentItem();
            // Frames without the page area do not count, and later ones must not overwrite the
            // captured text.
            if (firstFrameSeen || !findItem(content, QStringLiteral("contentPages")))
                return;
            firstFrameSeen = true;
            firstFrameRow = textIn(findItem(content, QStringLiteral("channelRow_0")));
        }, Qt::QueuedConnection);
        QVERIFY(test::await(shell.ready()));
        QTRY_VERIFY(firstFrameSeen);
        QCOMPARE(firstFrameRow, QStringLiteral("上次的频道"));
        QDir().mkpath(QStringLiteral(VESNOR_SCREENSHOT_DIR));
        QVERIFY(shell.window()->grabWindow().save(QStringLiteral(VESNOR_SCREENSHOT_DIR "/last_run_kept_channels.png")));

        const QString liveFirst = shell.demoBackend()->catalogue().channels.first().name;
        const auto row = [&] { return findItem(shell.window()->contentItem(), QStringLiteral("channelRow_0")); };
        // The limit has to exceed the 4000 ms delay with room to spare. The row is looked up again
        // at each try, and a missing one reads as empty text.
        QTRY_COMPARE_WITH_TIMEOUT(textIn(row()), liveFirst, 15000);
        QCOMPARE(SideBarController::to()->channels().size(), shell.demoBackend()->catalogue().channels.size());
        shell.shutdown();
    }
};

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestUiLastRun test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_ui_last_run.moc"
