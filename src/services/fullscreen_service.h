#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class WindowManager;

// Window fullscreen and the observable state the tool bar shows. Video fullscreen builds on it.
class FullscreenService : public QObject, public Lifecycle, public Registered<FullscreenService> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isFullscreen READ isFullscreen NOTIFY isFullscreenChanged)
    Q_PROPERTY(bool isVideoFullscreen READ isVideoFullscreen NOTIFY videoFullscreenChanged)
    Q_PROPERTY(QObject* videoView READ videoView NOTIFY videoFullscreenChanged)

public:
    explicit FullscreenService(std::shared_ptr<WindowManager> window, QObject* parent = nullptr);
    ~FullscreenService() override;
    static FullscreenService* create(QQmlEngine*, QJSEngine*);

    QCoro::Task<> init();

    [[nodiscard]] bool isFullscreen() const { return m_isFullscreen; }
    [[nodiscard]] bool isVideoFullscreen() const { return m_isVideoFullscreen; }

    Q_INVOKABLE void enterWindowFullscreen();
    Q_INVOKABLE void exitWindowFullscreen();
    Q_INVOKABLE void toggleWindowFullscreen();
    // Video fullscreen shows one player's video alone above the page, with the fullscreen controls.
    // The view is the player's controller; one that has gone away is ignored.
    Q_INVOKABLE void enterVideoFullscreen(QObject* view);
    Q_INVOKABLE void exitVideoFullscreen(QObject* view);
    Q_INVOKABLE void toggleVideoFullscreen(QObject* view);
    [[nodiscard]] QObject* videoView() const { return m_isVideoFullscreen ? m_videoView.data() : nullptr; }

    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximized();

    // Handed over by the root frame after start-up: gives focus back to the current player.
    void setFocusRestoreCallback(std::function<void()> callback) { m_focusRestore = std::move(callback); }
    void restoreFocus() const;

Q_SIGNALS:
    void isFullscreenChanged();
    void videoFullscreenChanged();

private:
    void _syncFullscreenState();
    void setFullscreenFlag(bool on);

    std::shared_ptr<WindowManager> m_window;
    bool m_isFullscreen = false;
    bool m_isVideoFullscreen = false;
    std::function<void()> m_focusRestore;
    QPointer<QObject> m_videoView;
};

} // namespace vesnor
