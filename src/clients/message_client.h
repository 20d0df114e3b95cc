#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/message.h"

#include <QCoroTask>
#include <QList>

namespace vesnor {

// The system messages addressed to the viewer.
class MessageClient : private ApiMixin {
public:
    // "/UserInfo/getUserSys" with {"app_id", "phone_type", "page", "limit"}; the messages in data
    // "list" (none when it is missing).
    QCoro::Task<CallResult<QList<Message>>> systemMessages(int page, int limit) const;
};

} // namespace vesnor
