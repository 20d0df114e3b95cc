/*
 * Lists, adds and deletes the favourites kept in the calling account, working directly on
 * call.account->favourites. Adding prepends, so the list runs newest first and the listing keeps
 * that order. A record holds the title's id and a time, and the listing looks each title up in the
 * catalogue again to fill in name, picture and progress. Both changing routes turn away an account
 * without a mobile before reading their input, and call ctx.changed() once the list has been
 * altered.
 */
#include "devserver/catalogue_json.h"
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

// The viewer's favourites, one list per catalogue kind. Adding and removing need a phone-bound
// account; a guest may list (and always has nothing).
namespace vesnor::devserver {

namespace {

const Field kAppId{QStringLiteral("app_id"), FieldType::Int};
const Field kPhoneType{QStringLiteral("phone_type"), FieldType::Int};
constexpr qint64 kMaxFavouritePage = 10000;
constexpr int kPlayletKind = 64; // the favourites' id of the short dramas

// Maps a title to the t_id the favourites use: a short drama becomes 64, and any other type keeps
// its typeId. The listing's filter and favouriteJson both go through here, so the t_id in an
// answer is also the one to ask for.
int favouriteKind(const Title& t) { return t.typeId == ShortDrama ? kPlayletKind : t.typeId; }

std::optional<ApiReply> needsPhone(const Account& account)
{
    if (account.mobile.isEmpty())
        return ApiReply::error(403, QStringLiteral("请先绑定手机号"));
    return std::nullopt;
}

QJsonObject favouriteJson(const Favourite& f, const Title& t, const Links& links)
{
    return {{"id", f.id},
            {"vod_id", t.id},
            {"addtime", f.added.toSecsSinceEpoch()},
            {"vod_pic", links.poster(t.id)},
            {"vod_name", t.name},
            {"vod_total", t.episodeTotal},
            {"vod_scroe", json::scoreText(t.score)},
            {"vod_continu", qint64(t.episodes.size())},
            {"d_type", t.typeId},
            {"new_continue", t.progressText()},
            {"t_id", favouriteKind(t)},
            {"is_end", t.isEnd}};
}

} // namespace

void registerCollectRoutes(ApiRouter& router, Context& ctx)
{
    router.add(
        QStringLiteral("/UserCollect/newIndex"),
        {kAppId, kPhoneType, {QStringLiteral("t_id"), FieldType::Int}, {QStringLiteral("page"), FieldType::Int},
         {QStringLiteral("page_size"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            const qint64 kind = call.integer(QStringLiteral("t_id"));
            const qint64 page = call.integer(QStringLiteral("page"));
            const qint64 pageSize = call.integer(QStringLiteral("page_size"));
            // A page_size of at least 1 also keeps the total_page division below from dividing by
            // zero.
            if (page < 1 || pageSize < 1 || pageSize > kMaxFavouritePage)
                return ApiReply::error(400, QStringLiteral("分页参数错误: page 从 1 开始，page_size 为 1 到 10000"));
            QJsonArray all;
            for (const Favourite& f : call.account->favourites) {
                // A favourite whose title is no longer in the catalogue is skipped, so it counts
                // neither in the list nor in total.
                const Title* t = ctx.cat->title(f.vodId);
                if (t && favouriteKind(*t) == kind)
                    all.append(favouriteJson(f, *t, ctx.links));
            }
            QJsonArray list;
            // Pages count from 1: page 2 with page_size 20 copies indexes 20 to 39. A page past
            // the end gives an empty list, with the totals still filled in.
            for (qint64 i = (page - 1) * pageSize; i < all.size() && i < page * pageSize; ++i)
                list.append(all.at(i));
            // total_page rounds up: 41 favourites at 20 a page give (41 + 19) / 20 = 3, and none
            // give 0.
            return ApiReply::ok(QJsonObject{{"total", all.size()},
                                            {"total_page", (all.size() + pageSize - 1) / pageSize},
                                            {"list", list},
                                            {"page", page},
                                            {"page_size", pageSize}});
        },
        true);

    router.add(
        QStringLiteral("/UserCollect/add"),
        {kAppId, kPhoneType, {QStringLiteral("vod_id"), FieldType::Int}, {QStringLiteral("type"), FieldType::NullableText}},
        [&ctx](ApiCall& call) {
            if (auto refused = needsPhone(*call.account))
                return *refused;
            const Title* t = ctx.cat->title(call.integer(QStringLiteral("vod_id")));
            if (!t)
                return noSuchTitle();
            auto& favourites = call.account->favourites;
            // Adding a title twice succeeds with the id of the first record. The list, its order
            // and the id counter stay as they were.
            for (const Favourite& f : favourites) {
                if (f.vodId == t->id)
                    return ApiReply{200, QStringLiteral("已收藏"), QJsonObject{{"id", f.id}}, {}};
            }
            const Favourite added{ctx.state->nextFavouriteId(), t->id, QDateTime::currentDateTime()};
            favourites.prepend(added);
            ctx.changed();
            return ApiReply{200, QStringLiteral("收藏成功"), QJsonObject{{"id", added.id}}, {}};
        },
        true);

    router.add(
        QStringLiteral("/UserCollect/delete"), {kAppId, kPhoneType, {QStringLiteral("ids"), FieldType::Text}},
        [&ctx](ApiCall& call) {
            if (auto refused = needsPhone(*call.account))
                return *refused;
            const auto ids = parseIds(call.text(QStringLiteral("ids")));
            if (!ids)
                return ApiReply::error(400, QStringLiteral("ids 格式错误，应为 [id,id]"));
            // The ids are those of the favourite records, not of the titles. Ids that match
            // nothing are ignored, so deleted may be smaller than the number sent, or 0.
            const qsizetype removed =
                call.account->favourites.removeIf([&](const Favourite& f) { return ids->contains(f.id); });
            ctx.changed();
            return ApiReply{200, QStringLiteral("删除成功"), QJsonObject{{"deleted", int(removed)}}, {}};
        },
        true);
}

} // namespace vesnor::devserver
