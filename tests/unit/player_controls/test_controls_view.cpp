/*
 * Drives the overlay as a user would, with mouse and key events sent to a window built from a
 * piece of QML. show() creates the engine and the host window around the controller from init(),
 * then finds the overlay and its state, so it must come first in each test. Events travel from the
 * window through the overlay's items to the state, and the results are read from the state, the
 * controller, the fullscreen service or the fake window manager. Animations run in real time here,
 * so appearing and vanishing parts are polled.
 */
#include "controls_fixture.h"

#include "core/registry.h"
#include "pages/video_player/video_controls_state.h"
#include "pages/video_player/video_player_controller.h"
#include "services/fullscreen_service.h"

#include "fake_platform.h"

#include <QCursor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Statically linked QML plugins have to be named in the program, or the imports in the host window
// would not find their types.
Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using namespace Qt::StringLiterals;
using test::fire;

namespace {

// Searches depth first through the visual children, so it also reaches items without an id in the
// host. The first match wins; a null root or an unknown name gives null.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (auto* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// For an item in a window, scene coordinates are the window's own, which is what the QTest mouse
// calls expect.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// The overlay in a window over a real controller: pointer, taps, keys and the seek bar.
class TestControlsView : public QObject {
    Q_OBJECT

    static inline const QByteArray kControls = R"(
    VideoControls {
        objectName: "controls"
        anchors.fill: parent
        controller: win.controller
        engine: win.controller.player
        fullscreenLayout: win.fullscreenLayout
    }
)";

    // Shared with the fullscreen service, so a test can read what the service did to the window.
    std::shared_ptr<test::FakeWindowManager> m_window;
    // Owned by the registry and valid until Registry::clear().
    FullscreenService* m_fullscreen = nullptr;
    std::unique_ptr<VideoPlayerController> m_controller;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_host;
    // This and the two pointers below lead into the tree owned by m_host and are dangling once it
    // is reset.
    QQuickWindow* m_view = nullptr;
    QQuickItem* m_controls = nullptr;
    VideoControlsState* m_state = nullptr;

    // Other content can be placed in the same window, but only kControls sets m_controls and
    // m_state; with anything else a test has to search from m_view, as item() starts at
    // m_controls.
    void show(bool fullscreenLayout, const QByteArray& content = kControls) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(m_engine.get());
        component.setData(R"(
import QtQuick
import Vesnor.Pages
Window {
    id: win
    required property var controller
    property bool fullscreenLayout: false
    // Away from the pointer's resting place, which would count as the pointer entering.
    x: 100; y: 100; width: 960; height: 540; visible: true; color: "black"
)" + content + "}\n",
                          QUrl(u"qrc:/test/ControlsHost.qml"_s));
        // controller is a required property, so it must be given at creation; setting it
        // afterwards would be too late.
        m_host.reset(component.createWithInitialProperties(
            {{u"controller"_s, QVariant::fromValue<QObject*>(m_controller.get())},
             {u"fullscreenLayout"_s, fullscreenLayout}}));
        QVERIFY2(m_host, qPrintable(component.errorString()));
        m_view = qobject_cast<QQuickWindow*>(m_host.get());
        QVERIFY(m_view);
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        if (content != kControls)
            return;
        m_controls = findItem(m_view->contentItem(), u"controls"_s);
        QVERIFY(m_controls);
        m_state = m_controls->property("controlsState").value<VideoControlsState*>();
        QVERIFY(m_state);
    }

    QQuickItem* item(const QString& name) const { return findItem(m_controls, name); }

    // Shown and faded in completely.
    void waitShown() {
        // The parts have to exist before the opacity of their parent can be read, hence two waits
        // in this order.
        QTRY_VERIFY(m_state->isShown() && item(u"controlsParts"_s));
        QTRY_COMPARE(item(u"controlsParts"_s)->parentItem()->opacity(), 1.0);
    }

    // A move to where the pointer already is reports nothing: arrive from one pixel away.
    void moveTo(QPoint to) {
        QTest::mouseMove(m_view, to + QPoint(1, 1));
        QTest::mouseMove(m_view, to);
        // Runs the event loop briefly, so that hover changes are handled before the caller checks
        // them.
        QTest::qWait(5);
    }

