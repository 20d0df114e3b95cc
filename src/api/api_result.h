#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "utils/json_value.h"

#include <optional>

namespace vesnor {

// An answer with an accepted status (200..299) as the HTTP client hands it on.
struct ApiResponse {
    int statusCode = 0; // 0: no status
    QString statusText;
    QByteArray body;
    QString domain; // host[:port] that served it
};

// What went wrong inside the HTTP client.
enum class ApiErrorKind {
    connectionTimeout, // no response headers within the connect time-out
    sendTimeout,       // the request body stalled while being sent
    receiveTimeout,    // headers came, the body stalled
    badCertificate,
    badResponse, // a status outside 200..299; response is set
    cancel,
    connectionError,
    unknown,
};

struct ApiError {
    ApiErrorKind kind = ApiErrorKind::unknown;
    std::optional<ApiResponse> response; // only for badResponse
    QString description;                 // for the log
};

[[nodiscard]] QString toString(ApiErrorKind kind);

// The uniform result of a backend call. A call succeeded exactly when code is 200.
struct ApiResult {
    int code = -1;                                       // 200, the backend's code, the HTTP status, or -1
    std::optional<QString> message;                      // the backend's message or an error text
    json::Value data; // undefined: the envelope had no "data"; read from the answer's bytes as they came

    [[nodiscard]] bool isSuccess() const { return code == 200; }
    [[nodiscard]] QString messageText() const { return message.value_or(QString()); }
    // data when it is an object / an array, otherwise empty.
    [[nodiscard]] QJsonObject dataJson() const { return data.isObject() ? data.toObject() : QJsonObject(); }
    [[nodiscard]] QJsonArray dataList() const { return data.isArray() ? data.toArray() : QJsonArray(); }

    // Reads the envelope of an accepted answer.
    [[nodiscard]] static ApiResult success(const ApiResponse& response);
    [[nodiscard]] static ApiResult failure(const ApiError& error);
    [[nodiscard]] static QString _getBasicErrorMessage(const ApiError& error);

    bool operator==(const ApiResult&) const = default;
};

// JSON value as text the way the backend's messages are shown: strings as they are, whole numbers
// without a fraction, null and a missing value as "null", containers as compact JSON.
[[nodiscard]] QString jsonValueText(const QJsonValue& value);

} // namespace vesnor
