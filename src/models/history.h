#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// The current state of a title inside a server history record.
struct HistoryVodSummary {
    std::optional<qint64> vodId;    // "d_id"
    std::optional<QString> vodName; // "d_name"
    std::optional<QString> vodPic;
    std::optional<QString> vodScore;    // spelled correctly in this record
    std::optional<qint64> vodContinu;   // a number here, a text in VodInfo
    std::optional<QString> newContinue; // update label on the history card

    VESNOR_STORED_RECORD_DECLARE(HistoryVodSummary)
};

// One record of the server's watch history ("/UserHistory/index"): one per title, naming the last
// episode watched.
struct History {
    std::optional<QString> id; // used to delete it
    std::optional<QString> vodId;
    std::optional<QString> vodName;
    std::optional<QString> vodPic;
    std::optional<qint64> vodType;
    std::optional<QString> playTitle;
    std::optional<QString> playUrl;
    std::optional<QString> playDegree;
    std::optional<QString> nowtime; // position reached, whole seconds as decimal text
    std::optional<QString> episode; // matches VideoPlayUrls::name
    std::optional<QString> totaltime;
    std::optional<QString> tId;
    std::optional<qint64> vurlId;
    std::optional<HistoryVodSummary> vodSummary; // "vod"

    VESNOR_STORED_RECORD_DECLARE(History)

    // The position as MM:SS, or HH:MM:SS from one hour on; absent when nowtime is not a whole,
    // non-negative number of seconds.
    [[nodiscard]] std::optional<QString> nowTimeStr() const;
};

[[nodiscard]] size_t qHash(const HistoryVodSummary& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const History& record, size_t seed = 0) noexcept;

} // namespace vesnor
