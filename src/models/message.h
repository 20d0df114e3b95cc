#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// One system message addressed to the viewer ("/UserInfo/getUserSys").
struct Message {
    std::optional<QString> id;
    std::optional<qint64> sysTime; // Unix seconds
    std::optional<QString> sysTitle;
    std::optional<QString> sysContent;
    std::optional<qint64> isUser;
    std::optional<qint64> relatedAppUserId;
    std::optional<qint64> otherId;
    std::optional<QString> type;
    std::optional<QString> sysEndName; // a closing line
    std::optional<QString> sysEndUrl;  // a link, opened only as a web address

    VESNOR_STORED_RECORD_DECLARE(Message)

    // The local time of sysTime as "yyyy.MM.dd HH:mm"; absent without a time.
    [[nodiscard]] std::optional<QString> sysTimeStr() const;
};

[[nodiscard]] size_t qHash(const Message& record, size_t seed = 0) noexcept;

} // namespace vesnor
