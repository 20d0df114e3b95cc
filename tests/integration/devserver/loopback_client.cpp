/*
 * Sends one HTTP request at a time to the local backend and blocks until it is answered or times
 * out. post(), postRaw() and get() build their request with make(), which adds the CA settings and
 * the stored headers, and hand the reply to run(). That spins a local event loop and copies the
 * result into an Answer before it releases the reply.
 */
#include "loopback_client.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QTimer>

namespace vesnor::test {

QJsonArray Answer::list() const { return json.value("data").toArray(); }

LoopbackClient::LoopbackClient(const QString& caFile) : m_ssl(QSslConfiguration::defaultConfiguration())
{
    if (!caFile.isEmpty())
        m_ssl.setCaCertificates(QSslCertificate::fromPath(caFile));
    // Reconnect for every request so that dropped connections never leak into the next test.
    m_nam.setAutoDeleteReplies(false);
}

QNetworkRequest LoopbackClient::make(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    return request;
}

Answer LoopbackClient::post(const QUrl& url, const QJsonObject& body, const QByteArray& token)
{
    QNetworkRequest request = make(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Set after make(), so a token passed here replaces a stored header of the same name.
    if (!token.isEmpty())
        request.setRawHeader("token", token);
    return run(m_nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

Answer LoopbackClient::postRaw(const QUrl& url, const QByteArray& body, const QByteArray& method)
{
    QNetworkRequest request = make(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return run(m_nam.sendCustomRequest(request, method, body));
}

Answer LoopbackClient::get(const QUrl& url)
{
    QNetworkRequest request = make(url);
    return run(m_nam.get(request));
}

Answer LoopbackClient::run(QNetworkReply* reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer still pending when run() returns can no longer
    // fire into it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    answer.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError;
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // A body that is not a JSON object leaves json empty, and code() then gives -1.
    answer.json = QJsonDocument::fromJson(answer.body).object();
    reply->deleteLater();
    return answer;
}

} // namespace vesnor::test
