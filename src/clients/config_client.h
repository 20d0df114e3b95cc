#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/system_config.h"

#include <QCoroTask>
#include <QString>

namespace vesnor {

// The application's configuration calls: the system configuration read on entering the
// application, and the picture upload whose address a feedback carries.
class ConfigClient : private ApiMixin {
public:
    // "/Config/GetList".
    QCoro::Task<CallResult<SystemConfig>> systemConfig() const;
    // "/FeedInfo/upload" of one picture file (multipart field "pic"): the stored picture's address
    // ("url_pic"), empty when the answer carries no object.
    QCoro::Task<QString> uploadPicture(QString filePath) const;
};

} // namespace vesnor
