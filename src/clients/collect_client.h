#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/collection.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// The viewer's favourites as the server keeps them, one list per catalogue kind.
class CollectClient : private ApiMixin {
public:
    // Everything of one kind comes in one page this long.
    static constexpr int kPageSize = 10000;

    // "/UserCollect/newIndex": the first page of the kind with this type id.
    QCoro::Task<CallResult<Collection>> newIndex(int tId) const;
    // "/UserCollect/add": "type" is the title's kind id as text, or null when it has none.
    QCoro::Task<CallStatus> add(std::optional<QString> type, qint64 vodId) const;
    // "/UserCollect/delete" of one favourite record.
    QCoro::Task<CallStatus> remove(qint64 recordId) const;

    // The bodies as sent, so their shape can be checked without a request.
    [[nodiscard]] static QJsonObject newIndexBody(int tId);
    [[nodiscard]] static QJsonObject addBody(const std::optional<QString>& type, qint64 vodId);
    [[nodiscard]] static QJsonObject removeBody(qint64 recordId);
};

} // namespace vesnor
