#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/invite.h"

#include <QCoroTask>
#include <QString>

namespace vesnor {

// Invitations: the account's standing, binding the code of whoever invited it, and the records
// of those it invited.
class InviteClient : private ApiMixin {
public:
    // "/Resource/AppUser/inviteInfo" (no body); data that is not an object reads as an empty info.
    QCoro::Task<CallResult<InviteInfo>> inviteInfo() const;
    // "/Resource/AppUser/bindParentCode" with {"parent_code": code}.
    QCoro::Task<CallStatus> bindParentCode(QString parentCode) const;
    // "/Resource/AppUser/inviteRecord" with {"page", "page_size"} as JSON integers.
    QCoro::Task<CallResult<InviteRecordPagination>> inviteRecord(int page, int pageSize) const;
};

} // namespace vesnor
