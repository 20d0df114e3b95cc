#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class Clipboard;
class SaveFileDialog;

// The share dialog: the account's poster with its QR code and invite code, copying the share text
// and saving the poster as a picture. Opened from the invite page and the profile header; a guest
// gets the phone sign-in dialog instead.
class InviteQrAlert : public QObject, public Lifecycle, public Registered<InviteQrAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Platform {
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<SaveFileDialog> saveDialog;
    };

    explicit InviteQrAlert(Platform platform, QObject* parent = nullptr);
    ~InviteQrAlert() override;
    static InviteQrAlert* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }

    // The platform's save dialog when its view is hosted by QML (the desktop one); null otherwise.
    Q_PROPERTY(QObject* saveDialog READ saveDialogObject CONSTANT)
    [[nodiscard]] QObject* saveDialogObject() const;

    // A user gets the dialog (true); a guest gets the phone sign-in dialog (false).
    Q_INVOKABLE bool show();
    Q_INVOKABLE void close();
    // The share text to the clipboard, then "分享链接已复制".
    Q_INVOKABLE void copyLink();
    // The invite code to the clipboard, then "邀请码已复制".
    Q_INVOKABLE void copyInviteCode();
    // The poster area as drawn, offered to the save dialog; see savePoster.
    Q_INVOKABLE void savePosterImage(const QImage& image);
    // Asks where to save the picture and writes it there as PNG: "分享码保存成功" or
    // "分享码保存失败"; a cancelled dialog says nothing.
    QCoro::Task<> savePoster(QImage image);

    // "qrcode_" + the invite code keeping only [A-Za-z0-9_-] + ".png".
    [[nodiscard]] static QString posterFileName(const QString& inviteCode);
    // The poster area: before the poster is known (or with an empty poster) 0.65 of the window
    // each way within [400, 0.85 w] x [300, 0.85 h]; with a poster of w x h logical pixels, the
    // poster scaled by min(0.85 W / w, 0.85 H / h, max(400 / w, 300 / h)).
    [[nodiscard]] static QSizeF posterArea(const QSizeF& window, const std::optional<QSizeF>& poster);
    Q_INVOKABLE static QSizeF posterAreaFor(qreal windowWidth, qreal windowHeight, qreal posterWidth,
                                            qreal posterHeight);

    void onClose() override;

Q_SIGNALS:
    void isOpenChanged();

private:
    Platform m_platform;
    bool m_open = false;
};

} // namespace vesnor
