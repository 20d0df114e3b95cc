#include "models/vod_type.h"

#include "models/json_rules.h"

namespace vesnor {

using namespace rules;

VodType VodType::fromJson(const QJsonObject& o) {
    VodType t;
    t.tId = optStrictInteger(o, QStringLiteral("t_id"));
    t.tPid = optStrictInteger(o, QStringLiteral("t_pid"));
    t.tName = optStringKeepEmpty(o, QStringLiteral("t_name"));
    t.tSort = optStrictInteger(o, QStringLiteral("t_sort"));
    t.tEnname = optStringKeepEmpty(o, QStringLiteral("t_enname"));
    t.tDes = optStringKeepEmpty(o, QStringLiteral("t_des"));
    t.tTitle = optStringKeepEmpty(o, QStringLiteral("t_title"));
    t.tUnion = optStringKeepEmpty(o, QStringLiteral("t_union"));
    return t;
}

QJsonObject VodType::toJson() const {
    return QJsonObject{
        {QStringLiteral("t_id"), nullable(tId)},         {QStringLiteral("t_pid"), nullable(tPid)},
        {QStringLiteral("t_name"), nullable(tName)},     {QStringLiteral("t_sort"), nullable(tSort)},
        {QStringLiteral("t_enname"), nullable(tEnname)}, {QStringLiteral("t_des"), nullable(tDes)},
        {QStringLiteral("t_title"), nullable(tTitle)},   {QStringLiteral("t_union"), nullable(tUnion)},
    };
}

QString VodType::toString() const {
    return TextForm("VodType")
        .field("tId", tId)
        .field("tPid", tPid)
        .field("tName", tName)
        .field("tSort", tSort)
        .field("tEnname", tEnname)
        .field("tDes", tDes)
        .field("tTitle", tTitle)
        .field("tUnion", tUnion)
        .done();
}

} // namespace vesnor
