#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>


namespace vesnor {

// The window operations the shell needs from the window manager.
class WindowManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    [[nodiscard]] virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void minimize() = 0;
    virtual void toggleMaximized() = 0;
    virtual void close() = 0;

Q_SIGNALS:
    void fullscreenChanged(bool on);
};

// Over a QWindow. Once the window is gone (the shell tears the screens down before the services)
// every call does nothing.
class QtWindowManager final : public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWindow* window, QObject* parent = nullptr);
    [[nodiscard]] bool isFullscreen() const override;
    void setFullscreen(bool on) override;
    void minimize() override;
    void toggleMaximized() override;
    void close() override;

private:
    QPointer<QWindow> m_window;
    Qt::WindowStates m_beforeFullscreen = Qt::WindowNoState;
};

} // namespace vesnor
