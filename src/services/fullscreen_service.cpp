/*
 * Moves the window in and out of fullscreen and mirrors the outcome in flags that QML binds to.
 * The window's own fullscreenChanged signal and the enter and exit methods all end in
 * setFullscreenFlag, so a change is announced once whichever way it came. Video fullscreen sits on
 * top: entering takes window fullscreen first and then records the view, leaving drops the view
 * first and then the window state.
 */
#include "services/fullscreen_service.h"

#include "platform/window_manager.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace vesnor {

Q_LOGGING_CATEGORY(lcFullscreen, "vesnor.fullscreen")

FullscreenService::FullscreenService(std::shared_ptr<WindowManager> window, QObject* parent)
    : QObject(parent)
    , m_window(std::move(window)) {
    if (m_window)
        connect(m_window.get(), &WindowManager::fullscreenChanged, this, [this](bool on) { setFullscreenFlag(on); });
}

FullscreenService::~FullscreenService() = default;

// Hands QML the registered instance; without CppOwnership the engine would take the object as its
// own and delete it.
FullscreenService* FullscreenService::create(QQmlEngine*, QJSEngine*) {
    auto* service = FullscreenService::to();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QCoro::Task<> FullscreenService::init() {
    _syncFullscreenState();
    co_return;
}

void FullscreenService::setFullscreenFlag(bool on) {
    // The window's signal may already have set the flag when enterWindowFullscreen sets it again;
    // the second call ends here without a second signal.
    if (m_isFullscreen == on)
        return;
    m_isFullscreen = on;
    Q_EMIT isFullscreenChanged();
}

void FullscreenService::_syncFullscreenState() {
    try {
        setFullscreenFlag(m_window && m_window->isFullscreen());
    } catch (const std::exception& e) {
        qCDebug(lcFullscreen).noquote() << QStringLiteral("同步全屏状态失败: ") + QString::fromUtf8(e.what());
    }
}

void FullscreenService::enterWindowFullscreen() {
    try {
        // Asks the window itself rather than m_isFullscreen; an exception from setFullscreen skips
        // the flag update after it.
        if (m_window && !m_window->isFullscreen()) {
            m_window->setFullscreen(true);
            setFullscreenFlag(true);
        }
    } catch (const std::exception& e) {
        qCDebug(lcFullscreen).noquote() << QStringLiteral("进入窗口全屏失败: ") + QString::fromUtf8(e.what());
    }
}

void FullscreenService::exitWindowFullscreen() {
    try {
        if (m_window && m_window->isFullscreen()) {
            m_window->setFullscreen(false);
            setFullscreenFlag(false);
        }
    } catch (const std::exception& e) {
        qCDebug(lcFullscreen).noquote() << QStringLiteral("退出窗口全屏失败: ") + QString::fromUtf8(e.what());
    }
}

void FullscreenService::toggleWindowFullscreen() {
    try {
        if (m_window && m_window->isFullscreen())
            exitWindowFullscreen();
        else
            enterWindowFullscreen();
    } catch (const std::exception& e) {
        qCDebug(lcFullscreen).noquote() << QStringLiteral("切换窗口全屏失败: ") + QString::fromUtf8(e.what());
    }
}

void FullscreenService::enterVideoFullscreen(QObject* view) {
    if (!view || m_isVideoFullscreen)
        return;
    // Signals sent while the window changes can run code that destroys the view; the guard then
    // reads null and video fullscreen is not entered.
    const QPointer<QObject> guard(view);
    enterWindowFullscreen();
    if (!guard)
        return;
    m_videoView = guard;
    m_isVideoFullscreen = true;
    Q_EMIT videoFullscreenChanged();
    _syncFullscreenState();
}

void FullscreenService::exitVideoFullscreen(QObject* view) {
    // A view other than the recorded one cannot end video fullscreen, so toggleVideoFullscreen
    // does nothing for it either.
    if (!view || !m_isVideoFullscreen || view != m_videoView)
        return;
    // Both fields change before the signal, because isVideoFullscreen and videoView share it and
    // QML reads both again.
    m_isVideoFullscreen = false;
    m_videoView.clear();
    Q_EMIT videoFullscreenChanged();
    // Leaving video fullscreen always leaves window fullscreen too.
    exitWindowFullscreen();
    _syncFullscreenState();
    // The page's controls take the keys again once the page is drawn.
    QMetaObject::invokeMethod(this, [this] { restoreFocus(); }, Qt::QueuedConnection);
}

void FullscreenService::toggleVideoFullscreen(QObject* view) {
    if (m_isVideoFullscreen)
        exitVideoFullscreen(view);
    else
        enterVideoFullscreen(view);
}

void FullscreenService::minimize() {
    // A fullscreen window is brought back first so that it restores as a normal window.
    if (m_window && m_window->isFullscreen())
        toggleWindowFullscreen();
    if (m_window)
        m_window->minimize();
}

void FullscreenService::toggleMaximized() {
    if (m_window && !m_window->isFullscreen())
        m_window->toggleMaximized();
}

void FullscreenService::restoreFocus() const {
    // The callback is empty until the root frame sets it, and calling an empty std::function
    // throws.
    if (m_focusRestore)
        m_focusRestore();
}

} // namespace vesnor
