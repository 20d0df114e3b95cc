#include "models/rank.h"

#include "models/json_rules.h"

namespace vesnor {

using namespace rules;

namespace {

// An ISO-8601 date or date-time in local time. A date-time with a zone is moved to local time.
std::optional<QDateTime> readIsoDate(const QJsonValue& value) {
    const QString text = isAbsent(value) ? QString() : ParseUtils::textForm(value);
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toLocalTime();
}

} // namespace

// ---- RankItem ------------------------------------------------------------------------------------

RankItem RankItem::fromJson(const QJsonObject& o) {
    RankItem r;
    r.vodId = integer(o, QStringLiteral("vod_id"));
    r.tId = integer(o, QStringLiteral("t_id"));
    r.title = textOrEmpty(o, QStringLiteral("title"));
    r.subtitle = optString(o, QStringLiteral("sub_title"));
    r.vodYear = readIsoDate(o.value(QStringLiteral("vod_year")));
    // Older answers spell the key without the final "e".
    QJsonValue progress = o.value(QStringLiteral("vod_continue"));
    if (isAbsent(progress))
        progress = o.value(QStringLiteral("vod_continu"));
    r.vodContinue = textOf(progress);
    r.vodDirector = optString(o, QStringLiteral("vod_director"));
    r.vodActor = optString(o, QStringLiteral("vod_actor"));
    r.score = number(o, QStringLiteral("score"));
    r.vodPic = textOrEmpty(o, QStringLiteral("pic"));
    r.previewPic = optString(o, QStringLiteral("pre_video_pic"));
    r.previewUrl = optString(o, QStringLiteral("pre_video"));
    return r;
}

QJsonObject RankItem::toJson() const {
    return QJsonObject{
        {QStringLiteral("vodId"), vodId},
        {QStringLiteral("tId"), tId},
        {QStringLiteral("title"), title},
        {QStringLiteral("sub_title"), nullable(subtitle)},
        {QStringLiteral("vod_year"),
         vodYear ? QJsonValue(vodYear->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("vod_continue"), nullable(vodContinue)},
        {QStringLiteral("vod_director"), nullable(vodDirector)},
        {QStringLiteral("vod_actor"), nullable(vodActor)},
        {QStringLiteral("score"), score},
        {QStringLiteral("vod_pic"), vodPic},
        {QStringLiteral("pre_video_pic"), nullable(previewPic)},
        {QStringLiteral("pre_video"), nullable(previewUrl)},
    };
}

QString RankItem::toString() const {
    return TextForm("RankItem")
        .field("vodId", vodId)
        .field("tId", tId)
        .field("title", title)
        .field("subtitle", subtitle)
        .field("vodYear", vodYear)
        .field("vodContinue", vodContinue)
        .field("vodDirector", vodDirector)
        .field("vodActor", vodActor)
        .field("score", score)
        .field("vodPic", vodPic)
        .field("previewPic", previewPic)
        .field("previewUrl", previewUrl)
        .done();
}

// ---- RankPagination ------------------------------------------------------------------------------

RankPagination RankPagination::fromJson(const QJsonObject& o) {
    RankPagination p;
    p.cateId = integer(o, QStringLiteral("cate_id"));
    p.name = textOrEmpty(o, QStringLiteral("name"));
    p.backgroundUrl = textOrEmpty(o, QStringLiteral("pic"));
    p.list = rules::list<RankItem>(o, QStringLiteral("list"));
    p.total = integer(o, QStringLiteral("total"));
    p.page = integer(o, QStringLiteral("page"));
    p.pageSize = integer(o, QStringLiteral("page_size"));
    p.hasMore = optBool(o, QStringLiteral("is_more")).value_or(false);
    return p;
}

QJsonObject RankPagination::toJson() const {
    return QJsonObject{
        {QStringLiteral("cate_id"), cateId},     {QStringLiteral("name"), name},
        {QStringLiteral("pic"), backgroundUrl},  {QStringLiteral("list"), toJsonArray(list)},
        {QStringLiteral("total"), total},        {QStringLiteral("page"), page},
        {QStringLiteral("page_size"), pageSize}, {QStringLiteral("is_more"), hasMore},
    };
}

QString RankPagination::toString() const {
    return TextForm("RankPagination")
        .field("cateId", cateId)
        .field("name", name)
        .field("backgroundUrl", backgroundUrl)
        .field("list", list)
        .field("total", total)
        .field("page", page)
        .field("pageSize", pageSize)
        .field("hasMore", hasMore)
        .done();
}

// ---- SubRankItem / SubRankPagination -------------------------------------------------------------

SubRankItem SubRankItem::fromJson(const QJsonObject& o) {
    SubRankItem i;
    i.cateId = integer(o, QStringLiteral("cate_id"));
    i.name = reqString(o, QStringLiteral("name"));
    return i;
}

QJsonObject SubRankItem::toJson() const {
    return QJsonObject{{QStringLiteral("cate_id"), cateId}, {QStringLiteral("name"), name}};
}

QString SubRankItem::toString() const {
    return TextForm("SubRankItem").field("cateId", cateId).field("name", name).done();
}

SubRankPagination SubRankPagination::fromJson(const QJsonObject& o) {
    SubRankPagination p;
    p.cateId = integer(o, QStringLiteral("cate_id"));
    p.name = reqString(o, QStringLiteral("name"));
    p.list = rules::list<SubRankItem>(o, QStringLiteral("list"));
    p.total = integer(o, QStringLiteral("total"));
    p.page = integer(o, QStringLiteral("page"));
    p.pageSize = integer(o, QStringLiteral("pageSize"));
    return p;
}

QJsonObject SubRankPagination::toJson() const {
    return QJsonObject{
        {QStringLiteral("cate_id"), cateId},
        {QStringLiteral("name"), name},
        {QStringLiteral("list"), toJsonArray(list)},
        {QStringLiteral("total"), total},
        {QStringLiteral("page"), page},
        {QStringLiteral("pageSize"), pageSize},
    };
}

QString SubRankPagination::toString() const {
    return TextForm("SubRankPagination")
        .field("cateId", cateId)
        .field("name", name)
        .field("list", list)
        .field("total", total)
        .field("page", page)
        .field("pageSize", pageSize)
        .done();
}

} // namespace vesnor
