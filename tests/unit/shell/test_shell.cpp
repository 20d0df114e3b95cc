/*
 * Drives the root page controller, window sizing rules, fullscreen service, route list and tool
 * bar, and, where a client path is compiled in, the real program as a child process. Each test
 * starts with a fresh RootController, which init() hands to the Registry and borrows through
 * m_root; cleanup() empties the registry again, so visits do not leak between tests. What the
 * controller asks of a player page is recorded in the shared m_calls list, so tests can compare
 * the exact order of calls next to the resulting history. A function ending in _data supplies the
 * rows for the test of the same name.
 */
#include "core/app_pages.h"
#include "core/registry.h"
#include "pages/root/root_controller.h"
#include "pages/tool_bar/tool_bar_controller.h"
#include "platform/window_rule.h"

#include "services/fullscreen_service.h"

#include "fake_platform.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>

#include <map>

using namespace vesnor;

using Page = RootPageIndex::Value;

namespace {

// Drops the arguments of each visit, so that a test can compare the order of pages in the whole
// history with a single list.
QList<Page> pagesOf(const RootController& root) {
    QList<Page> pages;
    for (const auto& visit : root.visits())
        pages << visit.pageIndex;
    return pages;
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

    RootController* m_root = nullptr;
    // Filled by every installed RecordingPlayer in call order, with entries such as
    // "video.init:A", "video.ads" and "video.reset".
    QStringList m_calls;

    // A player page that records what the root frame asks of it.
    struct RecordingPlayer : ContentPage {
        // The overrides dereference calls and playing without a check, so installPlayerHooks()
        // sets both before the root gets to know the page.
        QStringList* calls = nullptr;
        QString name;
        // Points at a local of the running test, which can therefore flip the playing state after
        // the page has been installed.
        bool* playing = nullptr;
        void enterPage(const QVariant& args) override { *calls << name + ".init:" + args.toString(); }
        void leavePage() override { *calls << name + ".reset"; }
        [[nodiscard]] bool isPlayingVideo() const override { return *playing; }
        void enteredFromElsewhere() override { *calls << name + ".ads"; }
    };
    // The root keeps raw pointers to these players. A std::map does not move its elements when
    // another one is inserted, so pointers handed out earlier stay valid.
    std::map<Page, RecordingPlayer> m_players;

    // Creates the player for the page on first use and registers it with the root. A page other
    // than videoPlayer records its calls under the name "short".
    void installPlayerHooks(Page page, bool* playing) {
        RecordingPlayer& player = m_players[page];
        player.calls = &m_calls;
        player.name = page == RootPageIndex::videoPlayer ? QStringLiteral("video") : QStringLiteral("short");
        player.playing = playing;
        m_root->setPage(page, &player);
    }

private Q_SLOTS:
    void init() {
        m_calls.clear();
        // The registry owns the controller; m_root is a borrowed pointer that is good until
        // cleanup() clears the registry.
        m_root = Registry::put(std::make_unique<RootController>(nullptr));
    }
    void cleanup() {
        // The controller goes first because it still points at the players that the next line
        // destroys.
        Registry::clear();
        m_players.clear();
    }

    // The expected sizes fit one rule: a display up to 1400 wide is filled completely, and a wider
    // one gets 80% of each side, capped at 1400 by 1080. For 1920x1080 that is 1536x864, with the
    // width then cut to 1400.
    void windowSize_data() {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("window");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1400, 864);
        // Both caps apply here: 80% would be 2048x1152.
        QTest::newRow("2560x1440") << QSize(2560, 1440) << QSize(1400, 1080);
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1366, 768);
        QTest::newRow("exactly 1400") << QSize(1400, 1050) << QSize(1400, 1050);
        // Neither cap is reached: 1600 * 0.8 = 1280 and 900 * 0.8 = 720.
        QTest::newRow("1600x900") << QSize(1600, 900) << QSize(1280, 720);
    }
    void windowSize() {
        QFETCH(QSize, display);
        // QTEST compares the result with the named column of the current row, so the expected
        // value needs no QFETCH.
        QTEST(WindowRule::sizeFor(display), "window");
    }

    // With the displays set up in displayChoice(), the first covers x 0 to 1919 and y 0 to 1079,
    // and the second covers x 1920 to 4479 and y 0 to 1439.
    void displayChoice_data() {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("display");
        QTest::newRow("on the first") << QPoint(100, 100) << 0;
        QTest::newRow("on the second") << QPoint(2000, 300) << 1;
        QTest::newRow("left edge of the second is inclusive") << QPoint(1920, 0) << 1;
        // y = 1440 is one past the last row of the second display, so the point lies on neither
        // display and the choice falls back to index 0.
        QTest::newRow("bottom edge is exclusive") << QPoint(2000, 1440) << 0;
        QTest::newRow("outside every display") << QPoint(-500, -500) << 0;
    }
    void displayChoice() {
        QFETCH(QPoint, position);
        const QList<WindowRule::Display> displays{{{0, 0}, {1920, 1080}}, {{1920, 0}, {2560, 1440}}};
        QTEST(WindowRule::chooseDisplay(displays, position), "display");
        // The fallback to the first display needs a display to exist; an empty list gives -1 for
        // every position in the table.
        QCOMPARE(WindowRule::chooseDisplay({}, position), -1);
    }

    // The start page counts as a visit although nothing was selected, so the history is one entry
    // long from the start.
    void startsOnDiscoverWithNoHistory() {
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::discover));
        QCOMPARE(pagesOf(*m_root), QList<Page>{RootPageIndex::discover});
        QVERIFY(!m_root->canPrevious());
        QVERIFY(!m_root->canNext());
    }

    // Walks discover, category, player, then back twice and forward once. That leaves the position
    // on category with the player visit still ahead, which is the state needed to see a new
    // selection cut off the forward part.
    void backForwardAndDroppedForwardHistory() {
        bool playing = false;
        installPlayerHooks(RootPageIndex::videoPlayer, &playing);
        QSignalSpy history(m_root, &RootController::historyChanged);
        m_root->selectCategory();
        m_root->selectVideoPlayer(QStringLiteral("A"));
        m_root->onPrevious();
        m_root->onPrevious();
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::discover));
        QVERIFY(!m_root->canPrevious());
        m_root->onNext();
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::category));
        QVERIFY(m_root->canNext());
        // Selecting from the middle of the history replaces everything ahead: the player visit is
        // dropped and rank becomes the last entry.
        m_root->selectRank();
        QCOMPARE(pagesOf(*m_root), (QList<Page>{RootPageIndex::discover, RootPageIndex::category, RootPageIndex::rank}));
        QVERIFY(!m_root->canNext());
        // Six navigation steps ran above. Asking for at least five leaves open exactly how many
        // signals each step emits.
        QVERIFY(history.size() >= 5);
        // Leaving the player (back) reset it; re-opening it through back/forward passed its argument.
        QCOMPARE(m_calls, (QStringList{"video.init:A", "video.ads", "video.reset"}));
    }

    // The player hears of the channel being browsed (for its viewing events); the visit keeps the
    // caller's keys only.
    void playerIsToldTheBrowsedChannel() {
        // Keeps the arguments of the latest entry only, so each check below sees what the most
        // recent navigation passed.
        struct Player : ContentPage {
            QVariantMap entered;
            void enterPage(const QVariant& args) override { entered = args.toMap(); }
        } player;
        m_root->setPage(RootPageIndex::videoPlayer, &player);
        Channel channel;
        channel.name = QStringLiteral("电影");
        m_root->setBrowsingChannel(channel);
        PlayRequest request;
        request.vodId = QStringLiteral("7");
        request.name = QStringLiteral("片");
        request.entrance = QStringLiteral("频道页");
        m_root->selectVideoPlayer(request);
        QCOMPARE(player.entered.value("channel").toString(), QStringLiteral("电影"));
        QCOMPARE(PlayRequest::fromArgs(player.entered)->channel, QStringLiteral("电影"));
        QCOMPARE(m_root->visits().constLast().args.toMap(),
                 (QVariantMap{{"id", "7"}, {"name", "片"}, {"entrance", "频道页"}}));
        // Going back re-enters the player from its stored visit, this time with no browsed
        // channel. Had the channel been saved in the visit, the old name would come back here
        // instead of an empty string.
        m_root->setBrowsingChannel(std::nullopt);
        m_root->selectDiscover();
        m_root->onPrevious();
        QCOMPARE(player.entered.value("channel").toString(), QString());
        // The local player dies when this function returns, before cleanup() destroys the
        // controller, so the root has to let go of the pointer first.
        m_root->setPage(RootPageIndex::videoPlayer, nullptr);
    }

    // Opening B while the player shows A keeps a single player visit, so one step back leads to
    // category and not to A.
    void secondVideoAddsNoVisit() {
        bool playing = false;
        installPlayerHooks(RootPageIndex::videoPlayer, &playing);
        m_root->selectCategory();
        m_root->selectVideoPlayer(QStringLiteral("A"));
        m_root->selectVideoPlayer(QStringLiteral("B"));
        QCOMPARE(pagesOf(*m_root), (QList<Page>{RootPageIndex::discover, RootPageIndex::category, RootPageIndex::videoPlayer}));
        // The same page again re-runs its step but neither resets nor starts the entry ads again.
        QCOMPARE(m_calls, (QStringList{"video.init:A", "video.ads", "video.init:B"}));
        m_root->onPrevious();
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::category));
        QCOMPARE(m_calls.last(), QStringLiteral("video.reset"));
    }

    // Covers both ways out of picture in picture: restoring returns to the player page, while
    // closing from another page stops the player. The floating state is what keeps
    // selectCategory() from resetting the player, as it does in the other tests.
    void pictureInPictureKeepsThePlayerWhenLeaving() {
        bool playing = false;
        installPlayerHooks(RootPageIndex::videoPlayer, &playing);
        m_root->selectVideoPlayer(QStringLiteral("A"));
        m_root->startPictureInPicture(PipSource::videoPlayer); // paused: a toast, nothing floats
        QVERIFY(!m_root->pipMode());
        playing = true;
        m_root->startPictureInPicture(PipSource::videoPlayer);
        QVERIFY(m_root->pipMode());
        QCOMPARE(m_root->pipPosition(), QPointF(20, 20));
        m_root->selectCategory();
        QVERIFY(!m_calls.contains("video.reset"));
        m_root->restoreFromPictureInPicture();
        QVERIFY(!m_root->pipMode());
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::videoPlayer));

        m_root->startPictureInPicture(PipSource::videoPlayer);
        m_root->selectCategory();
        m_root->closePictureInPicture(); // not on the player page: the player stops
        QCOMPARE(m_calls.last(), QStringLiteral("video.reset"));
        QCOMPARE(m_root->pipSource(), int(PipSource::none));
    }

    // Video fullscreen rides on window fullscreen and always leaves it again.
    void videoFullscreen_data() {
        QTest::addColumn<bool>("windowFullscreenBefore");
        QTest::addColumn<int>("windowCallsOnEnter");
        QTest::newRow("from a normal window") << false << 1;
        QTest::newRow("from window fullscreen: not toggled") << true << 0;
    }
    void videoFullscreen() {
        QFETCH(bool, windowFullscreenBefore);
        QFETCH(int, windowCallsOnEnter);
        auto window = std::make_shared<test::FakeWindowManager>();
        // Set before the service is created, so that the service meets a window already in the
        // state the row asks for.
        window->fullscreen = windowFullscreenBefore;
        auto* service = Registry::put(std::make_unique<FullscreenService>(window));
        test::await(service->init());
        int focusRestored = 0;
        service->setFocusRestoreCallback([&focusRestored] { ++focusRestored; });
        QObject view;
        QObject otherView;

        service->toggleVideoFullscreen(&view);
        QVERIFY(service->isVideoFullscreen());
        QVERIFY(service->isFullscreen());
        QCOMPARE(service->videoView(), &view);
        QCOMPARE(window->fullscreenCalls, windowCallsOnEnter);
        service->enterVideoFullscreen(&otherView); // one presentation at a time
        QCOMPARE(service->videoView(), &view);

        // Leaving ends window fullscreen too, also in the row where the window was fullscreen
        // beforehand; the earlier state is not restored.
        service->exitVideoFullscreen(&view);
        QVERIFY(!service->isVideoFullscreen());
        QVERIFY(!window->fullscreen);
        QVERIFY(!service->isFullscreen());
        QCOMPARE(focusRestored, 0);
        QTRY_COMPARE(focusRestored, 1); // after the next turn of the event loop

        // A view that has gone away is not presented.
        auto gone = std::make_unique<QObject>();
        // A QPointer turns null when its object is destroyed, so stale.data() below passes a null
        // view rather than a dangling one.
        QPointer<QObject> stale(gone.get());
        gone.reset();
        service->enterVideoFullscreen(stale.data());
        QVERIFY(!service->isVideoFullscreen());
    }

    // The visits are discover, account, category, account, with the position on index 3. Removing
    // both account visits leaves two entries and moves the position to index 1, while the account
    // page stays on screen without a visit of its own.
    void clearAccountHistory() {
        m_root->selectAccount();
        m_root->selectCategory();
        m_root->selectAccount();
        QCOMPARE(m_root->historyPosition(), 3);
        m_root->clearAccountHistory();
        QCOMPARE(pagesOf(*m_root), (QList<Page>{RootPageIndex::discover, RootPageIndex::category}));
        QCOMPARE(m_root->historyPosition(), 1);
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::account)); // the page shown stays
        QVERIFY(m_root->canPrevious());
        QVERIFY(!m_root->canNext());
    }

    void aboutTwiceDoesNothing() {
        int aboutSteps = 0;
        connect(m_root, &RootController::currentIndexChanged, this, [&] { ++aboutSteps; });
        m_root->selectAbout();
        m_root->selectAbout();
        QCOMPARE(aboutSteps, 1);
        // The start page and one about visit; the second selection added nothing.
        QCOMPARE(m_root->visits().size(), 2);
    }

    // The route history is static state shared by the whole process. It is reset at the start as
    // well as at the end, because a failing check returns early and skips the last reset.
    void routeList() {
        AppPages::resetHistory();
        RouteObservers::didPush(AppPages::root);
        RouteObservers::didPush(QString()); // a dialog without a name
        RouteObservers::didPush(QStringLiteral("/x"));
        QCOMPARE(AppPages::history(), (QStringList{"/root", "/x"}));
        // Closing the unnamed dialog must not take "/x" off the list: its push was not recorded,
        // so its pop has nothing to undo.
        RouteObservers::didPop(QString());
        RouteObservers::didPop(QStringLiteral("/x"));
        QCOMPARE(AppPages::history(), QStringList{"/root"});
        // The first argument is the new route and the second the one it replaces. A known old
        // route is swapped in place; an unknown one, as in the next call, makes the new route an
        // addition at the end.
        RouteObservers::didReplace(QStringLiteral("/y"), AppPages::root);
        QCOMPARE(AppPages::history(), QStringList{"/y"});
        RouteObservers::didReplace(QStringLiteral("/z"), QStringLiteral("/missing"));
        QCOMPARE(AppPages::history(), (QStringList{"/y", "/z"}));
        QCOMPARE(AppPages::routeNames().size(), 22);
        QCOMPARE(AppPages::routeNames().last(), AppPages::root);
        AppPages::resetHistory();
    }

    // The first hide is cancelled after 150 ms and the menu is checked 400 ms after the request,
    // so a hide that ignored the cancel would show up. The second hide is left alone and must
    // close the menu within a second.
    void dropDownsCloseAfterTheirDelay() {
        auto* toolBar = Registry::put(std::make_unique<ToolBarController>(nullptr));
        toolBar->showOverlay(OverlayType::menu);
        QVERIFY(toolBar->menuShown());
        toolBar->hideOverlayWithDelay(OverlayType::menu);
        QTest::qWait(150);
        toolBar->cancelHideOverlay(OverlayType::menu); // the pointer reached the drop-down in time
        QTest::qWait(250);
        QVERIFY(toolBar->menuShown());
        toolBar->hideOverlayWithDelay(OverlayType::menu);
        QTRY_VERIFY_WITH_TIMEOUT(!toolBar->menuShown(), 1000);
    }

