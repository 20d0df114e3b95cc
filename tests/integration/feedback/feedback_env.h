#pragma once

#include "backend_device.h"
#include "core/registry.h"
#include "stores/user_store.h"
#include "test_support.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vesnor::test {

// Feedback, movie requests and messages against the local backend: storage, configuration and the
// session of the current profile, signed in as the device's guest; becomeUser binds a phone to
// that account on the backend, as a sign-in with the phone would.
class FeedbackEnv : public BackendDevice {
public:
    FeedbackEnv() : BackendDevice(Options{.devicePrefix = QStringLiteral("feedback-device")}) {}

    void prepare() {
        openStorage();
        openConfig();
        signInWithUserStore();
    }

    void becomeUser() {
        if (!await(UserStore::to()->getProfile()))
            qFatal("the guest's profile did not load");
        const qint64 id = UserStore::to()->userInfo().id.value_or(QString()).toLongLong();
        if (id <= 0 || !server().bindPhone(id, QStringLiteral("+86"), QStringLiteral("13800138000")))
            qFatal("no account to bind a phone to");
        if (!await(UserStore::to()->getProfile()) || !UserStore::to()->isUser())
            qFatal("the profile did not make a user");
    }

    // A picture file of the given size in pixels and colour, as PNG.
    QString picture(const QString& name, int side = 40, Qt::GlobalColor colour = Qt::darkCyan) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_files.filePath(name);
        if (!image.save(path, "PNG"))
            qFatal("cannot write a test picture");
        return path;
    }
    [[nodiscard]] QString file(const QString& name) const { return m_files.filePath(name); }

    // The bytes the backend's plain HTTP side serves at an address.
    static QByteArray fetch(const QString& address) {
        QNetworkAccessManager http;
        QNetworkReply* reply = http.get(QNetworkRequest(QUrl(address)));
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(5000))
            return {};
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        return body;
    }

private:
    QTemporaryDir m_files;
};

} // namespace vesnor::test
