#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/category.h"
#include "models/channel.h"
#include "models/micro_video.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace vesnor {

// The catalogue's browsing calls: the channel list, the short-drama sub-channels, a channel's home
// page and the dramas of a short-drama channel.
class CatalogueClient : private ApiMixin {
public:
    // "/Index/indexPid": the side bar's channels.
    QCoro::Task<CallResult<QList<Channel>>> channels() const;
    // "/Resource/ShortDramaChannel/showList": the short-drama channel's sub-channels.
    QCoro::Task<CallResult<QList<MicroChannel>>> shortDramaChannels() const;
    // "/Index/CategoryList": one channel's banners and sections.
    QCoro::Task<CallResult<Category>> channelPage(qint64 pid) const;
    // "/Micro/GetList": one page of a short-drama channel's dramas (all channels' without a type).
    QCoro::Task<CallResult<MicroVideoPagination>> microList(std::optional<qint64> microType, int page,
                                                            int pageSize) const;
};

} // namespace vesnor
