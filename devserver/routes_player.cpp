/*
 * Answers what a player needs to know about a title and takes in the viewer's comments and skip
 * points. Most handlers first turn vod_id into a catalogue title through titleOf and stop with the
 * same answer when there is none. Titles and episodes are read from ctx.cat, comments written by
 * viewers live in ctx.state, and skip points live in the account under the title's id. What
 * editOrAddOne stores there is what showOne falls back on when an episode has no points of its
 * own.
 */
#include "devserver/catalogue_json.h"
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

// Everything the player pages load for a title: details, episodes, per-episode detail and
// resolutions, comments, and the viewer's own skip points.
namespace vesnor::devserver {

namespace {

const Field kPage{QStringLiteral("page"), FieldType::Int};
const Field kPageSize{QStringLiteral("pageSize"), FieldType::Int};
const Field kVodIdAny{QStringLiteral("vod_id"), FieldType::IntOrText};
constexpr int kMaxCommentChars = 300;

// Reads vod_id as text, which suits both the routes that declare it as text and those that also
// take a number. An id that can't be parsed and an unknown one both give nullptr.
const Title* titleOf(const ApiCall& call, const Context& ctx)
{
    const auto id = parseId(call.text(QStringLiteral("vod_id")));
    return id ? ctx.cat->title(*id) : nullptr;
}

// An account without a name is shown by its id, so account 42 appears as 用户42.
QString displayName(const Account& a)
{
    return a.username.isEmpty() ? QStringLiteral("用户%1").arg(a.id) : a.username;
}

// Collects the other titles of the same type and picks up to eight of them, starting at a place
// that depends on the title's id. The same title gets the same list as long as the catalogue does
// not change.
QJsonArray recommendations(const Title& title, const Context& ctx)
{
    QList<const Title*> pool;
    for (const Title& t : ctx.cat->titles)
        if (t.typeId == title.typeId && t.id != title.id)
            pool.append(&t);
    QJsonArray out;
    // Must come before the remainder below, which would divide by zero with an empty pool.
    if (pool.isEmpty())
        return out;
    // A stable, title-dependent window of its kind, so two titles do not recommend the same list.
    const int start = int(title.id % pool.size());
    // The window wraps around: with 10 titles in the pool and id 27 it starts at 7 and takes 7, 8,
    // 9, 0, 1, 2, 3, 4. Stopping at the pool's size keeps a small pool from repeating a title.
    for (int i = 0; i < std::min<qsizetype>(8, pool.size()); ++i)
        out.append(json::recommendVod(*pool.at((start + i) % pool.size()), ctx.links));
    return out;
}

} // namespace

void registerPlayerRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/Resource/GetVodInfo"), {{QStringLiteral("vod_id"), FieldType::Text}}, [&ctx](ApiCall& call) {
        const Title* t = titleOf(call, ctx);
        if (!t)
            return noSuchTitle();
        return ApiReply::ok(QJsonObject{{"vodInfo", json::vodInfo(*t, *ctx.cat, ctx.links)},
                                        {"recommendVod", recommendations(*t, ctx)}});
    });

    router.add(QStringLiteral("/Resource/GetOnePlayList"), {kVodIdAny, kPageSize, kPage}, [&ctx](ApiCall& call) {
        const qint64 page = call.integer(QStringLiteral("page"));
        const qint64 size = call.integer(QStringLiteral("pageSize"));
        if (auto bad = badPaging(page, size))
            return *bad;
        const Title* t = titleOf(call, ctx);
        if (!t)
            return noSuchTitle();
        QJsonArray urls;
        for (const Episode& e : pageOf(t->episodes, page, size))
            urls.append(json::playUrls(e, ctx.links));
        // The paging numbers go out as texts here, while VodComment sends its total as a number.
        return ApiReply::ok(QJsonObject{{"page", QString::number(page)},
                                        {"page_size", QString::number(size)},
                                        {"total_vod_vurl", QString::number(t->episodes.size())},
                                        {"urls", urls}});
    });

    router.add(QStringLiteral("/Resource/VurlDetail/showOne"), {kVodIdAny, {QStringLiteral("vurl_id"), FieldType::Int}},
               [&ctx](ApiCall& call) {
                   const Title* t = titleOf(call, ctx);
                   if (!t)
                       return noSuchTitle();
                   const qint64 vurlId = call.integer(QStringLiteral("vurl_id"));
                   // The episode must exist and also belong to the title named in the same call;
                   // either failure gives the same 404.
                   const Episode* e = ctx.cat->episode(vurlId);
                   if (!e || ctx.cat->titleOfEpisode(vurlId) != t)
                       return ApiReply::error(404, QStringLiteral("剧集不存在"));
                   // Time source 1: the episode's own points. 2: the viewer's points for the whole title.
                   int timeSource = 0;
                   qint64 startAt = 0;
                   qint64 endAt = 0;
                   // One point is enough for the episode's own values to win. An opening at 90
                   // with no ending gives source 1 with 90 and 0, and the viewer's points are not
                   // mixed in to fill the gap.
                   if (e->openingAt > 0 || e->endingAt > 0) {
                       timeSource = 1;
                       startAt = e->openingAt;
                       endAt = e->endingAt;
                   } else if (call.account) {
                       // This route also answers without an account, hence the check just before.
                       // Looking up with constFind leaves the map alone, where the index operator
                       // would add an empty entry for each title looked at.
                       const auto skip = call.account->skips.constFind(t->id);
                       if (skip != call.account->skips.constEnd()) {
                           timeSource = 2;
                           startAt = skip->startAt;
                           endAt = skip->endAt;
                       }
                   }
                   // The id is derived from the episode's: vurl_id 45 gives "451". A time_source
                   // still at 0 means that neither the episode nor the viewer has points, and both
                   // times are then 0.
                   return ApiReply::ok(QJsonObject{{"id", QString::number(e->vurlId * 10 + 1)},
                                                   {"vurl_id", QString::number(e->vurlId)},
                                                   {"state", "1"},
                                                   {"vip", "0"},
                                                   {"url", ctx.links.master(e->vurlId)},
                                                   {"type", "1"},
                                                   {"isNeedVip", "0"},
                                                   {"show_start_end_button", t->customSkipAllowed},
                                                   {"time_source", timeSource},
                                                   {"start_at", startAt},
                                                   {"end_at", endAt}});
               });

    router.add(QStringLiteral("/Resource/vurlDetail"), {{QStringLiteral("vurl_id"), FieldType::Int}}, [&ctx](ApiCall& call) {
        const Episode* e = ctx.cat->episode(call.integer(QStringLiteral("vurl_id")));
        if (!e)
            return ApiReply::error(404, QStringLiteral("剧集不存在"));
        return ApiReply::ok(json::resources(*e, ctx.links));
    });

    router.add(QStringLiteral("/Resource/VodComment"), {kVodIdAny, kPageSize, kPage}, [&ctx](ApiCall& call) {
        const qint64 page = call.integer(QStringLiteral("page"));
        const qint64 size = call.integer(QStringLiteral("pageSize"));
        if (auto bad = badPaging(page, size))
            return *bad;
        const Title* t = titleOf(call, ctx);
        if (!t)
            return noSuchTitle();
        QJsonArray all;
        const QList<UserComment>& added = ctx.state->comments();
        // New comments are appended to one list shared by all titles, so walking it backwards
        // gives this title's newest first. They come before the catalogue's own comments.
        for (auto it = added.crbegin(); it != added.crend(); ++it) {
            if (it->vodId != t->id)
                continue;
            // The author is looked up at each call, so a changed name or avatar also shows on
            // older comments. If the account is gone, the comment stays, with a general name and
            // avatar 1.
            const Account* author = ctx.state->account(it->accountId);
            const QJsonObject user = json::commentUser(QString::number(it->accountId),
                                                       author ? displayName(*author) : QStringLiteral("用户"),
                                                       author ? author->avatar : 1, ctx.links);
            all.append(json::comment(QString::number(it->id), *t, it->content, user, 0, 0, it->added));
        }
        for (const SeedComment& c : t->comments) {
            // Catalogue commenters have no account, so their user id is made as 9000 plus the
            // index. The avatars run from 1 to 12 and start over: index 11 gets 12 and index 12
            // gets 1 again.
            const QJsonObject user = json::commentUser(QString::number(9000 + c.userIndex),
                                                       ctx.cat->commentUsers.value(c.userIndex), c.userIndex % 12 + 1,
                                                       ctx.links);
            all.append(json::comment(QString::number(c.id), *t, c.content, user, c.likes, c.dislikes, c.added));
        }
        QJsonArray list;
        // The page is cut after both kinds have been joined, so one page may hold the last viewer
        // comments and the first catalogue ones, and total covers both.
        for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i)
            list.append(all.at(i));
        return ApiReply::ok(QJsonObject{{"list", list}, {"total", all.size()}});
    });

    router.add(
        QStringLiteral("/Resource/VodComment/add"),
        {kVodIdAny, {QStringLiteral("content"), FieldType::Text}, {QStringLiteral("phone_type"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            const Title* t = titleOf(call, ctx);
            if (!t)
                return noSuchTitle();
            // The trimmed text is what gets tested, measured and stored, so outer blanks do not
            // count towards the 300.
            const QString content = call.text(QStringLiteral("content")).trimmed();
            if (content.isEmpty())
                return ApiReply::error(400, QStringLiteral("评论内容不能为空"));
            if (content.size() > kMaxCommentChars)
                return ApiReply::error(400, QStringLiteral("评论内容不能超过%1个字").arg(kMaxCommentChars));
            // The answer below is built from this same record, so its id and time match what a
            // later VodComment call returns.
            UserComment c{ctx.state->nextCommentId(), t->id, call.account->id, content, QDateTime::currentDateTime()};
            ctx.state->comments().append(c);
            ctx.changed();
            const QJsonObject user = json::commentUser(QString::number(call.account->id), displayName(*call.account),
                                                       call.account->avatar, ctx.links);
            return ApiReply{200, QStringLiteral("评论成功"), json::comment(QString::number(c.id), *t, content, user, 0, 0, c.added), {}};
        },
        true);

    router.add(
        QStringLiteral("/Resource/UserVod/editOrAddOne"),
        {{QStringLiteral("vod_id"), FieldType::Text}, {QStringLiteral("start_at"), FieldType::Int},
         {QStringLiteral("end_at"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            const Title* t = titleOf(call, ctx);
            if (!t)
                return noSuchTitle();
            const qint64 startAt = call.integer(QStringLiteral("start_at"));
            const qint64 endAt = call.integer(QStringLiteral("end_at"));
            if (startAt < 0 || endAt < 0)
                return ApiReply::error(400, QStringLiteral("时间不能为负数"));
            auto& skips = call.account->skips;
            // Each call sets one side and sends 0 for the other; both 0 resets the title.
            if (startAt == 0 && endAt == 0) {
                // Removing the entry, rather than storing zeros, lets showOne report time_source 0
                // again. It does nothing when the title had no entry.
                skips.remove(t->id);
            } else {
                // The index operator creates the entry on the first call. Only a positive side is
                // written: 90 and 0, followed by 0 and 2400, leaves 90 and 2400. A single side
                // therefore can't be cleared alone; that takes the reset.
                SkipPoints& p = skips[t->id];
                if (startAt > 0)
                    p.startAt = startAt;
                if (endAt > 0)
                    p.endAt = endAt;
            }
            ctx.changed();
            // Answers with both sides as stored, not as sent. After a reset, value gives a default
            // SkipPoints without putting an entry back into the map.
            const SkipPoints now = skips.value(t->id);
            return ApiReply::ok(QJsonObject{{"vod_id", QString::number(t->id)}, {"start_at", now.startAt}, {"end_at", now.endAt}});
        },
        true);
}

} // namespace vesnor::devserver
