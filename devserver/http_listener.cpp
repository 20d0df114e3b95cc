/*
 * Receives HTTP requests on loopback and writes the answers to the socket by hand. Qt parses a
 * request and calls handleRequest, which copies it and passes the copy to the owner's handler with
 * a guarded socket pointer. The owner answers through the static send or cuts the connection with
 * drop, then or later. No state is kept between a request and its answer, so the owner must carry
 * what send needs, such as whether it was a HEAD request.
 */
#include "devserver/http_listener.h"

#include "devserver/log.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QSslServer>
#include <QTcpServer>

namespace vesnor::devserver {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Other codes get a general phrase: 201 gives OK, 418 gives Error. Clients go by the number.
    default: return status < 400 ? "OK" : "Error";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Case and outer spaces don't matter, so " Close " counts. Without the header the result is false
// and the connection may stay open.
bool HttpRequest::wantsClose() const { return header("connection").trimmed().toLower() == "close"; }

// The body is sent as given, without a check, so a deliberately broken one can go out under the
// JSON content type.
HttpResponse HttpResponse::json(const QByteArray& body, int status)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

HttpResponse HttpResponse::text(const QString& text, int status)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text.toUtf8();
    return response;
}

// secure only labels the copied requests; TLS itself comes from sslSetup, called on the listener
// before it listens.
HttpListener::HttpListener(bool secure, Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_secure(secure), m_handler(std::move(handler))
{
}

quint16 HttpListener::listenLoopback(quint16 port, QString* error)
{
    // Port 0 lets the system choose, and listen returns the real number. If that is 40123, the
    // IPv6 call below asks for 40123 as well, so one port serves both addresses.
    const quint16 bound = listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        if (error)
            *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
        return 0;
    }
    // The IPv6 loopback is optional: containers often lack it, and 127.0.0.1 is what we print.
    const quint16 second = listen(QHostAddress::LocalHostIPv6, bound);
    if (second == 0)
        qCDebug(lcDevServer) << "no IPv6 loopback listener on port" << bound;
    return bound;
}

bool HttpListener::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    HttpRequest copy;
    copy.method = methodName(request.method());
    copy.path = request.url().path();
    copy.query = request.query();
    copy.headers = request.headers();
    copy.body = request.body();
    copy.remote = request.remoteAddress();
    copy.secure = m_secure;
    m_handler(std::move(copy), QPointer<QTcpSocket>(socket));
    // True tells Qt the request is taken, even when the answer will be written later.
    return true;
}

void HttpListener::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    send(socket, HttpResponse::text(QStringLiteral("not found"), 404), false, true);
}

void HttpListener::send(QTcpSocket* socket, const HttpResponse& response, bool headOnly, bool close)
{
    // A delayed answer may find its client gone; it is then silently discarded.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // 204 and 304 carry no body, so their type and length lines are left out too. A HEAD answer
    // keeps them: for a 500-byte body it says 500 and sends no body bytes.
    const bool noBody = response.status == 204 || response.status == 304;
    QByteArray out;
    out.reserve(256 + (headOnly || noBody ? 0 : response.body.size()));
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!noBody) {
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    // Added as given, without looking for repeats, so the type belongs in contentType and not
    // here.
    for (const auto& [key, value] : response.headers)
        out += key + ": " + value + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!headOnly && !noBody)
        out += response.body;
    socket->write(out);
    // disconnectFromHost waits until the buffered bytes are written, so the answer isn't cut
    // short.
    if (close)
        socket->disconnectFromHost();
}

void HttpListener::drop(QTcpSocket* socket)
{
    // abort closes at once and discards unsent data, which the client sees as a lost connection.
    if (socket)
        socket->abort();
}

} // namespace vesnor::devserver
