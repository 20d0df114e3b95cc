#include "models/category.h"

#include "models/json_rules.h"

#include <cmath>

namespace vesnor {

using namespace rules;

namespace {

// The window's ends come as decimal text of milliseconds; a fraction is dropped.
std::optional<QDateTime> readMillisText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        typeError(key, "a text");
    const QString text = v.toString().trimmed();
    bool ok = false;
    qint64 ms = text.toLongLong(&ok);
    if (!ok) {
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw DecodeError(QStringLiteral("\"%1\" is not a number: %2").arg(key, text));
        if (std::fabs(d) > static_cast<double>(maxInstantMs))
            throw DecodeError(QStringLiteral("\"%1\" is out of range: %2").arg(key, text));
        ms = static_cast<qint64>(std::trunc(d));
    }
    if (!instantInRange(ms))
        throw DecodeError(QStringLiteral("\"%1\" is out of range: %2").arg(key, text));
    return localInstant(ms);
}

QJsonValue millisText(const std::optional<QDateTime>& t) {
    return t ? QJsonValue(QString::number(t->toMSecsSinceEpoch())) : QJsonValue(QJsonValue::Null);
}

// Seconds since the epoch; 0, unparsable and unrepresentable values all mean "unknown".
std::optional<QDateTime> readSeconds(const QJsonObject& o, const QString& key) {
    const qint64 seconds = integer(o, key);
    if (seconds == 0 || seconds > maxInstantMs / 1000 || seconds < -maxInstantMs / 1000)
        return std::nullopt;
    return localInstant(seconds * 1000);
}

// Tags are shown as text whatever JSON type each one arrives as.
std::optional<QList<std::optional<QString>>> readTags(const QJsonObject& o, const QString& key) {
    const auto array = optArray(o, key);
    if (!array)
        return std::nullopt;
    QList<std::optional<QString>> tags;
    tags.reserve(array->size());
    for (const QJsonValue& tag : *array)
        tags.append(isAbsent(tag) ? std::nullopt : std::optional<QString>(ParseUtils::textForm(tag)));
    return tags;
}

} // namespace

// ---- CategoryTime --------------------------------------------------------------------------------

CategoryTime CategoryTime::fromJson(const QJsonObject& o) {
    CategoryTime t;
    t.start = readMillisText(o, QStringLiteral("start"));
    t.end = readMillisText(o, QStringLiteral("end"));
    return t;
}

QJsonObject CategoryTime::toJson() const {
    return QJsonObject{{QStringLiteral("start"), millisText(start)},
                       {QStringLiteral("end"), millisText(end)}};
}

QString CategoryTime::toString() const {
    return TextForm("CategoryTime").field("start", start).field("end", end).done();
}

// ---- CategoryBanner ------------------------------------------------------------------------------

CategoryBanner CategoryBanner::fromJson(const QJsonObject& o) {
    CategoryBanner b;
    b.pid = optInteger(o, QStringLiteral("pid"));
    b.title = text(o, QStringLiteral("title"));
    b.content = text(o, QStringLiteral("content"));
    b.slidePic = text(o, QStringLiteral("slide_pic"));
    b.vodId = optInteger(o, QStringLiteral("vod_id"));
    b.type = optInteger(o, QStringLiteral("type"));
    b.webUrl = text(o, QStringLiteral("web_url"));
    return b;
}

QJsonObject CategoryBanner::toJson() const {
    return QJsonObject{
        {QStringLiteral("pid"), nullable(pid)},         {QStringLiteral("title"), nullable(title)},
        {QStringLiteral("content"), nullable(content)}, {QStringLiteral("slide_pic"), nullable(slidePic)},
        {QStringLiteral("vod_id"), nullable(vodId)},    {QStringLiteral("type"), nullable(type)},
        {QStringLiteral("web_url"), nullable(webUrl)},
    };
}

