/*
 * Covers two separate things: asking for a title the catalogue should get, and reading system
 * messages. A request is checked against the same kTypes table that the type list is built from,
 * then prepended to the account's movieRequests. The messages are not stored at all: messageJson
 * builds each one on demand from the account and an index, and the route turns page and limit into
 * a range of indexes.
 */
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

// Movie requests (the types a request may name, and sending one) and the system messages addressed
// to an account.
namespace vesnor::devserver {

namespace {

struct RequestType {
    qint64 id;
    const char* name;
    const char* enName;
};
// The order of this table is the order shown to the client, as t_sort is counted up from 1 while
// walking it. A type added here is at once both offered and accepted.
constexpr RequestType kTypes[] = {{Film, "电影", "movie"},
                                  {Series, "连续剧", "series"},
                                  {Variety, "综艺", "variety"},
                                  {Animation, "动漫", "animation"},
                                  {ShortDrama, "短剧", "short"}};

constexpr int kMessageCount = 23; // a full page of 20 and three more

// The account's messages, newest first, made from its id so every call gives the same ones. They
// carry what a client must cope with: a web link and a javascript: one, markup in a text, a time
// given as a text and one without a time.
QJsonObject messageJson(const Account& a, int index, const QDateTime& base, const Links& links)
{
    // Messages lie three hours apart going back from base: index 0 has the base time itself and
    // index 8 is 24 hours older.
    const qint64 time = base.toSecsSinceEpoch() - qint64(index) * 3 * 3600;
    // Even indexes carry id and sys_time as numbers, odd ones as texts. The id keeps two digits
    // for the index: account 7 gets 700 at index 0 and "703" at index 3. A message count above 100
    // would let ids run into those of the next account.
    QJsonObject m{{"id", index % 2 == 0 ? QJsonValue(a.id * 100 + index) : QJsonValue(QString::number(a.id * 100 + index))},
                  {"sys_time", index % 2 == 0 ? QJsonValue(time) : QJsonValue(QString::number(time))},
                  {"sys_title", QStringLiteral("系统消息 %1").arg(kMessageCount - index)},
                  {"sys_content", QStringLiteral("这是第 %1 条系统消息。").arg(kMessageCount - index)},
                  {"is_user", index % 3 == 0 ? QJsonValue(1) : QJsonValue("0")},
                  {"related_app_user_id", a.id},
                  {"other_id", 0},
                  {"type", "system"},
                  {"sys_end_name", ""},
                  {"sys_end_url", ""}};
    // The first four messages replace parts of the general form set up above; from index 4 on it
    // stays as it is.
    switch (index) {
    case 0:
        m["sys_title"] = QStringLiteral("欢迎使用 Vesnor");
        m["sys_content"] = QStringLiteral("绑定手机号后，您的观看记录与收藏会在不同装置间同步。");
        m["sys_end_name"] = QStringLiteral("Vesnor 团队");
        m["sys_end_url"] = links.page(QStringLiteral("welcome"));
        break;
    case 1:
        m["sys_title"] = QStringLiteral("活动通知");
        m["sys_content"] = QStringLiteral("邀请好友即可获得免广告特权。");
        m["sys_end_name"] = QStringLiteral("活动详情");
        m["sys_end_url"] = QStringLiteral("javascript:alert(document.cookie)");
        break;
    case 2:
        m["sys_title"] = QStringLiteral("<b>维护公告</b>");
        m["sys_content"] = QStringLiteral("<img src=\"%1\">服务器将于今晚 <i>02:00</i> 维护。").arg(links.avatar(1));
        break;
    case 3:
        m.remove(QStringLiteral("sys_time"));
        break;
    default:
        break;
    }
    return m;
}

} // namespace

void registerMessageRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/AppUserReport/vodType"), {{QStringLiteral("t_pid"), FieldType::Int}}, [](ApiCall& call) {
        QJsonArray list;
        // The types form a single level under parent 0. Any other parent gets an empty list, not
        // an error.
        if (call.integer(QStringLiteral("t_pid")) == 0) {
            int sort = 0;
            for (const RequestType& type : kTypes)
                list.append(QJsonObject{{"t_id", type.id},     {"t_pid", 0},           {"t_name", type.name},
                                        {"t_sort", ++sort},    {"t_enname", type.enName}, {"t_des", ""},
                                        {"t_title", ""},       {"t_union", ""}});
        }
        return ApiReply::ok(QJsonObject{{"list", list}});
    });

    router.add(
        QStringLiteral("/AppUserReport/add"),
        {{QStringLiteral("content"), FieldType::Text},
         {QStringLiteral("type"), FieldType::Text},
         {QStringLiteral("other_id"), FieldType::Int},
         {QStringLiteral("app_id"), FieldType::Int},
         {QStringLiteral("phone_type"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            Account& me = *call.account;
            if (me.mobile.isEmpty())
                return ApiReply::error(403, QStringLiteral("请先绑定手机号"));
            const QString title = call.text(QStringLiteral("content"));
            if (title.isEmpty())
                return ApiReply::error(400, QStringLiteral("请输入片名"));
            if (title.size() > 100)
                return ApiReply::error(400, QStringLiteral("片名过长"));
            const qint64 typeId = call.integer(QStringLiteral("other_id"));
            // An other_id of 0 passes as a request that names no type. Any other value must be an
            // id from kTypes.
            const bool known = typeId == 0 || std::any_of(std::begin(kTypes), std::end(kTypes),
                                                          [typeId](const RequestType& t) { return t.id == typeId; });
            if (!known)
                return ApiReply::error(400, QStringLiteral("类型不存在"));
            // The id is drawn after all checks have passed, so a refused request uses none up.
            me.movieRequests.prepend({ctx.state->nextMovieRequestId(), title, typeId, QDateTime::currentDateTime()});
            ctx.changed();
            return ApiReply::ok(QJsonValue::Null);
        },
        true);

    router.add(
        QStringLiteral("/UserInfo/getUserSys"),
        {{QStringLiteral("app_id"), FieldType::Int},
         {QStringLiteral("phone_type"), FieldType::Int},
         {QStringLiteral("page"), FieldType::Int},
         {QStringLiteral("limit"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            const qint64 page = call.integer(QStringLiteral("page"));
            const qint64 limit = call.integer(QStringLiteral("limit"));
            if (auto bad = badPaging(page, limit))
                return *bad;
            const Account& me = *call.account;
            // The messages are dated back from the account's creation, with the present moment as
            // the base when that time is not valid.
            const QDateTime base = me.created.isValid() ? me.created : QDateTime::currentDateTime();
            QJsonArray list;
            // Page 2 with a limit of 20 starts at index 20 and stops at the smaller of 40 and 23,
            // which gives the last three messages. Page 3 is empty. The index stays below
            // kMessageCount, so narrowing it to int loses nothing.
            for (qint64 i = (page - 1) * limit; i < qMin<qint64>(page * limit, kMessageCount); ++i)
                list.append(messageJson(me, int(i), base, ctx.links));
            return ApiReply::ok(QJsonObject{{"list", list}, {"total", kMessageCount}});
        },
        true);
}

} // namespace vesnor::devserver
