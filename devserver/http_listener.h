#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>

namespace vesnor::devserver {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request copied out of the HTTP server's own object, which is reused for the next request on the
// same connection: answers that are delayed on purpose must not read it after the handler returns.
struct HttpRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    QHostAddress remote;
    bool secure = false;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] QString host() const { return QString::fromLatin1(header("host")); }
    [[nodiscard]] bool wantsClose() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    HeaderList headers;

    static HttpResponse json(const QByteArray& body, int status = 200);
    static HttpResponse text(const QString& text, int status);
};

// One listener (plain or TLS) that hands every complete request to the owner. Answers are written by
// hand onto the socket so that the owner can delay them, cut the connection or send a broken body.
class HttpListener : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(HttpRequest request, QPointer<QTcpSocket> socket)>;

    HttpListener(bool secure, Handler handler, QObject* parent = nullptr);

    // Listens on 127.0.0.1 and, when the machine has it, on ::1 with the same port, so that "localhost"
    // reaches the server whichever address the client tries first. Returns 0 on failure.
    quint16 listenLoopback(quint16 port, QString* error);
    [[nodiscard]] bool isSecure() const { return m_secure; }

    static void send(QTcpSocket* socket, const HttpResponse& response, bool headOnly, bool close);
    static void drop(QTcpSocket* socket);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    bool m_secure;
    Handler m_handler;
};

} // namespace vesnor::devserver