QString CategoryBanner::toString() const {
    return TextForm("CategoryBanner")
        .field("pid", pid)
        .field("title", title)
        .field("content", content)
        .field("slidePic", slidePic)
        .field("vodId", vodId)
        .field("type", type)
        .field("webUrl", webUrl)
        .done();
}

// ---- CategoryVideo -------------------------------------------------------------------------------

CategoryVideo CategoryVideo::fromJson(const QJsonObject& o) {
    CategoryVideo v;
    v.vodId = text(o, QStringLiteral("vod_id"));
    v.cName = text(o, QStringLiteral("c_name"));
    v.cfName = text(o, QStringLiteral("cf_name"));
    v.cPic = text(o, QStringLiteral("c_pic"));
    v.parentId = text(o, QStringLiteral("parent_id"));
    v.vodPic = text(o, QStringLiteral("vod_pic"));
    v.vodName = text(o, QStringLiteral("vod_name"));
    v.vodScroe = text(o, QStringLiteral("vod_scroe"));
    v.vodYear = text(o, QStringLiteral("vod_year"));
    v.id = text(o, QStringLiteral("id"));
    v.vodContinu = text(o, QStringLiteral("vod_continu"));
    v.vodDoubanScore = text(o, QStringLiteral("vod_douban_score"));
    v.tId = text(o, QStringLiteral("t_id"));
    v.vodFilmtime = text(o, QStringLiteral("vod_filmtime"));
    v.vodActor = text(o, QStringLiteral("vod_actor"));
    v.vodUseContent = text(o, QStringLiteral("vod_use_content"));
    v.dClass = text(o, QStringLiteral("d_class"));
    v.dType = optInteger(o, QStringLiteral("d_type"));
    v.vodArea = text(o, QStringLiteral("vod_area"));
    v.isEnd = optBool(o, QStringLiteral("is_end"));
    v.tags = readTags(o, QStringLiteral("tags"));
    v.updatedAt = readSeconds(o, QStringLiteral("update_time"));
    return v;
}

QJsonObject CategoryVideo::toJson() const {
    QJsonValue tagsJson(QJsonValue::Null);
    if (tags) {
        QJsonArray a;
        for (const auto& tag : *tags)
            a.append(nullable(tag));
        tagsJson = a;
    }
    const QJsonValue updated =
        updatedAt ? QJsonValue(floorDiv(updatedAt->toMSecsSinceEpoch(), 1000)) : QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("vod_id"), nullable(vodId)},
        {QStringLiteral("c_name"), nullable(cName)},
        {QStringLiteral("cf_name"), nullable(cfName)},
        {QStringLiteral("c_pic"), nullable(cPic)},
        {QStringLiteral("parent_id"), nullable(parentId)},
        {QStringLiteral("vod_pic"), nullable(vodPic)},
        {QStringLiteral("vod_name"), nullable(vodName)},
        {QStringLiteral("vod_scroe"), nullable(vodScroe)},
        {QStringLiteral("id"), nullable(id)},
        {QStringLiteral("vod_year"), nullable(vodYear)},
        {QStringLiteral("vod_continu"), nullable(vodContinu)},
        {QStringLiteral("vod_douban_score"), nullable(vodDoubanScore)},
        {QStringLiteral("t_id"), nullable(tId)},
        {QStringLiteral("vod_filmtime"), nullable(vodFilmtime)},
        {QStringLiteral("vod_actor"), nullable(vodActor)},
        {QStringLiteral("vod_use_content"), nullable(vodUseContent)},
        {QStringLiteral("d_class"), nullable(dClass)},
        {QStringLiteral("d_type"), nullable(dType)},
        {QStringLiteral("vod_area"), nullable(vodArea)},
        {QStringLiteral("is_end"), nullable(isEnd)},
        {QStringLiteral("tags"), tagsJson},
        {QStringLiteral("update_time"), updated},
    };
}

