/*
 * Checks the overlay's rules without any QML: most tests drive a VideoControlsState by direct
 * calls and read the outcome from it and from the VideoPlayerController it was given. The two
 * share their flags, so a menu opened on the state shows up as forceDisplayControl on the
 * controller. Timers are fired by hand instead of waited for, while the engine's volume is polled
 * because it arrives later than the call that sets it. init() must have made the controller before
 * makeState() hands it to a state. The formatting, decoding and skip-button rules are static
 * functions and are called without a state.
 */
#include "controls_fixture.h"

#include "core/registry.h"
#include "pages/video_player/skip_buttons_state.h"
#include "pages/video_player/video_controls_state.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/video_engine.h"
#include "player/title_state.h"
#include "services/player_volume_service.h"
#include "storage/storage_service.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace vesnor;
using test::fire;
using test::running;

// The rules of the overlay on a real controller (whose flags the page shares) and its real,
// headless engine.
class TestControlsState : public QObject {
    Q_OBJECT

    std::unique_ptr<VideoPlayerController> m_controller;
    // Declared after the controller, so that member destruction also takes the state down first.
    std::unique_ptr<VideoControlsState> m_state;

    // An overlay as the page builds it: normal layout, shown at first, hide timer running.
    VideoControlsState* makeState(bool fullscreen = false, bool hasResolutions = true) {
        // The order is the one QML uses for an element with parser status: classBegin, the
        // property values, componentComplete. The layout has to be known before completion,
        // because completion decides whether the overlay starts shown. m_state owns the result, so
        // the returned pointer is good only until the next makeState() or cleanup().
        m_state = std::make_unique<VideoControlsState>();
        m_state->classBegin();
        m_state->setController(m_controller.get());
        m_state->setFullscreenLayout(fullscreen);
        m_state->setHasResolutions(hasResolutions);
        m_state->componentComplete();
        return m_state.get();
    }

    // Hidden and faded out: the parts are gone.
    static void fadeOut(VideoControlsState* state) {
        // Needs a running hide timer, since fire() returns false for a stopped one. A failed
        // QVERIFY leaves only this helper: the failure is recorded, but the calling test goes on.
        QVERIFY(fire(state, "hideTimer"));
        QVERIFY(!state->isShown());
        // There is no animation here, so the test reports the end of the fade itself; hiding alone
        // leaves mount() true.
        state->fadeOutFinished();
        QVERIFY(!state->mount());
    }

private Q_SLOTS:
    // Tests that need a volume service replace this controller with one of their own, as
    // keptVolumeOutlivesThePlayer does.
    void init() { m_controller = std::make_unique<VideoPlayerController>(PlayerServices{}); }
    void cleanup() {
        // The state goes before the controller whose raw pointer it was given. The registry is
        // emptied last, so that nothing put there is carried over into the next test.
        m_state.reset();
        m_controller.reset();
        Registry::clear();
    }

