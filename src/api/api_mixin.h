#pragma once

#include "api/api_result.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace vesnor {

// The one way controllers, stores and services call the backend.
class ApiMixin {
protected:
    ~ApiMixin() = default;

    // Forwards to the single ApiProvider; extra headers are for this call only.
    QCoro::Task<ApiResult> post(QString path, QJsonObject data = {},
                                QHash<QString, QString> headers = {}) const;
};

} // namespace vesnor