#ifdef VESNOR_CLIENT_PATH
    // A profile the store cannot live in: the client says so in its window and ends as a failure,
    // instead of running on behind an invisible window.
    void anUnusableProfileEndsStartUpWithAMessage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("profile under a file") << "under a file" << "cannot create the folder";
        QTest::newRow("a folder where the store goes") << "folder store" << "disk I/O error";
    }
    // Starts the client on a profile it cannot use and judges the outcome from outside: the exit
    // code, the error output and a picture of its window.
    void anUnusableProfileEndsStartUpWithAMessage() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        test::TempProfile scratch;
        QString profile = scratch.path() + QStringLiteral("/profile");
        if (kind == QLatin1String("under a file")) {
            // A regular file stands where the parent folder would have to be, so no profile folder
            // can be created below it.
            QFile file(scratch.file(QStringLiteral("file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            profile = file.fileName() + QStringLiteral("/profile");
        } else {
            QVERIFY(QDir().mkpath(profile + QStringLiteral("/store.sqlite")));
        }
        // Lies next to the broken profile and not inside it, so the picture can be written
        // although the profile is unusable.
        const QString picture = scratch.file(QStringLiteral("failure.png"));
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the client draw its window on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(VESNOR_CLIENT_PATH),
                     {QStringLiteral("--profile"), profile, QStringLiteral("--capture"), picture,
                      QStringLiteral("--capture-after"), QStringLiteral("300")});
        QVERIFY(client.waitForStarted());
        // The limit turns a client that keeps running into a failed check instead of a hanging
        // test. The two checks that follow tell a deliberate exit with code 1 from a crash.
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 1);
        const QString errors = QString::fromUtf8(client.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("could not start")) && errors.contains(reason), qPrintable(errors));
        // The window showed the message: text drawn in its middle, on the opaque page colour.
        QImage image(picture);
        // An image that could not be loaded is null, most likely because no picture was written;
        // the client's output is then shown as the reason.
        QVERIFY2(!image.isNull(), qPrintable(QString::fromUtf8(client.readAllStandardOutput())));
        const QColor page = image.pixelColor(4, 4);
        QCOMPARE(page.alpha(), 255);
        int bright = 0;
        // Scans the middle third of the height and the middle half of the width; a 1200x900
        // picture gives rows 300 to 599 and columns 300 to 899. The 200 inside the loop is a grey
        // level out of 255, while the 200 after it is a number of pixels.
        for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                bright += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        QVERIFY2(bright > 200, qPrintable(QString::number(bright)));
    }
#endif
};

// Supplies main() with an application object, whose event loop the waiting checks above depend on.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
