/*
 * Moves a backend call's arguments on to the shared ApiProvider, creating it if need be.
 */
#include "api/api_mixin.h"

#include "api/api_provider.h"

namespace vesnor {

QCoro::Task<ApiResult> ApiMixin::post(QString path, QJsonObject data, QHash<QString, QString> headers) const {
    return ApiProvider::instance()->post(std::move(path), std::move(data), std::move(headers));
}

} // namespace vesnor
