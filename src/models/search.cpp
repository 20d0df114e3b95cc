#include "models/search.h"

#include "models/json_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vesnor {

using namespace rules;

namespace {

// "sort" arrives either as a list or as an object keyed by ordinal texts. Ordinals order
// numerically ("10" after "2"); a key that is not an integer counts as 0. The sort is stable, so
// equal ordinals keep the object's own key order.
QList<SearchConditionItem> readSort(const QJsonObject& o) {
    const QString key = QStringLiteral("sort");
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        return rules::list<SearchConditionItem>(o, key);
    const QJsonObject byOrdinal = v.toObject();
    std::vector<std::pair<qint64, QJsonValue>> entries;
    entries.reserve(byOrdinal.size());
    for (auto it = byOrdinal.begin(); it != byOrdinal.end(); ++it) {
        bool ok = false;
        const qint64 ordinal = it.key().trimmed().toLongLong(&ok);
        entries.emplace_back(ok ? ordinal : 0, it.value());
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<SearchConditionItem> items;
    items.reserve(qsizetype(entries.size()));
    for (const auto& entry : entries)
        items.append(recordOf<SearchConditionItem>(entry.second, key));
    return items;
}

// Tags as text; a null tag becomes "" so the list can be joined as it is.
std::optional<QStringList> readTags(const QJsonObject& o, const QString& key) {
    const auto array = optArray(o, key);
    if (!array)
        return std::nullopt;
    QStringList tags;
    tags.reserve(array->size());
    for (const QJsonValue& tag : *array)
        tags.append(isAbsent(tag) ? QString() : ParseUtils::textForm(tag));
    return tags;
}

} // namespace

// ---- SearchConditionItem -------------------------------------------------------------------------

SearchConditionItem SearchConditionItem::fromJson(const QJsonObject& o) {
    SearchConditionItem i;
    i.name = optStringKeepEmpty(o, QStringLiteral("name"));
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (!isAbsent(value))
        i.value = ParseUtils::textForm(value);
    return i;
}

QJsonObject SearchConditionItem::toJson() const {
    return QJsonObject{{QStringLiteral("name"), nullable(name)}, {QStringLiteral("value"), nullable(value)}};
}

QString SearchConditionItem::toString() const {
    return TextForm("SearchConditionItem").field("name", name).field("value", value).done();
}

// ---- SearchCondition -----------------------------------------------------------------------------

SearchCondition SearchCondition::fromJson(const QJsonObject& o) {
    SearchCondition c;
    c.area = rules::list<SearchConditionItem>(o, QStringLiteral("area"));
    c.year = rules::list<SearchConditionItem>(o, QStringLiteral("year"));
    c.column = rules::list<SearchConditionItem>(o, QStringLiteral("column"));
    c.sort = readSort(o);
    return c;
}

QJsonObject SearchCondition::toJson() const {
    return QJsonObject{{QStringLiteral("area"), toJsonArray(area)},
                       {QStringLiteral("year"), toJsonArray(year)},
                       {QStringLiteral("column"), toJsonArray(column)},
                       {QStringLiteral("sort"), toJsonArray(sort)}};
}

QString SearchCondition::toString() const {
    return TextForm("SearchCondition")
        .field("area", area)
        .field("year", year)
        .field("column", column)
        .field("sort", sort)
        .done();
}

bool SearchCondition::isEmpty() const {
    return area.isEmpty() && year.isEmpty() && column.isEmpty() && sort.isEmpty();
}

// ---- SearchResultItem ----------------------------------------------------------------------------

SearchResultItem SearchResultItem::fromJson(const QJsonObject& o) {
    SearchResultItem i;
    i.vodId = text(o, QStringLiteral("vod_id"));
    i.vodName = text(o, QStringLiteral("vod_name"));
    i.vodYear = text(o, QStringLiteral("vod_year"));
    i.vodContinu = text(o, QStringLiteral("vod_continu"));
    i.vodScroe = text(o, QStringLiteral("vod_scroe"));
    i.vodArea = text(o, QStringLiteral("vod_area"));
    i.dTotal = text(o, QStringLiteral("d_total"));
    i.vodPic = text(o, QStringLiteral("vod_pic"));
    i.dType = text(o, QStringLiteral("d_type"));
    i.dClass = text(o, QStringLiteral("d_class"));
    i.vodDirected = text(o, QStringLiteral("vod_directed"));
    i.vodActor = text(o, QStringLiteral("vod_actor"));
    i.vodTitle = text(o, QStringLiteral("vod_title"));
    i.vodFilmtime = text(o, QStringLiteral("vod_filmtime"));
    i.isEnd = optBool(o, QStringLiteral("is_end"));
    i.tId = optInteger(o, QStringLiteral("t_id"));
    i.newContinue = text(o, QStringLiteral("new_continue"));
    i.tags = readTags(o, QStringLiteral("tags"));
    i.cName = text(o, QStringLiteral("c_name"));
    i.cfName = text(o, QStringLiteral("cf_name"));
    i.cPic = text(o, QStringLiteral("c_pic"));
    i.parentId = text(o, QStringLiteral("parent_id"));
    i.vodDoubanScore = text(o, QStringLiteral("vod_douban_score"));
    return i;
}

QJsonObject SearchResultItem::toJson() const {
    return QJsonObject{
        {QStringLiteral("vod_id"), nullable(vodId)},
        {QStringLiteral("vod_name"), nullable(vodName)},
        {QStringLiteral("vod_year"), nullable(vodYear)},
        {QStringLiteral("vod_continu"), nullable(vodContinu)},
        {QStringLiteral("vod_scroe"), nullable(vodScroe)},
        {QStringLiteral("vod_area"), nullable(vodArea)},
        {QStringLiteral("d_total"), nullable(dTotal)},
        {QStringLiteral("vod_pic"), nullable(vodPic)},
        {QStringLiteral("d_type"), nullable(dType)},
        {QStringLiteral("d_class"), nullable(dClass)},
        {QStringLiteral("vod_directed"), nullable(vodDirected)},
        {QStringLiteral("vod_actor"), nullable(vodActor)},
        {QStringLiteral("vod_title"), nullable(vodTitle)},
        {QStringLiteral("vod_filmtime"), nullable(vodFilmtime)},
        {QStringLiteral("is_end"), nullable(isEnd)},
        {QStringLiteral("t_id"), nullable(tId)},
        {QStringLiteral("new_continue"), nullable(newContinue)},
        {QStringLiteral("tags"),
         tags ? QJsonValue(QJsonArray::fromStringList(*tags)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("c_name"), nullable(cName)},
        {QStringLiteral("cf_name"), nullable(cfName)},
        {QStringLiteral("c_pic"), nullable(cPic)},
        {QStringLiteral("parent_id"), nullable(parentId)},
        {QStringLiteral("vod_douban_score"), nullable(vodDoubanScore)},
    };
}

QString SearchResultItem::toString() const {
    return TextForm("SearchResultItem")
        .field("vodId", vodId)
        .field("vodName", vodName)
        .field("vodYear", vodYear)
        .field("vodContinu", vodContinu)
        .field("vodScroe", vodScroe)
        .field("vodArea", vodArea)
        .field("dTotal", dTotal)
        .field("vodPic", vodPic)
        .field("dType", dType)
        .field("dClass", dClass)
        .field("vodDirected", vodDirected)
        .field("vodActor", vodActor)
        .field("vodTitle", vodTitle)
        .field("vodFilmtime", vodFilmtime)
        .field("isEnd", isEnd)
        .field("tId", tId)
        .field("newContinue", newContinue)
        .field("tags", tags)
        .field("cName", cName)
        .field("cfName", cfName)
        .field("cPic", cPic)
        .field("parentId", parentId)
        .field("vodDoubanScore", vodDoubanScore)
        .done();
}

// ---- SearchResult --------------------------------------------------------------------------------

SearchResult SearchResult::fromJson(const QJsonObject& o) {
    SearchResult r;
    r.total = optInteger(o, QStringLiteral("total"));
    r.list = rules::list<SearchResultItem>(o, QStringLiteral("list"));
    r.page = optInteger(o, QStringLiteral("page"));
    r.pageSize = optInteger(o, QStringLiteral("pageSize"));
    return r;
}

QJsonObject SearchResult::toJson() const {
    return QJsonObject{{QStringLiteral("total"), nullable(total)},
                       {QStringLiteral("list"), toJsonArray(list)},
                       {QStringLiteral("page"), nullable(page)},
                       {QStringLiteral("pageSize"), nullable(pageSize)}};
}

QString SearchResult::toString() const {
    return TextForm("SearchResult")
        .field("total", total)
        .field("list", list)
        .field("page", page)
        .field("pageSize", pageSize)
        .done();
}

// ---- PaginationInfo ------------------------------------------------------------------------------

QList<qint64> PaginationInfo::displayPages() const {
    const qint64 c = currentPage;
    const qint64 t = totalPages;
    QList<qint64> pages;
    if (t <= 7) {
        for (qint64 n = 1; n <= t; ++n)
            pages.append(n);
    } else if (c <= 4) {
        pages = {1, 2, 3, 4, 5, ellipsis, t};
    } else if (c >= t - 3) {
        pages = {1, ellipsis, t - 4, t - 3, t - 2, t - 1, t};
    } else {
        pages = {1, ellipsis, c - 1, c, c + 1, ellipsis, t};
    }
    return pages;
}

QJsonObject PaginationInfo::toJson() const {
    QJsonArray pages;
    for (qint64 n : displayPages())
        pages.append(n);
    return QJsonObject{{QStringLiteral("currentPage"), currentPage},
                       {QStringLiteral("totalPages"), totalPages},
                       {QStringLiteral("displayPages"), pages}};
}

QString PaginationInfo::toString() const {
    return TextForm("PaginationInfo")
        .field("currentPage", currentPage)
        .field("totalPages", totalPages)
        .field("displayPages", displayPages())
        .done();
}

} // namespace vesnor
