#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/update_info.h"

#include <QCoroTask>

namespace vesnor {

// The newest desktop releases.
class VersionClient : private ApiMixin {
public:
    // "/VersionInfo/newIndex" for this application ("app_uid" 1) and its desktop kind
    // ("device_type" 5). An accepted answer that does not read throws DecodeError.
    QCoro::Task<CallResult<UpdateInfoResponse>> newIndex() const;
};

} // namespace vesnor
