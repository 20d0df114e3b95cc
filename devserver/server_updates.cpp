/*
 * Answers a request below "/update/" from the in-memory release files, writing straight to the
 * socket. The path's first part picks how the body goes out: whole, in timed pieces or only its
 * first half. The same full-length head is written for each, and wrong methods and unknown names
 * are refused before it.
 */
#include "devserver/server_core.h"

#include <QTimer>

// Update packages and their signatures under "/update/", sent whole, slowly or cut short.
namespace vesnor::devserver {

namespace {

// One piece per tick is about 1.6 MB/s: a 1 MiB package takes 16 ticks, some 640 ms.
constexpr qint64 kSlowPiece = 64 * 1024;
constexpr int kSlowIntervalMs = 40;

QByteArray head(int status, const QByteArray& type, qint64 length)
{
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
}

} // namespace

void ServerCore::serveUpdate(const HttpRequest& request, QPointer<QTcpSocket> socket, bool headOnly)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // "/update/slow/a.deb" becomes "slow/a.deb", then "a.deb" once the mode is taken off.
    QString name = request.path.mid(QStringLiteral("/update/").size());
    enum class Mode { whole, slow, cut } mode = Mode::whole;
    if (name.startsWith(QLatin1String("slow/"))) {
        mode = Mode::slow;
        name = name.mid(5);
    } else if (name.startsWith(QLatin1String("cut/"))) {
        mode = Mode::cut;
        name = name.mid(4);
    }
    const auto file = release.files.constFind(name);
    if (request.method != "GET" && request.method != "HEAD") {
        HttpListener::send(socket, HttpResponse::text(QStringLiteral("method not allowed"), 405), false, true);
        return;
    }
    if (file == release.files.constEnd()) {
        HttpListener::send(socket, HttpResponse::text(QStringLiteral("no such file"), 404), headOnly, true);
        return;
    }
    // This shared copy keeps the bytes alive for the slow timer, even if the release changes
    // meanwhile.
    const QByteArray body = *file;
    const QByteArray type = name.endsWith(QLatin1String(".sig")) ? "text/plain" : "application/vnd.debian.binary-package";
    socket->write(head(200, type, body.size()));
    if (headOnly) {
        socket->disconnectFromHost();
        return;
    }
    switch (mode) {
    case Mode::whole:
        socket->write(body);
        socket->disconnectFromHost();
        break;
    case Mode::cut:
        // The head promised the full size, so of 1001 bytes the client gets 500 and then a dropped
        // connection. The delay lets them leave before abort() discards what is still buffered.
        socket->write(body.left(body.size() / 2));
        socket->flush();
        QTimer::singleShot(150, socket, [socket] {
            if (socket)
                socket->abort();
        });
        break;
    case Mode::slow: {
        // The socket owns the timer, so both go together.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            const QByteArray piece = body.mid(*sent, kSlowPiece);
            socket->write(piece);
            *sent += piece.size();
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(kSlowIntervalMs);
        break;
    }
    }
}

} // namespace vesnor::devserver
