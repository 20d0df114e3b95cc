#include "clients/catalogue_client.h"

#include "api/api_paths.h"
#include "clients/record_list.h"

namespace vesnor {

QCoro::Task<CallResult<QList<Channel>>> CatalogueClient::channels() const {
    const QJsonObject body{{QStringLiteral("app_id"), ApiParams::appId},
                           {QStringLiteral("type"), 1},
                           {QStringLiteral("phone_type"), ApiParams::phoneType}};
    auto request = post(ApiPaths::indexPid, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<QList<Channel>>::refused(result);
    co_return CallResult<QList<Channel>>::accepted(
        recordList<Channel>(result.dataList(), QStringLiteral("a channel is not an object")));
}

QCoro::Task<CallResult<QList<MicroChannel>>> CatalogueClient::shortDramaChannels() const {
    const QJsonObject body{{QStringLiteral("phone_type"), ApiParams::phoneType}};
    auto request = post(ApiPaths::resourceShortDramaChannelShowList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<QList<MicroChannel>>::refused(result);
    co_return CallResult<QList<MicroChannel>>::accepted(recordList<MicroChannel>(
        result.dataList(), QStringLiteral("a short-drama channel is not an object")));
}

QCoro::Task<CallResult<Category>> CatalogueClient::channelPage(qint64 pid) const {
    const QJsonObject body{{QStringLiteral("pid"), pid}};
    auto request = post(ApiPaths::indexCategoryList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<Category>::refused(result);
    co_return CallResult<Category>::accepted(Category::fromJson(result.dataJson()));
}

} // namespace vesnor
