#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// The landing-page record inside the system configuration.
struct LuoUrl {
    std::optional<qint64> id;
    std::optional<QString> webUrl;
    std::optional<qint64> delFlag;
    std::optional<qint64> type;
    std::optional<qint64> addTime;
    std::optional<QString> updateTime;

    VESNOR_RECORD_DECLARE(LuoUrl)
};

// The backend's system configuration ("/Config/GetList"). All members optional.
struct SystemConfig {
    std::optional<QString> webUrl;
    std::optional<QString> iosUrl;
    std::optional<qint64> isInternational;
    std::optional<LuoUrl> luoUrl;

    static SystemConfig fromJson(const QJsonObject& json); // throws DecodeError on a wrong type
    static SystemConfig fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SystemConfig&) const = default;
};

} // namespace vesnor
