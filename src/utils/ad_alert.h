#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class AdAlertWaiter;

// The ad pop-up: one picture with its countdown, "免广告" and "关闭". The start-up pop-ups and the
// player page's pop-ups call show() and wait for it; the root page's top layer (AdAlertHost.qml)
// shows the dialog while isOpen, built anew for each opening (generation), and reports how it ended.
//
// The dialog is modal and single: a tap beside it does nothing, and show() while one is open shows
// nothing (the caller learns it with notShown), so two pop-ups never stand at once.
class AdAlert : public QObject, public Lifecycle, public Registered<AdAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // How a pop-up ended.
    enum class Action {
        closed,        // "关闭", the countdown's end, or the dialog going away
        pictureTapped, // the picture was tapped
        adFree,        // "免广告"
        notShown,      // another pop-up was open, or the dialog is gone for good
    };
    Q_ENUM(Action)

    // No default argument: Qt 6.4 would build QML's singleton with it instead of calling create().
    explicit AdAlert(QObject* parent);
    ~AdAlert() override;

    // The registered instance, registered on first use.
    static AdAlert* instance();
    // QML's AdAlert is that same instance; QML never owns it.
    static AdAlert* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Counts the openings; the view starts over (size, countdown) when it changes.
    Q_PROPERTY(int generation READ generation NOTIFY isOpenChanged)
    [[nodiscard]] int generation() const { return m_generation; }
    // The picture of the pop-up on show: only an address parseHttpUrl accepts, else "".
    Q_PROPERTY(QString picture READ picture NOTIFY isOpenChanged)
    [[nodiscard]] QString picture() const { return m_picture; }
    // Its countdown in seconds (0 or less: no countdown).
    Q_PROPERTY(int countDownTime READ countDownTime NOTIFY isOpenChanged)
    [[nodiscard]] int countDownTime() const { return m_countDownTime; }

    // Opens the pop-up and completes when it closes, with how it ended. The caller resumes on the
    // next turn of the event loop, never inside the dialog's own close handler.
    QCoro::Task<Action> show(QString picture, qint64 countDownTime);

    // The dialog's ends: "关闭" and the countdown, a tap on the picture, "免广告".
    Q_INVOKABLE void close();
    Q_INVOKABLE void tapPicture();
    Q_INVOKABLE void chooseAdFree();

    // The dialog's size for a window of that size: before the picture is known (nullopt) 0.65 of the
    // window each way within [400, 0.85 W] x [300, 0.85 H]; with a picture of w x h logical pixels,
    // the picture scaled by min(0.85 W / w, 0.85 H / h, max(400 / w, 300 / h)), or as it is when
    // either side is not positive.
    [[nodiscard]] static QSizeF dialogSize(const QSizeF& window, const std::optional<QSizeF>& picture);
    Q_INVOKABLE static QSizeF preloadSize(qreal windowWidth, qreal windowHeight);
    Q_INVOKABLE static QSizeF loadedSize(qreal windowWidth, qreal windowHeight, qreal pictureWidth,
                                         qreal pictureHeight);

    // Closes a pop-up still open (its caller learns closed) and shows none after.
    void onClose() override;

Q_SIGNALS:
    void isOpenChanged();

private:
    void finish(Action action);

    std::shared_ptr<AdAlertWaiter> m_waiter; // the caller of the pop-up on show
    bool m_open = false;
    bool m_closedForGood = false;
    int m_generation = 0;
    QString m_picture;
    int m_countDownTime = 0;
};

} // namespace vesnor
