#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// The caller's approximate location from the IP-geolocation service. Every member is optional.
struct Location {
    std::optional<QString> country;
    std::optional<QString> countryCode;
    std::optional<QString> region;
    std::optional<QString> regionName;
    std::optional<QString> city;
    std::optional<QString> zip;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> timezone;
    std::optional<QString> isp;
    std::optional<QString> org;
    std::optional<QString> asNumber;
    std::optional<QString> ip;

    static Location fromJson(const QJsonObject& json); // throws DecodeError on a member of the wrong type
    static Location fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const Location&) const = default;
};

} // namespace vesnor
