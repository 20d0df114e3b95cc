#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vesnor {

// The profile of the signed-in account as "/AppUser/showOne" sends it, and as it is kept under
// "user_info". Every member is optional; the client reads only id, username, pic and mobile, the rest
// is carried for display and written back unchanged.
struct User {
    std::optional<QString> id;
    std::optional<QString> vipTime;
    std::optional<QString> vipDatetime;
    std::optional<QString> username;
    std::optional<QString> pic;
    std::optional<QString> countryCode;
    std::optional<QString> mobile;
    std::optional<QString> codeNumber;
    std::optional<QString> shareNum;
    std::optional<QString> shareTotalNum;
    std::optional<QString> followNum;
    std::optional<QString> collectNum;
    std::optional<QString> upNum;
    std::optional<QString> addDatetime;
    std::optional<QString> loginDatetime;
    std::optional<qint64> vipType;
    std::optional<qint64> vip;
    std::optional<QString> code;
    std::optional<QString> newDeviceId;
    std::optional<QString> state;
    std::optional<QString> signature;
    std::optional<QString> systemMessage;
    std::optional<QString> feedbackMessage;
    std::optional<QString> appUserMobile;

    // Throws DecodeError when a text member is not a JSON string or vipType / vip is not an integer.
    static User fromJson(const QJsonObject& json);
    static User fromMembers(const ::vesnor::rules::Members& members);
    // All 24 keys, absent members as null. A QJsonObject keeps its keys sorted; toJsonText() keeps
    // the backend's order, which is the form written to storage.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    // The same keys for QML; absent members are null there.
    [[nodiscard]] QVariantMap toVariantMap() const;
    [[nodiscard]] QString toString() const;

    // A bound, non-empty phone number: a user rather than a guest.
    [[nodiscard]] bool hasMobile() const { return mobile && !mobile->isEmpty(); }

    bool operator==(const User&) const = default;
};

} // namespace vesnor
