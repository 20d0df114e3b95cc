#include "models/system_config.h"

#include "models/json_read.h"

namespace vesnor {

using namespace json;

LuoUrl LuoUrl::fromJson(const QJsonObject& o) {
    LuoUrl l;
    l.id = optInt(o, QStringLiteral("id"));
    l.webUrl = optString(o, QStringLiteral("web_url"));
    l.delFlag = optInt(o, QStringLiteral("del_flag"));
    l.type = optInt(o, QStringLiteral("type"));
    l.addTime = optInt(o, QStringLiteral("add_time"));
    l.updateTime = optString(o, QStringLiteral("update_time"));
    return l;
}

QJsonObject LuoUrl::toJson() const {
    QJsonObject o;
    put(o, QStringLiteral("id"), id);
    put(o, QStringLiteral("web_url"), webUrl);
    put(o, QStringLiteral("del_flag"), delFlag);
    put(o, QStringLiteral("type"), type);
    put(o, QStringLiteral("add_time"), addTime);
    put(o, QStringLiteral("update_time"), updateTime);
    return o;
}

SystemConfig SystemConfig::fromJson(const QJsonObject& o) {
    SystemConfig c;
    c.webUrl = optString(o, QStringLiteral("web_url"));
    c.iosUrl = optString(o, QStringLiteral("ios_url"));
    c.isInternational = optInt(o, QStringLiteral("is_international"));
    const QJsonValue luo = o.value(QStringLiteral("luo_url"));
    if (luo.isObject())
        c.luoUrl = LuoUrl::fromJson(luo.toObject());
    else if (!luo.isUndefined() && !luo.isNull())
        throw DecodeError(QStringLiteral("\"luo_url\" is not an object"));
    return c;
}

QJsonObject SystemConfig::toJson() const {
    QJsonObject o;
    put(o, QStringLiteral("web_url"), webUrl);
    put(o, QStringLiteral("ios_url"), iosUrl);
    put(o, QStringLiteral("is_international"), isInternational);
    o.insert(QStringLiteral("luo_url"), luoUrl ? QJsonValue(luoUrl->toJson()) : QJsonValue());
    return o;
}

} // namespace vesnor
