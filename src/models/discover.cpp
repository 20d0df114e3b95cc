#include "models/discover.h"

#include "models/json_rules.h"

namespace vesnor {

using namespace rules;

DiscoverRank DiscoverRank::fromJson(const QJsonObject& o) {
    DiscoverRank r;
    r.vodId = reqInteger(o, QStringLiteral("vod_id"));
    r.tId = reqInteger(o, QStringLiteral("t_id"));
    r.vodName = textOrEmpty(o, QStringLiteral("name"));
    r.vodPic = textOrEmpty(o, QStringLiteral("vod_pic"));
    return r;
}

QJsonObject DiscoverRank::toJson() const {
    return QJsonObject{{QStringLiteral("vodId"), vodId},
                       {QStringLiteral("tId"), tId},
                       {QStringLiteral("vodName"), vodName},
                       {QStringLiteral("vodPic"), vodPic}};
}

QString DiscoverRank::toString() const {
    return TextForm("DiscoverRank")
        .field("vodId", vodId)
        .field("tId", tId)
        .field("vodName", vodName)
        .field("vodPic", vodPic)
        .done();
}

DiscoverItem DiscoverItem::fromJson(const QJsonObject& o) {
    DiscoverItem i;
    i.cateId = reqInteger(o, QStringLiteral("cate_id"));
    i.name = textOrEmpty(o, QStringLiteral("name"));
    i.backgroundUrl = textOrEmpty(o, QStringLiteral("pic"));
    i.ranks = rules::list<DiscoverRank>(o, QStringLiteral("list_vod"));
    return i;
}

QJsonObject DiscoverItem::toJson() const {
    return QJsonObject{{QStringLiteral("cateId"), cateId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("backgroundUrl"), backgroundUrl},
                       {QStringLiteral("ranks"), toJsonArray(ranks)}};
}

QString DiscoverItem::toString() const {
    return TextForm("DiscoverItem")
        .field("cateId", cateId)
        .field("name", name)
        .field("backgroundUrl", backgroundUrl)
        .field("ranks", ranks)
        .done();
}

DiscoverSection DiscoverSection::fromJson(const QJsonObject& o) {
    DiscoverSection s;
    s.name = reqString(o, QStringLiteral("name"));
    s.list = rules::list<DiscoverItem>(o, QStringLiteral("list"));
    return s;
}

QJsonObject DiscoverSection::toJson() const {
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("list"), toJsonArray(list)}};
}

QString DiscoverSection::toString() const {
    return TextForm("DiscoverSection").field("name", name).field("list", list).done();
}

Discover Discover::fromJson(const QJsonObject& o) {
    Discover d;
    d.section = rules::list<DiscoverSection>(o, QStringLiteral("section"));
    d.rank = rules::list<DiscoverSection>(o, QStringLiteral("rank"));
    return d;
}

QJsonObject Discover::toJson() const {
    return QJsonObject{{QStringLiteral("section"), toJsonArray(section)},
                       {QStringLiteral("rank"), toJsonArray(rank)}};
}

QString Discover::toString() const {
    return TextForm("Discover").field("section", section).field("rank", rank).done();
}

} // namespace vesnor
