#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace vesnor::test {

// What came back from one request over loopback.
struct Answer {
    int httpStatus = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QJsonObject json; // the body when it is a JSON object

    [[nodiscard]] int code() const { return json.value("code").toInt(-1); }
    [[nodiscard]] QJsonObject data() const { return json.value("data").toObject(); }
    [[nodiscard]] QJsonArray list() const;
};

// A plain HTTP client that trusts only the given CA, for checking the backend on its own.
class LoopbackClient {
public:
    explicit LoopbackClient(const QString& caFile = {});

    Answer post(const QUrl& url, const QJsonObject& body, const QByteArray& token = {});
    Answer postRaw(const QUrl& url, const QByteArray& body, const QByteArray& method = "POST");
    Answer get(const QUrl& url);
    // Sent with every later request (e.g. the admin hooks' key, or a Host header of another name).
    void setHeader(const QByteArray& name, const QByteArray& value) { m_headers.insert(name, value); }
    void clearHeaders() { m_headers.clear(); }

private:
    [[nodiscard]] QNetworkRequest make(const QUrl& url) const;
    Answer run(QNetworkReply* reply);

    QNetworkAccessManager m_nam;
    QSslConfiguration m_ssl;
    QHash<QByteArray, QByteArray> m_headers;
};

} // namespace vesnor::test
