/*
 * Loads the sub-rankings of one fixed ranking page by page and mirrors them into rows for the side
 * panel. The constructor sets up paging and scrolling but requests nothing itself; the owner calls
 * load() for the first page.
 */
#include "pages/rank/sub_rank_list.h"

#include <QJSEngine>
#include <QPointer>

namespace vesnor {

SubRankList::SubRankList(qint64 cateId, QObject* parent) : QObject(parent), m_cateId(cateId) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(scrollPosition(), QJSEngine::CppOwnership);
    initRefresh(PagingSettings::subRank);
    setupScrollLoadMore();
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        QList<SubRankRow> rows;
        rows.reserve(items().size());
        for (const SubRankItem& item : items())
            rows.append({item.cateId, item.name});
        m_rows.setRows(rows);
    });
}

SubRankList::~SubRankList() {
    teardownScrollLoadMore();
}

QCoro::Task<> SubRankList::load() { return loadFirstPage(); }

QCoro::Task<> SubRankList::fetchData() {
    QPointer<SubRankList> guard(this);
    const LoadTicket ticket = currentLoad();
    if (m_cateId == 0) {
        endLoadWithScrollCheck(ticket, {});
        co_return;
    }
    auto request = m_client.subRankPage(m_cateId, ticket.page, pageSize());
    const CallResult<SubRankPagination> result = co_await std::move(request);
    // The rank page may drop this list while a request is under way, so the guard is tested first
    // and the ticket, which needs a living object, second.
    if (!guard || !isCurrentLoad(ticket))
        co_return;
    if (!result.isSuccess()) {
        endLoadWithScrollCheck(ticket, {});
        co_return;
    }
    // Title and total come with each successful page, so they are compared first and titleChanged
    // is emitted once for both, just when one differs.
    if (m_title != result.value->name || m_total != int(result.value->total)) {
        m_title = result.value->name;
        m_total = int(result.value->total);
        Q_EMIT titleChanged();
    }
    setTotalCount(m_total);
    endLoadWithScrollCheck(ticket, result.value->list);
}

} // namespace vesnor
