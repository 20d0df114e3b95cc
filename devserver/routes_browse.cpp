/*
 * Answers the discover page, the rankings, the search and the short-drama list from the catalogue
 * held in the context, without changing it. The paged handlers follow one path: badPaging may end
 * the request, the full list is chosen or filtered, pageOf cuts out the page, and the json
 * functions turn its entries into objects. Totals are taken from the full list, before the cut.
 * The handlers keep a reference to the context, which must therefore outlive the router.
 */
#include "devserver/catalogue_json.h"
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

#include <algorithm>

// Discover page, rankings, search with filters and the short-drama lists.
namespace vesnor::devserver {

namespace {

const Field kPage{QStringLiteral("page"), FieldType::Int};
const Field kPageSize{QStringLiteral("pageSize"), FieldType::Int};

// Keeps the order of the catalogue, which is the order a client receives; no choices give an empty
// array, not null.
QJsonArray choices(const QList<SearchFilterChoice>& list)
{
    QJsonArray out;
    for (const SearchFilterChoice& c : list)
        out.append(QJsonObject{{"name", c.name}, {"value", c.value}});
    return out;
}

// Looks for the keyword as a part of the name, the director or one of the actors, ignoring case.
// An empty keyword matches every title, which lets a search run on its filters alone.
bool matchesKeyword(const Title& t, const QString& keyword)
{
    if (keyword.isEmpty())
        return true;
    if (t.name.contains(keyword, Qt::CaseInsensitive) || t.director.contains(keyword, Qt::CaseInsensitive))
        return true;
    return std::any_of(t.actors.cbegin(), t.actors.cend(),
                       [&](const QString& a) { return a.contains(keyword, Qt::CaseInsensitive); });
}

} // namespace

void registerBrowseRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/Discover/GetIndex"), {}, [&ctx](ApiCall&) {
        // Sections and rankings have the same shape, so one helper builds both.
        auto modules = [&ctx](const QList<DiscoverModule>& list) {
            QJsonArray out;
            for (const DiscoverModule& m : list) {
                QJsonArray items;
                // An id without a ranking yields a default-constructed one from value(), so the
                // module still gets an item for it and keeps its count.
                for (int cateId : m.cateIds)
                    items.append(json::discoverItem(ctx.cat->ranks.value(cateId), *ctx.cat, ctx.links));
                out.append(QJsonObject{{"name", m.name}, {"list", items}});
            }
            return out;
        };
        return ApiReply::ok(QJsonObject{{"section", modules(ctx.cat->discoverSections)},
                                        {"rank", modules(ctx.cat->discoverRanks)}});
    });

    // Shared by the list of a ranking and the list of its sub-rankings; in both, cateId names the
    // parent ranking.
    const QList<Field> rankFields{kPage, kPageSize, {QStringLiteral("cateId"), FieldType::Int}};
    router.add(QStringLiteral("/Discover/GetList"), rankFields, [&ctx](ApiCall& call) {
        const qint64 page = call.integer(QStringLiteral("page"));
        const qint64 size = call.integer(QStringLiteral("pageSize"));
        if (auto bad = badPaging(page, size))
            return *bad;
        // constFind keeps an unknown id apart from an empty ranking: the first is a 404, the
        // second a normal answer with an empty list.
        const auto rank = ctx.cat->ranks.constFind(int(call.integer(QStringLiteral("cateId"))));
        if (rank == ctx.cat->ranks.constEnd())
            return ApiReply::error(404, QStringLiteral("榜单不存在"));
        QJsonArray list;
        // The page is cut before the titles are looked up, and ids without a title are skipped.
        // With a size of 10 and one such id on the page, the list has 9 entries while total still
        // counts it.
        for (qint64 vodId : pageOf(rank->entries, page, size))
            if (const Title* t = ctx.cat->title(vodId))
                list.append(json::rankItem(*t, ctx.links));
        // is_more tells whether the ranking has sub-rankings to open, not whether another page
        // follows; a client works out the latter from total, page and page_size.
        return ApiReply::ok(QJsonObject{{"cate_id", rank->cateId},
                                        {"name", rank->name},
                                        {"pic", ctx.links.rankCover(rank->cateId)},
                                        {"list", list},
                                        {"total", rank->entries.size()},
                                        {"page", page},
                                        {"page_size", size},
                                        {"is_more", !rank->subCategories.isEmpty()}});
    });

    // Pages through the ids of the sub-rankings and sends just id and name; their titles are
    // fetched through GetList with that id.
    router.add(QStringLiteral("/Discover/GetSubCateList"), rankFields, [&ctx](ApiCall& call) {
        const qint64 page = call.integer(QStringLiteral("page"));
        const qint64 size = call.integer(QStringLiteral("pageSize"));
        if (auto bad = badPaging(page, size))
            return *bad;
        const auto rank = ctx.cat->ranks.constFind(int(call.integer(QStringLiteral("cateId"))));
        if (rank == ctx.cat->ranks.constEnd())
            return ApiReply::error(404, QStringLiteral("榜单不存在"));
        QJsonArray list;
        for (int sub : pageOf(rank->subCategories, page, size))
            list.append(QJsonObject{{"cate_id", sub}, {"name", ctx.cat->ranks.value(sub).name}});
        // The size is called "pageSize" here but "page_size" in GetList, so the two answers cannot
        // share a parser unchanged.
        return ApiReply::ok(QJsonObject{{"cate_id", rank->cateId},
                                        {"name", rank->name + QStringLiteral(" · 分类榜")},
                                        {"list", list},
                                        {"total", rank->subCategories.size()},
                                        {"page", page},
                                        {"pageSize", size}});
    });

    router.add(QStringLiteral("/Search/GetCondition"), {}, [&ctx](ApiCall&) {
        // "sort" comes as an object keyed by ordinal, as the real service sends it.
        QJsonObject sort;
        // Keys start at "1". QJsonObject orders its keys as texts, so from ten choices on "10"
        // would stand before "2"; a client has to order by the number.
        for (int i = 0; i < ctx.cat->sortChoices.size(); ++i)
            sort.insert(QString::number(i + 1), QJsonObject{{"name", ctx.cat->sortChoices.at(i).name},
                                                            {"value", ctx.cat->sortChoices.at(i).value}});
        return ApiReply::ok(QJsonObject{{"area", choices(ctx.cat->areaChoices)},
                                        {"year", choices(ctx.cat->yearChoices)},
                                        {"column", choices(ctx.cat->columnChoices)},
                                        {"sort", sort}});
    });

    // Filters the whole catalogue, then sorts, then cuts the page. Paging earlier would sort
    // within one page and make total wrong. An empty filter text means no restriction.
    router.add(QStringLiteral("/Search/GetConditionList"),
               {{QStringLiteral("keywords"), FieldType::NullableText, false},
                {QStringLiteral("area"), FieldType::NullableText, false},
                {QStringLiteral("year"), FieldType::NullableText, false},
                {QStringLiteral("tid"), FieldType::NullableText, false},
                {QStringLiteral("sort"), FieldType::NullableText, false},
                {QStringLiteral("lang"), FieldType::Int, false},
                {QStringLiteral("class"), FieldType::NullableText, false},
                kPage,
                kPageSize},
               [&ctx](ApiCall& call) {
                   const qint64 page = call.integer(QStringLiteral("page"));
                   const qint64 size = call.integer(QStringLiteral("pageSize"));
                   if (auto bad = badPaging(page, size))
                       return *bad;
                   // Trimmed so that a keyword of blanks counts as empty and matches everything.
                   const QString keyword = call.text(QStringLiteral("keywords")).trimmed();
                   const QString area = call.text(QStringLiteral("area"));
                   const QString year = call.text(QStringLiteral("year"));
                   const QString tid = call.text(QStringLiteral("tid"));
                   const QString sort = call.text(QStringLiteral("sort"));
                   // The limit moves with the current date: in 2025 it is 2016, so "older" finds
                   // titles up to 2015 and 2016 itself is left to the plain year filter.
                   const int oldest = QDate::currentDate().year() - 9;
                   QList<const Title*> found;
                   // The loop variable must stay a reference, because its address is kept in
                   // found; a copy would leave pointers to a title that is gone.
                   for (const Title& t : ctx.cat->titles) {
                       if (!matchesKeyword(t, keyword) || (!area.isEmpty() && t.area != area))
                           continue;
                       // "older" compares numbers, while another non-empty value must equal the
                       // year written as text. An empty year makes the second branch false and
                       // lets the title through.
                       if (year == QLatin1String("older") ? t.year >= oldest : (!year.isEmpty() && QString::number(t.year) != year))
                           continue;
                       // Compared as text, so "1" finds type 1 but "01" does not.
                       if (!tid.isEmpty() && QString::number(t.typeId) != tid)
                           continue;
                       found.append(&t);
                   }
                   // All three orders are descending, and an empty or unknown sort falls back to
                   // the latest update. The stable sort leaves equal titles in catalogue order, so
                   // repeated requests cut the same pages. The comparison must stay strict, since
                   // std::stable_sort does not allow ">=".
                   std::stable_sort(found.begin(), found.end(), [&sort](const Title* a, const Title* b) {
                       if (sort == QLatin1String("hits"))
                           return a->hits > b->hits;
                       if (sort == QLatin1String("score"))
                           return a->score > b->score;
                       return a->updated > b->updated;
                   });
                   QJsonArray list;
                   for (const Title* t : pageOf(found, page, size))
                       list.append(json::searchItem(*t, ctx.links));
                   // total is the number of matches before paging, so a page past the end still
                   // reports how many there are.
                   return ApiReply::ok(QJsonObject{{"total", found.size()}, {"list", list}, {"page", page}, {"pageSize", size}});
               });

    router.add(QStringLiteral("/Micro/GetList"),
               {{QStringLiteral("micro_type"), FieldType::Int, false}, kPageSize, kPage}, [&ctx](ApiCall& call) {
                   const qint64 page = call.integer(QStringLiteral("page"));
                   const qint64 size = call.integer(QStringLiteral("pageSize"));
                   if (auto bad = badPaging(page, size))
                       return *bad;
                   // Keeps a type that was not sent apart from a sent 0, which integer() alone
                   // could not show.
                   std::optional<int> type;
                   if (call.has(QStringLiteral("micro_type")))
                       type = int(call.integer(QStringLiteral("micro_type")));
                   // The full selection is fetched first because its size goes into the answer as
                   // total_micro_vod.
                   const QList<const Title*> dramas = ctx.cat->shortDramas(type);
                   QJsonArray list;
                   for (const Title* t : pageOf(dramas, page, size))
                       list.append(json::microVideo(*t, ctx.links));
                   // The numbers of this answer are texts on the wire.
                   return ApiReply::ok(QJsonObject{{"page", QString::number(page)},
                                                   {"page_size", QString::number(size)},
                                                   {"total_micro_vod", QString::number(dramas.size())},
                                                   {"list", list}});
               });
}

} // namespace vesnor::devserver
