#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vesnor {

// The analytics events' one call.
class TelemetryClient : private ApiMixin {
public:
    // "/Sensor/pushEvent": one event under the viewer's key (the user id, or the device id for a
    // guest); the properties travel as compact JSON text.
    QCoro::Task<CallStatus> pushEvent(QString event, QString phoneKey, QJsonObject properties) const;
};

} // namespace vesnor
