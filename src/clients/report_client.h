#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/vod_type.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace vesnor {

// Movie requests: the catalogue types a request may name, and sending one.
class ReportClient : private ApiMixin {
public:
    // "/AppUserReport/vodType" with {"t_pid": 0}; the types in data "list" (none when it is missing).
    QCoro::Task<CallResult<QList<VodType>>> vodTypes() const;
    // "/AppUserReport/add" with {"content", "type": "VIDEO", "other_id", "app_id", "phone_type"}.
    QCoro::Task<CallStatus> add(QString title, qint64 typeId) const;
};

} // namespace vesnor
