#pragma once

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

    static LuoUrl fromJson(const QJsonObject& json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const LuoUrl&) const = default;
};

// The backend's system configuration ("/Config/GetList"). All members optional.
struct SystemConfig {
    std::optional<QString> webUrl;
    std::optional<QString> iosUrl;
    std::optional<qint64> isInternational;
    std::optional<LuoUrl> luoUrl;

    static SystemConfig fromJson(const QJsonObject& json); // throws DecodeError on a wrong type
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SystemConfig&) const = default;
};

} // namespace vesnor
