#pragma once

#include "api/api_result.h"
#include "clients/record_list.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vesnor {

// How one backend call ended when its answer carries nothing to read: accepted (code 200), or
// refused with the backend's code and message (the HTTP status or -1 and the error text when the
// request itself failed).
struct CallStatus {
    int code = -1;
    std::optional<QString> message;

    [[nodiscard]] bool isSuccess() const { return code == 200; }
    [[nodiscard]] QString messageText() const { return message.value_or(QString()); }

    [[nodiscard]] static CallStatus of(const ApiResult& result) { return {result.code, result.message}; }
};

// A call whose accepted answer is read into a record: the record is there exactly when the call
// succeeded. An accepted answer that does not decode is not a refusal: the client throws
// DecodeError, as the records do.
template <typename T> struct CallResult : CallStatus {
    std::optional<T> value;

    [[nodiscard]] static CallResult accepted(T record) {
        CallResult result;
        result.code = 200;
        result.value = std::move(record);
        return result;
    }
    [[nodiscard]] static CallResult refused(const ApiResult& failure) {
        CallResult result;
        result.code = failure.code;
        result.message = failure.message;
        return result;
    }

    [[nodiscard]] bool isSuccess() const { return value.has_value(); }
    // The record, or none for a refusal: what most callers keep.
    [[nodiscard]] std::optional<T> take() && { return std::move(value); }
};

// The usual reading of an answer: a refusal as it came, otherwise its data read as one record (which
// may throw DecodeError). A client's call is then the body, the request and this:
//   auto request = post(ApiPaths::resourceGetVodInfo, body);
//   co_return recordAnswer<VideoInfo>(co_await std::move(request));
template <typename R> [[nodiscard]] CallResult<R> recordAnswer(const ApiResult& result) {
    if (!result.isSuccess())
        return CallResult<R>::refused(result);
    // Data that is not an object reads as an empty one.
    return CallResult<R>::accepted(result.data.isObject() ? rules::readRecord<R>(result.data)
                                                          : R::fromJson(QJsonObject()));
}

// The same for an answer whose data is a list of records, all or nothing; `notAnObject` says what an
// element that is not an object is.
template <typename R>
[[nodiscard]] CallResult<QList<R>> recordListAnswer(const ApiResult& result, const QString& notAnObject) {
    if (!result.isSuccess())
        return CallResult<QList<R>>::refused(result);
    return CallResult<QList<R>>::accepted(recordList<R>(result.data.elements(), notAnObject));
}

} // namespace vesnor
