#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/category.h"
#include "models/channel.h"

#include <QCoroTask>
#include <QList>

namespace vesnor {

// The catalogue's browsing calls: the channel list, the short-drama sub-channels and a channel's
// home page.
class CatalogueClient : private ApiMixin {
public:
    // "/Index/indexPid": the side bar's channels.
    QCoro::Task<CallResult<QList<Channel>>> channels() const;
    // "/Resource/ShortDramaChannel/showList": the short-drama channel's sub-channels.
    QCoro::Task<CallResult<QList<MicroChannel>>> shortDramaChannels() const;
    // "/Index/CategoryList": one channel's banners and sections.
    QCoro::Task<CallResult<Category>> channelPage(qint64 pid) const;
};

} // namespace vesnor
