#include "models/user.h"

#include "models/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <array>
#include <variant>

namespace vesnor {

using namespace json;

namespace {

using TextMember = std::optional<QString> User::*;
using IntMember = std::optional<qint64> User::*;

struct Field {
    const char* key;
    const char* name; // for toString()
    std::variant<TextMember, IntMember> member;
};

// The backend's keys in the order the record is written.
const std::array<Field, 24> kFields{{
    {"id", "id", &User::id},
    {"vip_time", "vipTime", &User::vipTime},
    {"vip_datetime", "vipDatetime", &User::vipDatetime},
    {"username", "username", &User::username},
    {"pic", "pic", &User::pic},
    {"country_code", "countryCode", &User::countryCode},
    {"mobile", "mobile", &User::mobile},
    {"code_number", "codeNumber", &User::codeNumber},
    {"share_num", "shareNum", &User::shareNum},
    {"share_total_num", "shareTotalNum", &User::shareTotalNum},
    {"follow_num", "followNum", &User::followNum},
    {"collect_num", "collectNum", &User::collectNum},
    {"up_num", "upNum", &User::upNum},
    {"add_datetime", "addDatetime", &User::addDatetime},
    {"login_datetime", "loginDatetime", &User::loginDatetime},
    {"vipType", "vipType", &User::vipType},
    {"vip", "vip", &User::vip},
    {"code", "code", &User::code},
    {"new_device_id", "newDeviceId", &User::newDeviceId},
    {"state", "state", &User::state},
    {"signature", "signature", &User::signature},
    {"system_message", "systemMessage", &User::systemMessage},
    {"feedback_message", "feedbackMessage", &User::feedbackMessage},
    {"app_user_mobile", "appUserMobile", &User::appUserMobile},
}};

QJsonValue valueOf(const User& user, const Field& field) {
    if (const auto* text = std::get_if<TextMember>(&field.member)) {
        const auto& v = user.*(*text);
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    }
    const auto& v = user.*std::get<IntMember>(field.member);
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

User User::fromJson(const QJsonObject& o) {
    User user;
    for (const Field& field : kFields) {
        const QString key = QString::fromLatin1(field.key);
        if (const auto* text = std::get_if<TextMember>(&field.member))
            user.*(*text) = optString(o, key);
        else
            user.*std::get<IntMember>(field.member) = optInt(o, key);
    }
    return user;
}

QJsonObject User::toJson() const {
    QJsonObject o;
    for (const Field& field : kFields)
        o.insert(QString::fromLatin1(field.key), valueOf(*this, field));
    return o;
}

QByteArray User::toJsonText() const {
    QByteArray text("{");
    for (const Field& field : kFields) {
        if (text.size() > 1)
            text += ',';
        // A one-element array is the simplest way to have Qt escape a single value.
        const QByteArray array =
            QJsonDocument(QJsonArray{valueOf(*this, field)}).toJson(QJsonDocument::Compact);
        text += '"' + QByteArray(field.key) + "\":" + array.mid(1, array.size() - 2);
    }
    return text + '}';
}

QVariantMap User::toVariantMap() const {
    return toJson().toVariantMap();
}

QString User::toString() const {
    QStringList parts;
    for (const Field& field : kFields) {
        const QJsonValue v = valueOf(*this, field);
        const QString shown = v.isString() ? v.toString()
                              : v.isNull() ? QStringLiteral("null")
                                           : QString::number(v.toInteger());
        parts << QString::fromLatin1(field.name) + QStringLiteral(": ") + shown;
    }
    return QStringLiteral("User(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace vesnor
