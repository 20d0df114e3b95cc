#include "clients/discover_client.h"

#include "api/api_paths.h"

namespace vesnor {

namespace {

QJsonObject pageBody(qint64 cateId, int page, int pageSize) {
    return {{QStringLiteral("page"), page}, {QStringLiteral("pageSize"), pageSize}, {QStringLiteral("cateId"), cateId}};
}

} // namespace

QCoro::Task<CallResult<Discover>> DiscoverClient::discoverIndex() const {
    auto request = post(ApiPaths::discoverGetIndex, QJsonObject());
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<Discover>::refused(result);
    co_return CallResult<Discover>::accepted(Discover::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<RankPagination>> DiscoverClient::rankPage(qint64 cateId, int page, int pageSize) const {
    const QJsonObject body = pageBody(cateId, page, pageSize);
    auto request = post(ApiPaths::discoverGetList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<RankPagination>::refused(result);
    co_return CallResult<RankPagination>::accepted(RankPagination::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<SubRankPagination>> DiscoverClient::subRankPage(qint64 cateId, int page, int pageSize) const {
    const QJsonObject body = pageBody(cateId, page, pageSize);
    auto request = post(ApiPaths::discoverGetSubCateList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<SubRankPagination>::refused(result);
    co_return CallResult<SubRankPagination>::accepted(SubRankPagination::fromJson(result.dataJson()));
}

} // namespace vesnor