private Q_SLOTS:
    void init() {
        // A QML warning from the overlay's files is a fault here.
        QTest::failOnWarning(QRegularExpression(u"\\.qml"_s));
        QCursor::setPos(0, 0); // outside the window
        m_window = std::make_shared<test::FakeWindowManager>();
        m_fullscreen = Registry::put(std::make_unique<FullscreenService>(m_window));
        m_controller = std::make_unique<VideoPlayerController>(PlayerServices{});
    }
    void cleanup() {
        // The window goes first, because its bindings read the controller and its objects belong
        // to the QML engine.
        m_host.reset();
        m_engine.reset();
        m_controller.reset();
        Registry::clear();
    }

    void buildsBothLayouts_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("page") << false;
        QTest::newRow("fullscreen") << true;
    }
    void buildsBothLayouts() {
        QFETCH(bool, fullscreen);
        show(fullscreen);
        // The fullscreen overlay waits for the pointer before building its parts.
        QCOMPARE(item(u"bottomBar"_s) != nullptr, !fullscreen);
        if (fullscreen)
            moveTo(QPoint(480, 270));
        QTRY_VERIFY(item(u"bottomBar"_s));
        QTRY_COMPARE(item(u"controlsParts"_s)->parentItem()->opacity(), 1.0);

        // No resolutions for this (empty) episode: neither the resolution nor the episode button.
        QVERIFY(!item(u"resolutionButton"_s)->isVisible());
        QVERIFY(!item(u"episodeButton"_s)->isVisible());
        QCOMPARE(item(u"speedButton"_s)->isVisible(), !fullscreen);
        QCOMPARE(item(u"pipButton"_s)->isVisible(), !fullscreen);
        QVERIFY(item(u"fullscreenButton"_s)->isVisible());
        QVERIFY(item(u"volumeButton"_s)->isVisible());
        QCOMPARE(item(u"positionIndicator"_s)->property("text").toString(), u"00:00 / 00:00"_s);
        QVERIFY(item(u"desktop_seek_bar_0"_s));
        QVERIFY(item(u"skipButtonsSlot"_s));
        QCOMPARE(item(u"centrePlayPause"_s)->width(), fullscreen ? 100.0 : 50.0);
        // The speed picture is bundled.
        QVERIFY(item(u"speedPicture"_s)->property("valid").toBool());
    }

    void hoverOverAButtonKeepsTheControls() {
        show(true);
        moveTo(QPoint(480, 270));
        waitShown();
        QVERIFY(fire(m_state, "hideTimer"));
        // Only hidden so far: the parts stay until the fade-out ends, so the volume button can
        // still be found right after this.
        QVERIFY(!m_state->isShown());
        // Moving over a button, which takes hover itself, still counts as pointer movement.
        moveTo(centreOf(item(u"volumeButton"_s)) + QPoint(-5, 0));
        moveTo(centreOf(item(u"volumeButton"_s)));
        QTRY_VERIFY(m_state->isShown());
        QVERIFY(m_state->hideTimerActive());
    }

    void buttonPressesAreNotVideoTaps() {
        show(false);
        QSignalSpy toggles(m_state, &VideoControlsState::toggleFullscreenRequested);
        auto* back = item(u"backwardButton"_s);
        QVERIFY(back);
        // Two clicks this close would make a double press if the button let them through to the
        // video.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, centreOf(back));
        QTest::mouseClick(m_view, Qt::LeftButton, {}, centreOf(back));
        QCOMPARE(toggles.size(), 0);
        QVERIFY(m_state->backwardBadgeVisible());

        // Two quick presses on the picture itself enter video fullscreen, for this controller.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(toggles.size(), 1);
        // The request has gone the whole way here: from the state's signal to the service, and
        // from there to the window.
        QVERIFY(m_fullscreen->isVideoFullscreen());
        QCOMPARE(m_fullscreen->videoView(), m_controller.get());
        QVERIFY(m_window->fullscreen);
    }

    void keysActWhileFocused() {
        show(false);
        // A single click is only half of a double press, so it gives focus without switching to
        // fullscreen.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(200, 150)); // takes the keyboard
        QTRY_VERIFY(m_controls->hasActiveFocus());
        QTest::keyClick(m_view, Qt::Key_F);
        QVERIFY(m_fullscreen->isVideoFullscreen());
        QTest::keyClick(m_view, Qt::Key_F);
        QVERIFY(!m_fullscreen->isVideoFullscreen());
        QVERIFY(!m_window->fullscreen);
        m_state->setVolume(50);
        QTest::keyClick(m_view, Qt::Key_Down);
        QCOMPARE(m_state->volume(), 45.0);
    }

    void seekBarDragHoldsAndComesBackFresh() {
        show(false);
        // The guarded pointer turns null when the bar is deleted, which later shows that the parts
        // were destroyed and not merely made invisible.
        QPointer<QQuickItem> bar = item(u"desktop_seek_bar_0"_s);
        QVERIFY(bar);
        const QPoint start = bar->mapToScene(QPointF(100, bar->height() / 2)).toPoint();
        QTest::mousePress(m_view, Qt::LeftButton, {}, start);
        QVERIFY(m_controller->isDragging());
        QVERIFY(!m_state->hideTimerActive());
        moveTo(start + QPoint(40, 0));
        moveTo(start + QPoint(80, 0));
        QVERIFY(bar->property("dragged").toBool());
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, start + QPoint(80, 0));
        QVERIFY(!m_controller->isDragging());
        QVERIFY(m_state->hideTimerActive());

        // Hidden and shown again: a new bar, not yet dragged.
        QVERIFY(fire(m_state, "hideTimer"));
        QTRY_VERIFY(!m_state->mount());
        QTRY_VERIFY(!bar);
        moveTo(QPoint(300, 200));
        QTRY_VERIFY(item(u"desktop_seek_bar_0"_s));
        // The mark belongs to the bar, so a rebuilt one starts without it.
        QVERIFY(!item(u"desktop_seek_bar_0"_s)->property("dragged").toBool());
    }

    void episodePanelHoldsWhileThePointerIsOverIt() {
        show(false, R"(
    EpisodeMask {
        objectName: "mask"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        controller: win.controller
    }
)");
        auto* mask = findItem(m_view->contentItem(), u"mask"_s);
        QVERIFY(mask);
        QCOMPARE(mask->width(), 330.0);
        // No button was pressed: arriving on the panel is enough to open it and to hold the
        // controls.
        moveTo(centreOf(mask));
        QVERIFY(m_controller->mouseOnEpisodeMask());
        QVERIFY(m_controller->showEpisodeMask());
        QVERIFY(m_controller->forceDisplayControl());
        moveTo(QPoint(100, 100));
        QVERIFY(!m_controller->mouseOnEpisodeMask());
        QVERIFY(m_controller->showEpisodeMask()); // for one more second
        // This waits for the real timer; the default limit of five seconds leaves ample room for
        // the one second.
        QTRY_VERIFY(!m_controller->showEpisodeMask());
        QVERIFY(!m_controller->forceDisplayControl());
    }
};

int testControlsView(int argc, char** argv) {
    TestControlsView test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_controls_view.moc"
