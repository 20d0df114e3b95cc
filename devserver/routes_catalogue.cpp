/*
 * Answers the channel list, the channel pages with their longer lists, the hot words and the fixed
 * configuration. A channel page is assembled once, wrapped in its envelope and kept as finished
 * bytes in ctx.categoryCache, so code that changes the catalogue must also clear that cache. The
 * choice and module lists find a section first and then share searchResult for paging and shape.
 * The handlers hold a reference to the context, which must outlive the router.
 */
#include "devserver/catalogue_json.h"
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

// Side bar, channel pages, their "more" lists, hot words and the fixed configuration answers.
namespace vesnor::devserver {

namespace {

const Field kPhoneType{QStringLiteral("phone_type"), FieldType::Int};
const Field kAppId{QStringLiteral("app_id"), FieldType::Int};
const Field kPage{QStringLiteral("page"), FieldType::Int};
const Field kPageSize{QStringLiteral("pageSize"), FieldType::Int};

// The caller must have passed page and pageSize through badPaging first. total counts the ids
// given, including those without a title in the catalogue, so a page can hold fewer entries than
// its size suggests.
QJsonObject searchResult(const QList<qint64>& ids, qint64 page, qint64 pageSize, const Context& ctx)
{
    QJsonArray list;
    for (qint64 vodId : pageOf(ids, page, pageSize))
        if (const Title* t = ctx.cat->title(vodId))
            list.append(json::searchItem(*t, ctx.links));
    return {{"total", ids.size()}, {"list", list}, {"page", page}, {"pageSize", pageSize}};
}

} // namespace

void registerCatalogueRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/Index/indexPid"), {kAppId, {QStringLiteral("type"), FieldType::Int}, kPhoneType},
               [&ctx](ApiCall&) {
                   QJsonArray list;
                   for (const Channel& c : ctx.cat->channels)
                       list.append(json::channel(c, ctx.links));
                   return ApiReply::ok(list);
               });

    // Like the channel list above, the data is a bare array in catalogue order, without paging.
    router.add(QStringLiteral("/Resource/ShortDramaChannel/showList"), {kPhoneType}, [&ctx](ApiCall&) {
        QJsonArray list;
        for (const MicroChannel& c : ctx.cat->microChannels)
            list.append(json::microChannel(c));
        return ApiReply::ok(list);
    });

    // Builds the page at the first request for a channel and repeats the stored bytes afterwards.
    // The cache is keyed by pid alone, so nothing that depends on the account or the request may
    // go into this answer.
    router.add(QStringLiteral("/Index/CategoryList"), {{QStringLiteral("pid"), FieldType::Int}}, [&ctx](ApiCall& call) {
        const int pid = int(call.integer(QStringLiteral("pid")));
        // The stored body already has its envelope, so it goes into the reply as finished bytes
        // rather than as data to be wrapped again.
        if (const auto cached = ctx.categoryCache.constFind(pid); cached != ctx.categoryCache.constEnd())
            return ApiReply{200, {}, {}, *cached};
        // Existence is decided by the channel list. An unknown pid returns before the insert
        // below, so errors do not fill the cache.
        const auto channel = std::find_if(ctx.cat->channels.cbegin(), ctx.cat->channels.cend(),
                                          [pid](const Channel& c) { return c.pid == pid; });
        if (channel == ctx.cat->channels.cend())
            return ApiReply::error(404, QStringLiteral("频道不存在"));
        QJsonArray banners;
        // A channel without banners gets an empty array, since value() returns an empty list for a
        // missing key; the sections below work the same way.
        for (const Banner& b : ctx.cat->banners.value(pid))
            banners.append(json::banner(b, ctx.links));
        QJsonArray sessions;
        for (const Section& s : ctx.cat->sections.value(pid))
            sessions.append(json::session(s, *ctx.cat, ctx.links));
        // The validity window is carried by the client; a day around the catalogue's creation.
        const qint64 start = ctx.cat->titles.isEmpty() ? 0 : ctx.cat->titles.first().updated.toMSecsSinceEpoch();
        // Times are milliseconds written as text, and 86400000 is one day: the window opens a day
        // before the first title's update and closes 30 days after it. The LL is needed because 30
        // * 86400000 = 2592000000 does not fit a 32-bit int.
        const QJsonObject data{{"banner", banners},
                               {"list", sessions},
                               {"time", QJsonObject{{"start", QString::number(start - 86400000)},
                                                    {"end", QString::number(start + 30LL * 86400000)}}}};
        // The envelope is made here, not left to the router, so the first answer and the later
        // cached ones are the same bytes.
        const QByteArray body = ApiRouter::envelope(ApiReply::ok(data));
        ctx.categoryCache.insert(pid, body);
        return ApiReply{200, {}, {}, body};
    });

    router.add(QStringLiteral("/Category/GetChoiceList"),
               {{QStringLiteral("pid"), FieldType::Text}, kPage, kPageSize}, [&ctx](ApiCall& call) {
                   const qint64 page = call.integer(QStringLiteral("page"));
                   const qint64 size = call.integer(QStringLiteral("pageSize"));
                   if (auto bad = badPaging(page, size))
                       return *bad;
                   // The id arrives as text here, unlike in CategoryList, so text that gives no id
                   // ends in the same 404 as a channel without sections.
                   const auto pid = parseId(call.text(QStringLiteral("pid")));
                   if (!pid || !ctx.cat->sections.contains(int(*pid)))
                       return ApiReply::error(404, QStringLiteral("频道不存在"));
                   // The choice list is the channel's first section without module ids.
                   for (const Section& s : ctx.cat->sections.value(int(*pid)))
                       if (s.showId.isEmpty())
                           return ApiReply::ok(searchResult(s.more, page, size, ctx));
                   // A channel that has sections but none without module ids gets an empty page
                   // with total 0, not an error.
                   return ApiReply::ok(searchResult({}, page, size, ctx));
               });

    router.add(QStringLiteral("/Category/GetModuleList"),
               {{QStringLiteral("show_id"), FieldType::IntOrText}, {QStringLiteral("show_pid"), FieldType::Text}, kPage,
                kPageSize},
               [&ctx](ApiCall& call) {
                   const qint64 page = call.integer(QStringLiteral("page"));
                   const qint64 size = call.integer(QStringLiteral("pageSize"));
                   if (auto bad = badPaging(page, size))
                       return *bad;
                   // show_id may come as a number or a text; it is read as text for the lookup.
                   const Section* s = ctx.cat->section(call.text(QStringLiteral("show_id")));
                   // The section must belong to the channel the client names, so a module id
                   // combined with another channel's pid is a 404.
                   if (!s || QString::number(s->pid) != call.text(QStringLiteral("show_pid")))
                       return ApiReply::error(404, QStringLiteral("模块不存在"));
                   return ApiReply::ok(searchResult(s->more, page, size, ctx));
               });

    // limit plays the part of the page size and passes the same check.
    router.add(QStringLiteral("/Search/ShowHots"), {kPage, {QStringLiteral("limit"), FieldType::Int}},
               [&ctx](ApiCall& call) {
                   const qint64 page = call.integer(QStringLiteral("page"));
                   const qint64 limit = call.integer(QStringLiteral("limit"));
                   if (auto bad = badPaging(page, limit))
                       return *bad;
                   QJsonArray list;
                   const QStringList words = pageOf(ctx.cat->hotWords, page, limit);
                   // Numbering runs on across pages: page 2 with a limit of 10 starts from 10, so
                   // its words get the ids "11" to "20". id and order_num share this number and
                   // are sent as texts.
                   const qint64 first = (page - 1) * limit;
                   for (int i = 0; i < words.size(); ++i)
                       list.append(QJsonObject{{"id", QString::number(first + i + 1)},
                                               {"vod_keyword", words.at(i)},
                                               {"order_num", QString::number(first + i + 1)},
                                               {"vod_show", "1"}});
                   return ApiReply::ok(list);
               });

    router.add(QStringLiteral("/Config/getPcPermanentUrl"), {}, [&ctx](ApiCall&) {
        return ApiReply::ok(QJsonObject{{"pc_url", ctx.links.page(QStringLiteral("home"))}});
    });

    router.add(QStringLiteral("/Config/GetList"), {}, [&ctx](ApiCall&) {
        // luo_url is an object of its own beside the plain links. add_time is a number and
        // update_time a text, and both forms belong to the shape a client parses.
        const QJsonObject luo{{"id", 1},
                              {"web_url", ctx.links.page(QStringLiteral("landing"))},
                              {"del_flag", 0},
                              {"type", 1},
                              {"add_time", 1735660800},
                              {"update_time", "2025-01-01 00:00:00"}};
        return ApiReply::ok(QJsonObject{{"web_url", ctx.links.page(QStringLiteral("home"))},
                                        {"ios_url", ctx.links.page(QStringLiteral("mobile"))},
                                        {"is_international", 0},
                                        {"luo_url", luo}});
    });
}

} // namespace vesnor::devserver
