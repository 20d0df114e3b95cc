#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// One feedback category ("/FeedInfo/feedTag").
struct FeedbackTag {
    std::optional<QString> id;
    std::optional<QString> tagName;

    VESNOR_STORED_RECORD_DECLARE(FeedbackTag)
};

// One earlier feedback of the viewer with the staff's reply ("/FeedInfo/feedHistory").
struct FeedbackList {
    std::optional<QString> id;
    std::optional<QString> userId;
    std::optional<QString> status;   // as the server sends it
    std::optional<QString> tagName;
    std::optional<QString> addTime;  // shown as sent
    std::optional<QString> saveTime;
    std::optional<QString> feedCont; // the viewer's text
    std::optional<QString> feedBack; // the staff's reply; non-empty means replied

    VESNOR_STORED_RECORD_DECLARE(FeedbackList)

    [[nodiscard]] bool isReplied() const { return feedBack && !feedBack->isEmpty(); }
};

[[nodiscard]] size_t qHash(const FeedbackTag& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const FeedbackList& record, size_t seed = 0) noexcept;

} // namespace vesnor
