#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class OverlayType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { search = 0, menu = 1, history = 2, profile = 3 };
    Q_ENUM(Value)
};

class MenuSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { language = 0, feedback = 1, about = 2 };
    Q_ENUM(Value)
};

// The strip across the top of the root frame: it stands in for the title bar (moving the window,
// the window buttons), carries the history buttons and owns the drop-downs and their delayed closing.
class ToolBarController : public QObject, public Lifecycle, public Registered<ToolBarController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool menuShown READ menuShown NOTIFY overlaysChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)

public:
    static constexpr int kCloseDelayMs = 300;

    // No default argument: QML must reach the registered instance through create().
    explicit ToolBarController(QObject* parent);
    ~ToolBarController() override;
    static ToolBarController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] bool menuShown() const { return m_shown[OverlayType::menu]; }
    [[nodiscard]] bool isFullScreen() const;

    Q_INVOKABLE void onAppIcon();
    Q_INVOKABLE void onMenuTap(int setting);
    Q_INVOKABLE void onMini();
    Q_INVOKABLE void onFullScreen();
    Q_INVOKABLE void onCloseApp();

    Q_INVOKABLE void showOverlay(int type);
    Q_INVOKABLE void hideOverlay(int type = -1);
    Q_INVOKABLE void hideOverlayWithDelay(int type);
    Q_INVOKABLE void cancelHideOverlay(int type);

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void overlaysChanged();
    void isFullScreenChanged();
    // The view opens the language dialog (it owns the dialog instance).
    void languageDialogRequested();
    // The exit question was confirmed: the view closes the window.
    void closeRequested();

private:
    QCoro::Task<> _confirmClose();

    std::array<bool, 4> m_shown{};
    std::array<QTimer*, 4> m_closeTimers{};
};

} // namespace vesnor
