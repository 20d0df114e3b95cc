#pragma once

#include "devserver/http_listener.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vesnor::devserver {

struct Account;
class State;

enum class FieldType {
    Int,          // JSON integer
    Text,         // JSON string
    IntOrText,    // JSON integer or a string of decimal digits (ids the client may send either way)
    NullableText, // JSON string or null
    Object,       // JSON object
};

struct Field {
    QString key;
    FieldType type = FieldType::Text;
    bool required = true;
};

// What a handler answers: the envelope's code, message and payload.
struct ApiReply {
    int code = 200;
    QString msg = QStringLiteral("success");
    QJsonValue data;
    QByteArray cachedBody; // a ready envelope, for answers that never change

    static ApiReply ok(const QJsonValue& data) { return {200, QStringLiteral("success"), data, {}}; }
    static ApiReply error(int code, const QString& msg) { return {code, msg, QJsonValue::Null, {}}; }
};

// One validated call: the body has passed the route's field checks, so the readers below only see
// fields of the declared type.
struct ApiCall {
    const HttpRequest& request;
    QJsonObject body;
    Account* account = nullptr;

    [[nodiscard]] bool has(const QString& key) const;
    [[nodiscard]] qint64 integer(const QString& key, qint64 fallback = 0) const;
    [[nodiscard]] QString text(const QString& key) const;
};

using ApiHandler = std::function<ApiReply(ApiCall&)>;

struct ApiRoute {
    QList<Field> fields;
    bool needsAccount = false;
    ApiHandler handler;
    qint64 uploadLimit = 0; // above 0: a multipart form of at most this many bytes, handed over unread
};

// The "/Pc" endpoints: input checks, sign-in lookup and the envelope are done here once for all.
class ApiRouter {
public:
    void add(const QString& path, QList<Field> fields, ApiHandler handler, bool needsAccount = false);
    // A multipart form (an upload): the body is not read as JSON, only its size is checked.
    void addUpload(const QString& path, qint64 maxBytes, ApiHandler handler, bool needsAccount = false);
    [[nodiscard]] bool contains(const QString& path) const { return m_routes.contains(path); }
    [[nodiscard]] QStringList paths() const { return m_routes.keys(); }

    HttpResponse handle(const HttpRequest& request, State& state) const;

    static QByteArray envelope(const ApiReply& reply);
    static HttpResponse errorResponse(int httpStatus, int code, const QString& msg);

private:
    static std::optional<QString> check(const QJsonObject& body, const QList<Field>& fields);
    QHash<QString, ApiRoute> m_routes;
};

inline constexpr int kMaxBodyBytes = 1 << 20;

} // namespace vesnor::devserver
