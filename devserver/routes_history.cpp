/*
 * Records, lists and deletes what an account has watched, working on call.account->history. Adding
 * takes out the title's old record if there is one, refills it and puts it at the front. The list
 * therefore runs from the most recently watched title to the oldest, and cutting its tail drops
 * the oldest records. The listing pages through it in that order and looks each title up in the
 * catalogue.
 */
#include "devserver/catalogue_json.h"
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

// The server's watch history: one record per title, naming the last episode watched.
namespace vesnor::devserver {

namespace {

const Field kAppId{QStringLiteral("app_id"), FieldType::Int};
const Field kPhoneType{QStringLiteral("phone_type"), FieldType::Int};
constexpr int kMaxHistory = 200;

} // namespace

void registerHistoryRoutes(ApiRouter& router, Context& ctx)
{
    router.add(
        QStringLiteral("/UserHistory/add"),
        {kAppId, kPhoneType, {QStringLiteral("vod_id"), FieldType::IntOrText},
         {QStringLiteral("play_title"), FieldType::NullableText, false}, {QStringLiteral("totaltime"), FieldType::Int},
         {QStringLiteral("nowtime"), FieldType::Int}, {QStringLiteral("episode"), FieldType::NullableText},
         {QStringLiteral("vurl_id"), FieldType::Int}, {QStringLiteral("play_url"), FieldType::NullableText, false}},
        [&ctx](ApiCall& call) {
            // vod_id may come as a number or as text, so it is read as text and then parsed. An id
            // that can't be parsed gets the same answer as an unknown title.
            const auto vodId = parseId(call.text(QStringLiteral("vod_id")));
            const Title* t = vodId ? ctx.cat->title(*vodId) : nullptr;
            if (!t)
                return noSuchTitle();
            // Both lookups return pointers into the catalogue, so comparing addresses tells
            // whether the episode belongs to this title. An episode of another title is refused
            // like one that does not exist.
            const qint64 vurlId = call.integer(QStringLiteral("vurl_id"));
            // Episode id 0 is the title's preview clip.
            if (vurlId != 0 && ctx.cat->titleOfEpisode(vurlId) != t)
                return ApiReply::error(404, QStringLiteral("剧集不存在"));
            const qint64 total = call.integer(QStringLiteral("totaltime"));
            const qint64 now = call.integer(QStringLiteral("nowtime"));
            if (total < 0 || now < 0)
                return ApiReply::error(400, QStringLiteral("时间不能为负数"));
            auto& history = call.account->history;
            HistoryEntry entry;
            // Taking the old record out, rather than changing it in place, lets the prepend below
            // move the title to the front. Its id is kept, so an id the client already holds stays
            // good for deleting. The search can stop at the first match because this route keeps
            // one record per title.
            for (qsizetype i = 0; i < history.size(); ++i) {
                if (history.at(i).vodId == t->id) {
                    entry = history.takeAt(i);
                    break;
                }
            }
            // An id of 0 means that no earlier record was found, so real ids must not be 0.
            if (entry.id == 0)
                entry.id = ctx.state->nextHistoryId();
            entry.vodId = t->id;
            entry.playTitle = call.text(QStringLiteral("play_title"));
            entry.totaltime = total;
            entry.nowtime = now;
            entry.episode = call.text(QStringLiteral("episode"));
            entry.vurlId = vurlId;
            entry.playUrl = call.text(QStringLiteral("play_url"));
            entry.updated = QDateTime::currentDateTime();
            history.prepend(entry);
            // With 200 records, a new title makes 201 and the last one goes. Watching a listed
            // title again takes one out first, so the count stays at 200 and nothing is lost.
            while (history.size() > kMaxHistory)
                history.removeLast();
            ctx.changed();
            return ApiReply::ok(QJsonObject{{"id", QString::number(entry.id)}});
        },
        true);

    router.add(
        QStringLiteral("/UserHistory/index"),
        {{QStringLiteral("page"), FieldType::Int}, {QStringLiteral("limit"), FieldType::Int}, kAppId, kPhoneType},
        [&ctx](ApiCall& call) {
            const qint64 page = call.integer(QStringLiteral("page"));
            const qint64 limit = call.integer(QStringLiteral("limit"));
            if (auto bad = badPaging(page, limit))
                return *bad;
            QJsonArray list;
            for (const HistoryEntry& h : pageOf(call.account->history, page, limit))
                list.append(json::history(h, ctx.cat->title(h.vodId), ctx.links));
            // The total counts the whole history, not just the page.
            return ApiReply::ok(QJsonObject{{"list", list}, {"total", call.account->history.size()}});
        },
        true);

    router.add(
        QStringLiteral("/UserHistory/delete"), {kAppId, kPhoneType, {QStringLiteral("ids"), FieldType::Text}},
        [&ctx](ApiCall& call) {
            const auto ids = parseIds(call.text(QStringLiteral("ids")));
            if (!ids)
                return ApiReply::error(400, QStringLiteral("ids 格式错误，应为 [id,id]"));
            // The ids are those of the history records, not of titles or episodes. Unknown ids are
            // passed over and do not count in deleted.
            const qsizetype removed = call.account->history.removeIf(
                [&](const HistoryEntry& h) { return ids->contains(h.id); });
            ctx.changed();
            return ApiReply{200, QStringLiteral("删除成功"), QJsonObject{{"deleted", int(removed)}}, {}};
        },
        true);
}

} // namespace vesnor::devserver
