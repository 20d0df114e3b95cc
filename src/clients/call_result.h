#pragma once

#include "api/api_result.h"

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

} // namespace vesnor
