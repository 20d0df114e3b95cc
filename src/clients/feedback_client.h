#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/feedback.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// What one feedback carries to "/FeedInfo/addInfo".
struct FeedbackSubmission {
    std::optional<QString> tagId;
    std::optional<QString> tagName;
    QString content;
    QString contact;
    std::optional<QString> picture; // the uploaded address of the first picture, when pictures were chosen
    QString version;
    QString appName;

    // {"tag_id", "tag", "feed_cont", "contact_number", ["feed_pic"], "version_id", "app_name"}: texts,
    // null where the tag has none; "feed_pic" only with pictures.
    [[nodiscard]] QJsonObject body() const;
};

// Feedback: the categories, sending one, and the viewer's earlier ones with the staff's replies.
// (The pictures go up through the configuration service's upload.)
class FeedbackClient : private ApiMixin {
public:
    // "/FeedInfo/feedTag" (no body); data that is not a list reads as no categories.
    QCoro::Task<CallResult<QList<FeedbackTag>>> feedTags() const;
    // "/FeedInfo/addInfo".
    QCoro::Task<CallStatus> addInfo(FeedbackSubmission submission) const;
    // "/FeedInfo/feedHistory" (no body; the whole history at once).
    QCoro::Task<CallResult<QList<FeedbackList>>> feedHistory() const;
};

} // namespace vesnor
