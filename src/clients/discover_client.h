#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/discover.h"
#include "models/rank.h"

#include <QCoroTask>

namespace vesnor {

// The discover page and the rankings: the page's modules, one page of a ranking, one page of a
// ranking's sub-rankings.
class DiscoverClient : private ApiMixin {
public:
    // "/Discover/GetIndex": the themed and ranking modules.
    QCoro::Task<CallResult<Discover>> discoverIndex() const;
    // "/Discover/GetList": one page of the ranking cateId.
    QCoro::Task<CallResult<RankPagination>> rankPage(qint64 cateId, int page, int pageSize) const;
    // "/Discover/GetSubCateList": one page of the sub-rankings of cateId.
    QCoro::Task<CallResult<SubRankPagination>> subRankPage(qint64 cateId, int page, int pageSize) const;
};

} // namespace vesnor