QString CategoryVideo::toString() const {
    return TextForm("CategoryVideo")
        .field("vodId", vodId)
        .field("cName", cName)
        .field("cfName", cfName)
        .field("cPic", cPic)
        .field("parentId", parentId)
        .field("vodPic", vodPic)
        .field("vodName", vodName)
        .field("vodScroe", vodScroe)
        .field("vodYear", vodYear)
        .field("id", id)
        .field("vodContinu", vodContinu)
        .field("vodDoubanScore", vodDoubanScore)
        .field("tId", tId)
        .field("vodFilmtime", vodFilmtime)
        .field("vodActor", vodActor)
        .field("vodUseContent", vodUseContent)
        .field("dClass", dClass)
        .field("dType", dType)
        .field("vodArea", vodArea)
        .field("isEnd", isEnd)
        .field("tags", tags)
        .field("updatedAt", updatedAt)
        .done();
}

QString CategoryVideo::brief() const {
    if (vodContinu && !vodContinu->isEmpty())
        return *vodContinu;
    return vodScroe.value_or(QString());
}

QString CategoryVideo::tagsStr() const {
    if (!tags)
        return {};
    QStringList present;
    for (const auto& tag : *tags)
        if (tag)
            present.append(*tag);
    return present.join(QLatin1Char(','));
}

// ---- CategorySession -----------------------------------------------------------------------------

CategorySession CategorySession::fromJson(const QJsonObject& o) {
    CategorySession s;
    s.pid = text(o, QStringLiteral("pid"));
    s.tag = text(o, QStringLiteral("tag"));
    s.type = text(o, QStringLiteral("type"));
    s.typePic = text(o, QStringLiteral("type_pic"));
    s.parentId = text(o, QStringLiteral("parent_id"));
    s.pType = text(o, QStringLiteral("p_type"));
    s.showPid = text(o, QStringLiteral("show_pid"));
    s.list = rules::list<CategoryVideo>(o, QStringLiteral("list"));
    s.showId = text(o, QStringLiteral("show_id"));
    return s;
}

QJsonObject CategorySession::toJson() const {
    return QJsonObject{
        {QStringLiteral("pid"), nullable(pid)},
        {QStringLiteral("tag"), nullable(tag)},
        {QStringLiteral("type"), nullable(type)},
        {QStringLiteral("type_pic"), nullable(typePic)},
        {QStringLiteral("parent_id"), nullable(parentId)},
        {QStringLiteral("p_type"), nullable(pType)},
        {QStringLiteral("show_pid"), nullable(showPid)},
        {QStringLiteral("list"), toJsonArray(list)},
        {QStringLiteral("show_id"), nullable(showId)},
    };
}

QString CategorySession::toString() const {
    return TextForm("CategorySession")
        .field("pid", pid)
        .field("tag", tag)
        .field("type", type)
        .field("typePic", typePic)
        .field("parentId", parentId)
        .field("pType", pType)
        .field("showPid", showPid)
        .field("list", list)
        .field("showId", showId)
        .done();
}

// ---- Category ------------------------------------------------------------------------------------

Category Category::fromJson(const QJsonObject& o) {
    Category c;
    c.banner = rules::list<CategoryBanner>(o, QStringLiteral("banner"));
    c.list = rules::list<CategorySession>(o, QStringLiteral("list"));
    const QJsonValue time = o.value(QStringLiteral("time"));
    if (!isAbsent(time)) {
        if (!time.isObject())
            typeError(QStringLiteral("time"), "an object");
        c.time = CategoryTime::fromJson(time.toObject());
    }
    return c;
}

QJsonObject Category::toJson() const {
    return QJsonObject{
        {QStringLiteral("banner"), toJsonArray(banner)},
        {QStringLiteral("list"), toJsonArray(list)},
        {QStringLiteral("time"), time ? QJsonValue(time->toJson()) : QJsonValue(QJsonValue::Null)},
    };
}

QString Category::toString() const {
    return TextForm("Category").field("banner", banner).field("list", list).field("time", time).done();
}

} // namespace vesnor
