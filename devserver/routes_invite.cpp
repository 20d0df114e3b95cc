/*
 * Shows an account its invitation code and progress, binds a viewer to an inviter, and lists the
 * resulting records. A binding touches two accounts: the viewer's parentId is set, and an entry is
 * prepended to the inviter's invites. The totals and rewards of inviteInfo are worked out from the
 * length of that list at each call, while an entry keeps the count and reward days fixed when it
 * was made.
 */
#include "devserver/context.h"
#include "devserver/route_helpers.h"

#include <QJsonArray>

// Invitations: each account's code and share link, binding the code of whoever invited a viewer,
// and the records of those an account invited.
namespace vesnor::devserver {

namespace {

// Every second invitation earns three ad-free days.
constexpr qint64 kInviteUnit = 2;
constexpr qint64 kRewardDaysPerUnit = 3;

// The rules as the operators write them: markup with a picture and a link the client must neither
// load nor open.
QString ruleHtml(const Links& links)
{
    // The numbers fill %1 and %2 one after the other. The two addresses go in through a single arg
    // call, so a percent sign inside the first can't be taken for the place of the second.
    return QStringLiteral("<p><b>1.</b> 好友通过您的邀请码或分享链接安装并绑定后，计为一次成功邀请。</p>"
                          "<p><b>2.</b> 每成功邀请 %1 位好友，您可获得 %2 天免广告特权，可累计。</p>"
                          "<p><img src=\"%3\" width=\"320\"></p>"
                          "<p>3. 每个账号只能绑定一次邀请码，不能绑定自己的邀请码。"
                          "详见<a href=\"%4\">活动说明</a>。</p>"
                          "<ul><li>奖励由系统自动发放</li><li>如有疑问请联系客服</li></ul>")
        .arg(kInviteUnit)
        .arg(kRewardDaysPerUnit)
        .arg(links.invite(3), links.page(QStringLiteral("invite-rules")));
}

// Three invitations give one reward earned and one more to go: 3 / 2 = 1 and 2 - 3 % 2 = 1. Right
// after a reward, and with no invitations yet, a full unit of 2 remains.
QJsonObject inviteInfo(const Account& a, const State& state, const Links& links)
{
    const QString code = State::inviteCodeOf(a);
    const qint64 total = a.invites.size();
    return {{"invite_code", code},
            {"invited_total", total},
            {"remain_to_next_reward", kInviteUnit - total % kInviteUnit},
            {"invite_unit", kInviteUnit},
            {"reward_days_per_unit", kRewardDaysPerUnit},
            {"ad_free_reward_count", total / kInviteUnit},
            {"share_url", links.page(QStringLiteral("invite")) + QStringLiteral("?vninviteCode=") + code},
            {"pc_share_image_url", links.invite(1)},
            {"rule_content", ruleHtml(links)},
            {"pc_share_bg_url", links.invite(2)},
            {"force_bind_phone", state.inviteForceBindPhone ? 1 : 0},
            {"ad_free_switch", 1}};
}

// The invite_code is the invited person's own, not the one that was used to bind. It is empty when
// that account can no longer be found.
QJsonObject recordJson(const InviteEntry& e, State& state)
{
    const Account* invitee = state.account(e.inviteeId);
    return {{"record_id", e.id},
            {"record_type", "invite_success"},
            {"install_time", e.installed.toSecsSinceEpoch()},
            {"cumulative_invited", e.cumulative},
            {"reward_days", e.rewardDays},
            {"is_rewarded", e.rewardDays > 0 ? 1 : 0},
            {"invite_code", invitee ? State::inviteCodeOf(*invitee) : QString()},
            {"reward_desc", ""}};
}

} // namespace

void registerInviteRoutes(ApiRouter& router, Context& ctx)
{
    router.add(
        QStringLiteral("/Resource/AppUser/inviteInfo"), {},
        [&ctx](ApiCall& call) { return ApiReply::ok(inviteInfo(*call.account, *ctx.state, ctx.links)); }, true);

    router.add(
        QStringLiteral("/Resource/AppUser/bindParentCode"), {{QStringLiteral("parent_code"), FieldType::Text}},
        [&ctx](ApiCall& call) {
            Account& me = *call.account;
            const QString code = call.text(QStringLiteral("parent_code")).trimmed();
            // A phone is asked for only while the state's switch is on; inviteInfo reports the
            // same switch as force_bind_phone.
            if (ctx.state->inviteForceBindPhone && me.mobile.isEmpty())
                return ApiReply::error(403, QStringLiteral("请先绑定手机号"));
            Account* parent = ctx.state->accountForInviteCode(code);
            if (!parent)
                return ApiReply::error(404, QStringLiteral("邀请码不存在"));
            if (parent->id == me.id)
                return ApiReply::error(400, QStringLiteral("不能绑定自己的邀请码"));
            // A parentId of 0 means not yet bound. Once set it blocks any further binding, so a
            // viewer counts for one inviter at most. The earlier checks run first, so a bound
            // viewer who sends an unknown code still gets the 404.
            if (me.parentId != 0)
                return ApiReply::error(409, QStringLiteral("您已绑定过邀请码"));
            me.parentId = parent->id;
            InviteEntry entry;
            entry.id = ctx.state->nextInviteId();
            entry.inviteeId = me.id;
            // The account's creation time stands in for the install time, with the present moment
            // as the fallback when it is not valid.
            entry.installed = me.created.isValid() ? me.created : QDateTime::currentDateTime();
            // The count is read before the prepend, so 1 is added for this entry. With the unit at
            // 2, the second and fourth entries carry 3 days and the first and third carry 0. That
            // agrees with the whole units inviteInfo counts.
            entry.cumulative = parent->invites.size() + 1;
            entry.rewardDays = entry.cumulative % kInviteUnit == 0 ? kRewardDaysPerUnit : 0;
            parent->invites.prepend(entry);
            ctx.changed();
            return ApiReply::ok(QJsonValue::Null);
        },
        true);

    router.add(
        QStringLiteral("/Resource/AppUser/inviteRecord"),
        {{QStringLiteral("page"), FieldType::Int}, {QStringLiteral("page_size"), FieldType::Int}},
        [&ctx](ApiCall& call) {
            const qint64 page = call.integer(QStringLiteral("page"));
            const qint64 pageSize = call.integer(QStringLiteral("page_size"));
            if (auto bad = badPaging(page, pageSize))
                return *bad;
            QJsonArray list;
            // The entries come newest first, as binding prepends them, and total counts them all
            // whatever the page.
            for (const InviteEntry& e : pageOf(call.account->invites, page, pageSize))
                list.append(recordJson(e, *ctx.state));
            return ApiReply::ok(QJsonObject{{"list", list},
                                            {"total", qint64(call.account->invites.size())},
                                            {"page", page},
                                            {"page_size", pageSize}});
        },
        true);
}

} // namespace vesnor::devserver