    // The speed badge follows the rate the engine reports; a rate without a picture shows the 1.0 one.
    void rateIconFollowsTheRate_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0.5") << "0.5" << "icon_speed_0_5_n.png";
        QTest::newRow("0.75") << "0.75" << "icon_speed_0_75_n.png";
        QTest::newRow("1.5") << "1.5" << "icon_speed_1_5_n.png";
        QTest::newRow("3.0") << "3.0" << "icon_speed_3_0_n.png";
        QTest::newRow("1.25 shows the 1.0 picture") << "1.25" << "icon_speed_1_0_n.png";
    }
    void rateIconFollowsTheRate() {
        QFETCH(QString, rate);
        QFETCH(QString, icon);
        QSignalSpy changed(m_controller.get(), &PlayerCoreController::currentPlayRateChanged);
        // The rate goes in at the title state and is read back at the controller, so the test
        // covers the whole way: core, change signal, property, picture name.
        m_controller->core().title().setCurrentPlayRate(rate);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_controller->currentPlayRate(), rate);
        // Only the end of the path is compared, which keeps the test independent of where the
        // pictures are stored.
        QVERIFY2(m_controller->rateIcon().endsWith(icon), qPrintable(m_controller->rateIcon()));
    }

    void firstBuildDependsOnLayout_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("page") << false;
        QTest::newRow("fullscreen") << true;
    }
    void firstBuildDependsOnLayout() {
        QFETCH(bool, fullscreen);
        auto* state = makeState(fullscreen);
        // Shown, mounted and timed go together at the start: all three hold on the page and none
        // in fullscreen.
        QCOMPARE(state->isShown(), !fullscreen);
        QCOMPARE(state->mount(), !fullscreen);
        QCOMPARE(state->hideTimerActive(), !fullscreen);
        if (!fullscreen) {
            // The page's overlay goes away on its own if the pointer never comes.
            fadeOut(state);
        }
        // Both layouts meet here with the parts gone, and one hover has to show and mount them
        // again.
        state->pointerHovered();
        QVERIFY(state->isShown());
        QVERIFY(state->mount());
    }

    // What 5 s of rest does, by how the pointer last moved and whether a menu holds the controls.
    void restHidesUnlessHeld_data() {
        QTest::addColumn<bool>("entered"); // entering starts the timer without the force check
        QTest::addColumn<bool>("menuOpen");
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("hover, nothing open") << false << false << false;
        QTest::newRow("hover, menu open") << false << true << true;
        QTest::newRow("enter, nothing open") << true << false << false;
        QTest::newRow("enter, menu open") << true << true << false;
    }
    void restHidesUnlessHeld() {
        QFETCH(bool, entered);
        QFETCH(bool, menuOpen);
        QFETCH(bool, shownAfter);
        auto* state = makeState();
        if (menuOpen)
            state->toggleSpeedMenu();
        // Opening the menu is what sets the hold; the controller's flag must follow it before the
        // pointer comes into play.
        QCOMPARE(m_controller->forceDisplayControl(), menuOpen);
        // Both calls start the hide timer, but only hovering makes it look at forceDisplayControl
        // when it fires. The two therefore differ just in the rows with an open menu: after a
        // hover the controls stay, after an enter they hide.
        entered ? state->pointerEntered() : state->pointerHovered();
        QVERIFY(fire(state, "hideTimer"));
        QCOMPARE(state->isShown(), shownAfter);
    }

    // Covers both outcomes of pointerExited(). With a menu open the overlay stays and the hide
    // timer keeps running; with the menu closed it hides within the same call and the timer stops.
    // Hiding does not unmount, so the parts can still be drawn while they fade.
    void leavingHidesAtOnceUnlessHeld() {
        auto* state = makeState();
        state->pointerHovered();
        state->toggleResolutionMenu();
        state->pointerExited();
        QVERIFY(state->isShown());
        QVERIFY(state->hideTimerActive());

        state->toggleResolutionMenu(); // closed again: nothing holds the controls
        QVERIFY(!m_controller->forceDisplayControl());
        state->pointerExited();
        QVERIFY(!state->isShown());
        QVERIFY(!state->hideTimerActive());
        QVERIFY(state->mount()); // until the fade-out ends
        state->fadeOutFinished();
        QVERIFY(!state->mount());
    }

    // A drag holds the overlay from seekBarPressed() to seekBarReleased(). The hide timer is
    // stopped, neither hovering nor entering may start it again, and leaving the video does not
    // hide the controls, since a drag often runs past the edge.
    void draggingHoldsTheControls() {
        auto* state = makeState();
        state->seekBarPressed();
        QVERIFY(m_controller->isDragging());
        QVERIFY(!state->hideTimerActive());
        state->pointerHovered();
        state->pointerEntered();
        QVERIFY(!state->hideTimerActive());
        state->pointerExited(); // the drag left the video
        QVERIFY(state->isShown());

        state->seekBarReleased();
        QVERIFY(!m_controller->isDragging());
        QVERIFY(state->hideTimerActive());
        // The release starts the timer in the same way as pointerEntered() does, so its firing
        // does not ask whether something holds the controls.
        QVERIFY(!state->hideTimerForceCheck());

        // A bar that goes away in the middle of a drag lets go of the controls.
        state->seekBarPressed();
        // No release follows a bar that was destroyed under the pointer, so its disposal alone has
        // to clear isDragging; a flag left set would keep the overlay up.
        state->seekBarDisposed();
        QVERIFY(!m_controller->isDragging());
    }

    // Two releases less than 400 ms apart make a pair: 1399 - 1000 = 399 toggles, 400 does not. A
    // pair uses up both taps, so 1000, 1200, 1400 gives one toggle, and a release at 1600 then
    // pairs with 1400 for the second. A tap that comes too late for a pair starts a new one: 2000
    // fails with 1000 but pairs with 2100.
    void doublePressTogglesFullscreen_data() {
        QTest::addColumn<QList<qint64>>("releases");
        QTest::addColumn<int>("toggles");
        QTest::newRow("399 ms apart") << QList<qint64>{1000, 1399} << 1;
        QTest::newRow("400 ms apart") << QList<qint64>{1000, 1400} << 0;
        QTest::newRow("401 ms apart") << QList<qint64>{1000, 1401} << 0;
        // Guards the first tap of all: measured against a previous time of 0 it would be 1 ms
        // apart and count as a pair.
        QTest::newRow("single tap right after creation") << QList<qint64>{1} << 0;
        QTest::newRow("third quick tap does not toggle back") << QList<qint64>{1000, 1200, 1400} << 1;
        QTest::newRow("two pairs") << QList<qint64>{1000, 1200, 1400, 1600} << 2;
        QTest::newRow("slow then quick") << QList<qint64>{1000, 2000, 2100} << 1;
    }
    void doublePressTogglesFullscreen() {
        QFETCH(QList<qint64>, releases);
        QFETCH(int, toggles);
        auto* state = makeState();
        QSignalSpy spy(state, &VideoControlsState::toggleFullscreenRequested);
        // The times are passed in as numbers, so the limit is tested to the millisecond without
        // waiting.
        for (qint64 at : releases)
            state->tapReleasedAt(at);
        QCOMPARE(spy.size(), toggles);
    }

    // One press moves the volume by 5 and the result is kept within 0 to 100: 50 becomes 55 or 45,
    // 98 + 5 = 103 is cut to 100, and 3 - 5 = -2 is raised to 0.
    void volumeStepsAreClamped_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::newRow("up at 98") << 98.0 << int(Qt::Key_Up) << 100.0;
        QTest::newRow("up at 100") << 100.0 << int(Qt::Key_Up) << 100.0;
        QTest::newRow("up at 50") << 50.0 << int(Qt::Key_Up) << 55.0;
        QTest::newRow("down at 3") << 3.0 << int(Qt::Key_Down) << 0.0;
        QTest::newRow("down at 0") << 0.0 << int(Qt::Key_Down) << 0.0;
        QTest::newRow("down at 50") << 50.0 << int(Qt::Key_Down) << 45.0;
    }
    void volumeStepsAreClamped() {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, expected);
        auto* state = makeState();
        state->setVolume(start);
        // The key counts as handled even at 0 or 100, where the press changes nothing.
        QVERIFY(state->handleKey(key));
        QCOMPARE(state->volume(), expected);
        // The engine is told, and its own report back does not undo the step.
        QTRY_COMPARE(m_controller->player()->volume(), expected);
        QCOMPARE(state->volume(), expected);
    }

    // Each step has to start from the state's own value and not from the engine's last report.
    // Four steps from 50 give 50 + 4 * 5 = 70; if each were reckoned from an engine still at 50,
    // the result would be 55.
    void quickStepsAddUpBeforeTheEngineAnswers() {
        auto* state = makeState();
        state->setVolume(50);
        for (int i = 0; i < 4; ++i)
            state->handleKey(Qt::Key_Up);
        QCOMPARE(state->volume(), 70.0);
        QTRY_COMPARE(m_controller->player()->volume(), 70.0);
        QTest::qWait(50); // late reports of 55, 60, 65 would show here
        QCOMPARE(state->volume(), 70.0);
    }

    // The first toggle has to remember 35 before it shows 0, or the second would have nothing but
    // 0 to go back to.
    void muteRestoresTheVolumeHeardBefore() {
        auto* state = makeState();
        state->setVolume(35);
        state->toggleMute();
        QCOMPARE(state->volume(), 0.0);
        state->toggleMute();
        QCOMPARE(state->volume(), 35.0);
    }

    // The volume and its silence are kept for every player in the store: a player made later over
    // the same store (the next title, the next run) starts silenced when it was left silenced, and M
    // brings back the level chosen before, not the full volume.
    void keptVolumeOutlivesThePlayer() {
        // The folder outlives the three runs below, which is how each new StorageService finds the
        // file that the run before it wrote.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("store.sqlite"));
        // One call plays one life of the application: open the store, build a controller on the
        // volume service, run the body, take everything down. The storage and the service are
        // locals of the lambda, so the state and the controller built on them must be gone before
        // it returns.
        const auto run = [this, &file](const std::function<void(PlayerVolumeService&)>& body) {
            StorageService::Options options;
            options.filePath = file;
            StorageService storage(options);
            // Opening the store has to be finished before the volume service is built on it,
            // because the bodies check the kept values right away.
            test::await(storage.init());
            PlayerVolumeService volume(&storage);
            PlayerServices services;
            services.volume = &volume;
            // Replaces the controller from init(), which was made without a volume service.
            m_controller = std::make_unique<VideoPlayerController>(services);
            body(volume);
            // Teardown goes from user to used: state, controller, volume service, storage. The
            // service is closed while the storage under it is still open.
            m_state.reset();
            m_controller.reset();
            volume.onClose();
            storage.onClose();
        };
        // First run: 40 is chosen, then silenced. The state shows 0, but the level and the silence
        // have to be kept as two separate values for the next run to find both.
        run([this](PlayerVolumeService&) {
            auto* state = makeState();
            state->setVolume(40);
            QVERIFY(state->handleKey(Qt::Key_M));
            QCOMPARE(state->volume(), 0.0);
            QTRY_COMPARE(m_controller->player()->volume(), 0.0);
        });
        run([this](PlayerVolumeService& volume) {
            QVERIFY(volume.muted());
            QCOMPARE(volume.level(), 40.0);
            // Checked before any state exists, so the silence reaches the new engine from the
            // service through the controller, not from the overlay.
            QTRY_COMPARE(m_controller->player()->volume(), 0.0);
            auto* state = makeState();
            QCOMPARE(state->volume(), 0.0);
            QVERIFY(state->handleKey(Qt::Key_M));
            QCOMPARE(state->volume(), 40.0);
            QTRY_COMPARE(m_controller->player()->volume(), 40.0);
            // A second player (another engine) follows the same volume.
            VideoPlayerController other{[&volume] {
                PlayerServices services;
                services.volume = &volume;
                return services;
            }()};
            // This controller has no state and received no volume call, so the 40 can only have
            // come through the shared service.
            QTRY_COMPARE(other.player()->volume(), 40.0);
            state->setVolume(0); // the slider at 0 silences too, keeping 40 for M
        });
        // Third run: the one before ended with the slider at 0, yet the kept level is still 40 and
        // only the silence is set. toggleMute() brings it back just as the M key did.
        run([this](PlayerVolumeService& volume) {
            QVERIFY(volume.muted());
            QCOMPARE(volume.level(), 40.0);
            auto* state = makeState();
            state->toggleMute();
            QTRY_COMPARE(m_controller->player()->volume(), 40.0);
        });
    }

    // A stored value that is damaged or out of range reads as the full, unsilenced volume.
    void storedVolumeReadsSafely_data() {
        // A record is accepted whole or not at all: in each faulty row both fields fall back, even
        // if one of them was usable. The record with level 0 therefore loses its silence too, and
        // the one without a flag loses its 35. A kept level of 0 is refused because silence is a
        // flag of its own, and M needs a level to return to.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("muted");
        QTest::newRow("kept") << "{\"level\":35,\"muted\":true}" << 35.0 << true;
        QTest::newRow("level 0") << "{\"level\":0,\"muted\":true}" << 100.0 << false;
        QTest::newRow("level above 100") << "{\"level\":180,\"muted\":false}" << 100.0 << false;
        QTest::newRow("level as text") << "{\"level\":\"35\",\"muted\":false}" << 100.0 << false;
        QTest::newRow("no silence flag") << "{\"level\":35}" << 100.0 << false;
        QTest::newRow("not JSON") << "35" << 100.0 << false;
        QTest::newRow("empty") << "" << 100.0 << false;
    }
    void storedVolumeReadsSafely() {
        QFETCH(QString, text);
        QFETCH(double, level);
        QFETCH(bool, muted);
        const auto stored = PlayerVolumeService::decode(text);
        QCOMPARE(stored.level, level);
        QCOMPARE(stored.muted, muted);
        // The round trip runs on the decoded value, so the fallback of 100 and unsilenced has to
        // survive storing just as well as 35 and silenced.
        const auto again = PlayerVolumeService::decode(PlayerVolumeService::encode(stored));
        QCOMPARE(again.level, level);
        QCOMPARE(again.muted, muted);
    }

    void keys_data() {
        // The last two columns count the fullscreen signals. Where a handled key has 0 in both, as
        // Space or J, the table shows that the key is taken and leaves fullscreen alone, not what
        // else it does.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<int>("exits");
        QTest::newRow("F on the page") << int(Qt::Key_F) << false << true << 1 << 0;
        QTest::newRow("F in fullscreen") << int(Qt::Key_F) << true << true << 1 << 0;
        QTest::newRow("Escape in fullscreen") << int(Qt::Key_Escape) << true << true << 0 << 1;
        QTest::newRow("Escape on the page is left to others")
            << int(Qt::Key_Escape) << false << false << 0 << 0;
        QTest::newRow("Space") << int(Qt::Key_Space) << false << true << 0 << 0;
        QTest::newRow("media play/pause") << int(Qt::Key_MediaTogglePlayPause) << false << true << 0 << 0;
        QTest::newRow("media next") << int(Qt::Key_MediaNext) << false << true << 0 << 0;
        QTest::newRow("J") << int(Qt::Key_J) << false << true << 0 << 0;
        QTest::newRow("I") << int(Qt::Key_I) << false << true << 0 << 0;
        QTest::newRow("Left") << int(Qt::Key_Left) << false << true << 0 << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << false << true << 0 << 0;
        QTest::newRow("K is not a shortcut") << int(Qt::Key_K) << false << false << 0 << 0;
        QTest::newRow("Tab is not a shortcut") << int(Qt::Key_Tab) << false << false << 0 << 0;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(bool, fullscreen);
        QFETCH(bool, handled);
        QFETCH(int, toggles);
        QFETCH(int, exits);
        auto* state = makeState(fullscreen);
        // The state only asks for the change: F sends the same request in both layouts, and the
        // direction is left to the receiver. Both spies must exist before the key is sent, since a
        // spy records nothing from earlier.
        QSignalSpy toggleSpy(state, &VideoControlsState::toggleFullscreenRequested);
        QSignalSpy exitSpy(state, &VideoControlsState::exitFullscreenRequested);
        // The result tells the caller whether the key was used up. Escape gives true and one exit
        // request in fullscreen, but false and no signal on the page, where it stays free for
        // another use.
        QCOMPARE(state->handleKey(key), handled);
        QCOMPARE(toggleSpy.size(), toggles);
        QCOMPARE(exitSpy.size(), exits);
    }

    // The resolution and episode buttons need both the page layout and a list of resolutions;
    // speed and pip need the page layout alone. Fullscreen hides all four whatever the resolutions
    // are.
    void buttonsByLayoutAndResolutions_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("hasResolutions");
        QTest::addColumn<bool>("resolution");
        QTest::addColumn<bool>("episode");
        QTest::addColumn<bool>("speedAndPip");
        QTest::newRow("page, resolutions") << false << true << true << true << true;
        QTest::newRow("page, no resolutions") << false << false << false << false << true;
        QTest::newRow("fullscreen, resolutions") << true << true << false << false << false;
        QTest::newRow("fullscreen, no resolutions") << true << false << false << false << false;
    }
    void buttonsByLayoutAndResolutions() {
        QFETCH(bool, fullscreen);
        QFETCH(bool, hasResolutions);
        auto* state = makeState(fullscreen, hasResolutions);
        // QTEST compares with the column named in its second argument; speed and pip name the same
        // one, so they must agree in every row.
        QTEST(state->showResolutionButton(), "resolution");
        QTEST(state->showEpisodeButton(), "episode");
        QTEST(state->showSpeedButton(), "speedAndPip");
        QTEST(state->showPipButton(), "speedAndPip");
    }

    // The resolution and speed menus share their rules; only the names differ.
    void menuCloseTimers_data() {
        QTest::addColumn<QByteArray>("menu");
        QTest::newRow("resolution") << QByteArray("resolution");
        QTest::newRow("speed") << QByteArray("speed");
    }
    void menuCloseTimers() {
        QFETCH(QByteArray, menu);
        // Names are put together from the row: "speed" gives "Speed", and from these come
        // toggleSpeedMenu, speedMenuOpen and speedCloseTimer. The compiler does not see these
        // names, so renaming one in the state shows up only when this test runs.
        const QByteArray Menu = menu.left(1).toUpper() + menu.mid(1);
        const QByteArray timer = menu + "CloseTimer";
        auto* state = makeState();
        auto call = [&](const QByteArray& method) {
            // Calling by name works only for slots and invokable methods and returns false if none
            // matches.
            QVERIFY(QMetaObject::invokeMethod(state, method.constData()));
        };
        // An unknown property reads as false, the same as a closed menu; the check for an open
        // menu after the first toggle would expose a wrong name.
        auto isOpen = [&] { return state->property(menu + "MenuOpen").toBool(); };

        call("toggle" + Menu + "Menu");
        QVERIFY(isOpen());
        QVERIFY(m_controller->forceDisplayControl());

        // Leaving the button towards the menu, and reaching it within 500 ms.
        call(menu + "ButtonExited");
        QVERIFY(running(state, timer));
        call(menu + "MenuEntered");
        QVERIFY(!running(state, timer));
        QVERIFY(m_controller->forceDisplayControl());

        // Leaving the menu lets the controls go at once and closes the menu 500 ms later.
        call(menu + "MenuExited");
        QVERIFY(!m_controller->forceDisplayControl());
        QVERIFY(isOpen());
        // This also proves that leaving the menu started the timer, since fire() refuses one that
        // is not running.
        QVERIFY(fire(state, timer));
        QVERIFY(!isOpen());

        // Back over the button before the timer fires keeps the menu.
        call("toggle" + Menu + "Menu");
        call(menu + "ButtonExited");
        call(menu + "ButtonEntered");
        QVERIFY(!running(state, timer));
        QVERIFY(isOpen());

        // Closing with the button releases the controls.
        call("toggle" + Menu + "Menu");
        QVERIFY(!isOpen());
        QVERIFY(!m_controller->forceDisplayControl());
        call(menu + "ButtonExited"); // closed: no timer
        QVERIFY(!running(state, timer));
    }

    // A choice has to close the menu even when it changes nothing, as with the rate already
    // playing or an id that the controller ignores. If closing depended on a reported change, the
    // menu would stay open and go on holding the controls.
    void choosingClosesTheMenuAndReleasesTheControls() {
        auto* state = makeState();
        state->toggleSpeedMenu();
        // Puts the pointer on the menu, as in a real click. No exit is reported before the choice,
        // so the choice itself has to release the hold.
        state->speedMenuEntered();
        state->chooseRate(QStringLiteral("1.0")); // the rate already playing
        QVERIFY(!state->speedMenuOpen());
        QVERIFY(!m_controller->forceDisplayControl());

        state->toggleResolutionMenu();
        state->resolutionMenuEntered();
        state->chooseResolution(7); // not one of this episode's: ignored by the controller
        QVERIFY(!state->resolutionMenuOpen());
        QVERIFY(!m_controller->forceDisplayControl());
    }

    // Both menus use the controller's one forceDisplayControl flag. The speed menu closes late,
    // after the resolution menu was opened, and must not clear the flag that the other still
    // needs.
    void oneMenuClosingLeavesTheOtherHolding() {
        auto* state = makeState();
        state->toggleSpeedMenu();
        state->speedButtonExited();
        state->toggleResolutionMenu(); // pressed within the speed menu's 500 ms
        QVERIFY(m_controller->forceDisplayControl());
        QVERIFY(fire(state, "speedCloseTimer"));
        QVERIFY(!state->speedMenuOpen());
        QVERIFY(state->resolutionMenuOpen());
        state->resolutionMenuEntered();
        // A hover and not an enter, because only then does the timer respect the hold that is
        // being tested.
        state->pointerHovered();
        QVERIFY(fire(state, "hideTimer"));
        QVERIFY(state->isShown());
    }

    void episodeButtonAndPanel_data() {
        QTest::addColumn<bool>("pointerOnPanel");
        QTest::newRow("pointer went onto the panel") << true;
        QTest::newRow("pointer went elsewhere") << false;
    }
    void episodeButtonAndPanel() {
        QFETCH(bool, pointerOnPanel);
        auto* state = makeState();
        state->toggleEpisodePanel();
        QVERIFY(state->episodeButtonOpen());
        QVERIFY(m_controller->showEpisodeMask());
        QVERIFY(m_controller->forceDisplayControl());

        state->episodeButtonExited();
        if (pointerOnPanel)
            state->episodePanelEntered();
        // Leaving the button starts this timer. When it fires, the button's open mark goes in both
        // rows, while the panel and the hold on the controls stay only if the pointer has reached
        // the panel by then.
        QVERIFY(fire(state, "episodeButtonTimer"));
        QVERIFY(!state->episodeButtonOpen()); // in any case
        QCOMPARE(m_controller->showEpisodeMask(), pointerOnPanel);
        QCOMPARE(m_controller->forceDisplayControl(), pointerOnPanel);
        if (!pointerOnPanel)
            return;

        // Leaving the panel closes it a second later; coming back in time keeps it.
        state->episodePanelExited();
        // The pointer flag falls at once; the panel itself waits for episodePanelTimer, which
        // gives the pointer time to come back.
        QVERIFY(!m_controller->mouseOnEpisodeMask());
        state->episodePanelEntered();
        QVERIFY(!running(state, "episodePanelTimer"));
        state->episodePanelExited();
        QVERIFY(fire(state, "episodePanelTimer"));
        QVERIFY(!m_controller->showEpisodeMask());
        QVERIFY(!m_controller->forceDisplayControl());
    }

    void badgeShowsUntilItsTimerFires() {
        auto* state = makeState();
        QSignalSpy spy(state, &VideoControlsState::badgesChanged);
        state->pressForward();
        state->pressForward();
        QVERIFY(state->forwardBadgeVisible());
        QVERIFY(!state->backwardBadgeVisible());
        // The second press finds the badge already up, so two presses give one change.
        QCOMPARE(spy.size(), 1);
        QVERIFY(fire(state, "forwardBadgeTimer"));
        QVERIFY(!state->forwardBadgeVisible());
        // Each direction has a timer of its own, and forward presses must not touch the backward
        // one.
        QVERIFY(!running(state, "backwardBadgeTimer"));
        state->pressBackward();
        QVERIFY(state->backwardBadgeVisible());
        QVERIFY(!state->forwardBadgeVisible());
    }

    void unmountingClosesMenus() {
        auto* state = makeState();
        state->toggleResolutionMenu();
        state->pointerEntered(); // no force check: rest hides even with the menu open
        // The parts vanish without any menu exit being reported, so unmounting itself has to close
        // the menu and drop the hold. A flag left set would keep the controls up when they are
        // next shown.
        fadeOut(state);
        QVERIFY(!state->resolutionMenuOpen());
        QVERIFY(!m_controller->forceDisplayControl());
    }

    // Seconds are cut, not rounded: 65.9 reads 01:05. The length decides the form of both halves,
    // so 59 s into 3600 s already reads 0:00:59. As worked numbers, 1432 = 23 * 60 + 52 and 3725 =
    // 3600 + 2 * 60 + 5. A negative or NaN value counts as 0.
    void positionText_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing loaded") << 0.0 << 0.0 << "00:00 / 00:00";
        QTest::newRow("under an hour") << 65.9 << 1432.0 << "01:05 / 23:52";
        QTest::newRow("an hour long") << 59.0 << 3600.0 << "0:00:59 / 1:00:00";
        QTest::newRow("long film") << 3725.0 << 7384.0 << "1:02:05 / 2:03:04";
        QTest::newRow("negative and NaN") << -3.0 << qQNaN() << "00:00 / 00:00";
    }
    void positionText() {
        QFETCH(double, position);
        QFETCH(double, duration);
        QTEST(VideoControlsState::positionText(position, duration), "text");
    }

    // Which skip buttons show: server points (60 s / 1300 s of 1400 s) and the setting window of 300 s
    // at either end, which needs an episode that allows it and a drag of the bar since it appeared.
    void skipButtons_data() {
        // Points are in seconds, and 0 means that there is none: the last row has no opening point
        // and shows no opening button at 10 s.
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("ending");
        QTest::addColumn<bool>("last");
        QTest::addColumn<bool>("allows");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QString>("shown"); // letters: o skip opening, e skip ending, O/E setting, r reset
        // The limits of the server buttons: the opening one shows before its point and is gone
        // exactly at 60, while the ending one appears exactly at 1300. The last episode has no
        // ending button, and a duration of 0 hides everything.
        QTest::newRow("before the server opening") << 60.0 << 1300.0 << false << true << false << 10.0 << 1400.0 << true << "o";
        QTest::newRow("at the server opening") << 60.0 << 1300.0 << false << true << false << 60.0 << 1400.0 << true << "";
        QTest::newRow("in the server ending") << 60.0 << 1300.0 << false << true << false << 1300.0 << 1400.0 << true << "e";
        QTest::newRow("ending of the last episode") << 60.0 << 1300.0 << true << true << false << 1350.0 << 1400.0 << true << "";
        QTest::newRow("nothing loaded") << 60.0 << 1300.0 << false << true << false << 10.0 << 0.0 << true << "";
        // Without server points the setting windows apply: 299 s lies within the first 300 s, 301
        // s does not. The ending window opens at duration minus 300, so 1400 - 300 = 1100 is
        // already inside. For an episode of 350 s it opens at 50, so at 100 s both windows apply
        // and both buttons show.
        QTest::newRow("setting at 4:59") << 0.0 << 0.0 << false << true << false << 299.0 << 1400.0 << true << "O";
        QTest::newRow("setting at 5:01") << 0.0 << 0.0 << false << true << false << 301.0 << 1400.0 << true << "";
        QTest::newRow("not dragged yet") << 0.0 << 0.0 << false << true << false << 100.0 << 1400.0 << false << "";
        QTest::newRow("ending window") << 0.0 << 0.0 << false << true << false << 1100.0 << 1400.0 << true << "E";
        QTest::newRow("short episode: both") << 0.0 << 0.0 << false << true << false << 100.0 << 350.0 << true << "OE";
        // With custom points set, reset takes the place of the ending setting at 1200 s, and the
        // opening window shows nothing at 10 s.
        QTest::newRow("custom points: reset") << 0.0 << 0.0 << false << true << true << 1200.0 << 1400.0 << true << "r";
        QTest::newRow("custom points: no opening setting") << 0.0 << 0.0 << false << true << true << 10.0 << 1400.0 << true << "";
        QTest::newRow("film or not allowed") << 0.0 << 0.0 << false << false << false << 10.0 << 1400.0 << true << "";
        // One server point is enough to rule out both settings, although 10 s lies in the opening
        // window and the bar was dragged.
        QTest::newRow("server points forbid setting") << 0.0 << 1300.0 << false << true << false << 10.0 << 1400.0 << true << "";
    }
    void skipButtons() {
        QFETCH(double, opening);
        QFETCH(double, ending);
        QFETCH(bool, last);
        QFETCH(bool, allows);
        QFETCH(bool, custom);
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(bool, dragged);
        QFETCH(QString, shown);
        // The braces are filled by position, and neighbouring values share a type, so two swapped
        // ones would still compile.
        const auto result =
            SkipButtonsState::evaluate({opening, ending, last, allows, custom}, position, duration, dragged);
        // Letters are added in the fixed order o, e, O, E, r, and a row that expects two must keep
        // to it. Comparing the whole string also catches a button that should not be there.
        QString letters;
        if (result.skipOpening)
            letters += u'o';
        if (result.skipEnding)
            letters += u'e';
        if (result.openingSetting)
            letters += u'O';
        if (result.endingSetting)
            letters += u'E';
        if (result.reset)
            letters += u'r';
        QCOMPARE(letters, shown);
    }
};

// Called by main(); the moc file included below is needed because the Q_OBJECT class is defined in
// this .cpp.
int testControlsState(int argc, char** argv) {
    TestControlsState test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_controls_state.moc"
