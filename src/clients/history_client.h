#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/history.h"
#include "models/video_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace vesnor {

// The viewer's watch history as the server keeps it.
class HistoryClient : private ApiMixin {
public:
    // One viewing position; lengths and positions in whole seconds.
    struct Entry {
        qint64 totalSeconds = 0;
        qint64 positionSeconds = 0;
        VodInfo vodInfo;
        QString playUrl;
        qint64 vurlId = 0;
        QString vurlName;
    };

    // "/UserHistory/add".
    QCoro::Task<CallStatus> add(Entry entry) const;
    // "/UserHistory/index": the first page of `limit` records; an answer without "list" has none.
    QCoro::Task<CallResult<QList<History>>> index(int limit) const;
    // "/UserHistory/delete" of one record.
    QCoro::Task<CallStatus> remove(QString recordId) const;
};

} // namespace vesnor
