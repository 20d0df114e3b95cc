#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// One video type of the movie-request form ("/AppUserReport/vodType").
struct VodType {
    std::optional<qint64> tId;
    std::optional<qint64> tPid;
    std::optional<QString> tName; // kept even when empty
    std::optional<qint64> tSort;
    std::optional<QString> tEnname;
    std::optional<QString> tDes;
    std::optional<QString> tTitle;
    std::optional<QString> tUnion;

    static VodType fromJson(const QJsonObject& json); // throws DecodeError
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const VodType&) const = default;
};

} // namespace vesnor
