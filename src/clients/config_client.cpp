#include "clients/config_client.h"

#include "api/api_paths.h"
#include "api/api_provider.h"

namespace vesnor {

QCoro::Task<CallResult<SystemConfig>> ConfigClient::systemConfig() const {
    auto request = post(ApiPaths::configGetList);
    co_return recordAnswer<SystemConfig>(co_await std::move(request));
}

QCoro::Task<QString> ConfigClient::uploadPicture(QString filePath) const {
    auto request =
        ApiProvider::to()->postMultipart(ApiPaths::feedInfoUpload, QStringLiteral("pic"), filePath);
    const ApiResult result = co_await std::move(request);
    // Whatever the code, an answer that carries an object is read for the address.
    if (!result.data.isObject())
        co_return QString();
    co_return result.data.member(QStringLiteral("url_pic")).toString();
}

} // namespace vesnor
