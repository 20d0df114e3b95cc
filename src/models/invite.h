#pragma once

#include "models/record_declare.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// The account's invitation standing ("/Resource/AppUser/inviteInfo"): its own code and link, the
// counters the server keeps, and the pictures and rules the invite page shows.
struct InviteInfo {
    std::optional<QString> inviteCode;
    qint64 invitedTotal = 0;
    qint64 remainToNextReward = 0;
    qint64 inviteUnit = 0;         // invites per reward unit (carried)
    qint64 rewardDaysUnit = 0;     // ad-free days per unit (carried)
    qint64 adFreeRewardCount = 0;  // carried
    std::optional<QString> shareUrl;
    std::optional<QString> sharePosterUrl;
    std::optional<QString> ruleContent; // server HTML, never loaded as a document
    std::optional<QString> inviteBgImage;
    bool forceBindPhone = false;       // binding a code needs a bound phone
    bool inviteAdFreeEnabled = false;  // the invite-for-ad-free offer is on

    VESNOR_RECORD_DECLARE(InviteInfo)
};

// What became of one invitation.
enum class InviteRecordType { inviteSuccess, inviteFailed };

namespace InviteRecordTypes {
[[nodiscard]] QString value(InviteRecordType type); // "invite_success" / "invite_failed"
// The member with that text; anything else is a failed invitation.
[[nodiscard]] InviteRecordType fromValue(const QString& text);
} // namespace InviteRecordTypes

// One row of the invitation records.
struct InviteRecord {
    qint64 recordId = 0;
    InviteRecordType type = InviteRecordType::inviteFailed;
    std::optional<QDateTime> createdAt; // "install_time", Unix seconds in local time
    qint64 totalInvited = 0;
    qint64 rewardDays = 0;
    bool isRewarded = false;
    std::optional<QString> inviteCode;
    std::optional<QString> rewardDesc;

    VESNOR_RECORD_DECLARE(InviteRecord)

    // The row's texts as the record panel shows them.
    [[nodiscard]] QString typeLabel() const;   // "成功邀请" or "邀请失败", then " - " and the code if any
    [[nodiscard]] QString timeText() const;    // "yyyy-MM-dd HH:mm", "" without a time
    [[nodiscard]] QString totalText() const;   // "累计邀请N人"
    [[nodiscard]] QString rewardText() const;  // the server's description, else "免广告延长N天" from 1 day, else ""
};

// One page of invitation records.
struct InviteRecordPagination {
    QList<InviteRecord> list;
    qint64 total = 0;
    qint64 page = 0;
    qint64 pageSize = 0;

    VESNOR_RECORD_DECLARE(InviteRecordPagination)
};

} // namespace vesnor
