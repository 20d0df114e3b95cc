/*
 * Runs the paging of a list: the view's refresh and load-more signals start coroutines that fetch
 * a page, and the returning data or an error ends the indicators. Each load carries a ticket, and
 * raising the generation makes older tickets stale. Loads that overlap share one completer, and
 * the in-flight count decides when it fires, so their callers resume together after the last
 * current load ends.
 */
#include "utils/refreshable_mixin.h"

#include "core/detach.h"

#include <QCoroSignal>
#include <QLoggingCategory>

namespace vesnor {

Q_LOGGING_CATEGORY(lcPaging, "vesnor.paging")

class LoadCompleter : public QObject {
    Q_OBJECT
public:
    // Remembers a completion that happened before anyone awaited the signal; a waiter connecting
    // afterwards would otherwise never resume.
    bool done = false;
    void complete() {
        done = true;
        Q_EMIT completed();
    }
Q_SIGNALS:
    void completed();
};

RefreshController::RefreshController(QObject* parent) : QObject(parent) {}

void RefreshController::refresh() { Q_EMIT refreshRequested(); }

void RefreshController::loadMore() {
    if (!m_loadMoreEnabled || m_refreshing || m_footerState == FooterState::Loading ||
        m_footerState == FooterState::NoMore)
        return;
    Q_EMIT loadMoreRequested();
}

void RefreshController::setRefreshing(bool refreshing) {
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT stateChanged();
}

void RefreshController::setFooterState(FooterState state) {
    if (m_footerState == state)
        return;
    m_footerState = state;
    Q_EMIT stateChanged();
}

void RefreshController::setLoadMoreEnabled(bool enabled) {
    if (m_loadMoreEnabled == enabled)
        return;
    m_loadMoreEnabled = enabled;
    Q_EMIT stateChanged();
}

void RefreshController::setItemCount(int count) {
    m_itemCount = count;
    // Emitted on every load, not only on a count change: a refresh may bring the same number of
    // different items.
    Q_EMIT itemsChanged();
}

RefreshableBase::RefreshableBase() : m_controller(std::make_unique<RefreshController>()) {
    auto* controller = m_controller.get();
    QObject::connect(controller, &RefreshController::refreshRequested, controller, [this] { detach(onRefresh()); });
    QObject::connect(controller, &RefreshController::loadMoreRequested, controller,
                     [this] { detach(onLoadMore()); });
}

RefreshableBase::~RefreshableBase() = default;

void RefreshableBase::initRefresh(RefreshSettings settings) {
    abandonLoads();
    m_page = firstPage;
    m_pageSize = settings.pageSize;
    m_isLoadMore = settings.isLoadMore;
    m_controller->setLoadMoreEnabled(settings.isLoadMore);
    m_controller->setFooterState(RefreshController::FooterState::Idle);
}

void RefreshableBase::abandonLoads() {
    // Tickets already handed out turn stale here, so their late answers no longer touch the count,
    // which can therefore restart from 0.
    ++m_generation;
    m_ticket = {m_generation, m_page};
    m_inFlight = 0;
    // With nothing pending the footer is left alone, so a NoMore from an earlier short page
    // survives.
    if (m_completer || m_controller->isRefreshing() ||
        m_controller->footerState() == RefreshController::FooterState::Loading)
        _settle(RefreshController::FooterState::Idle);
}

QCoro::Task<> RefreshableBase::onRefresh() { return _startLoad(true); }

QCoro::Task<> RefreshableBase::loadFirstPage() { return _startLoad(true, false); }

QCoro::Task<> RefreshableBase::onLoadMore() { return _startLoad(false); }

QCoro::Task<> RefreshableBase::_startLoad(bool refresh, bool indicator) {
    if (!m_completer)
        m_completer = std::make_shared<LoadCompleter>();
    // A local share, since _settle() empties the member before it completes the object.
    auto completer = m_completer;
    if (refresh) {
        // The list starts over: what earlier loads bring back is no longer wanted.
        ++m_generation;
        m_inFlight = 0;
        m_page = firstPage;
        if (indicator)
            m_controller->setRefreshing(true);
        // A refresh starts the list over, so it may offer more again.
        m_controller->setFooterState(RefreshController::FooterState::Idle);
    } else {
        // Advanced before the request starts, so fetchData() reads the page to ask for: after page
        // 1 it sees 2.
        ++m_page;
        m_controller->setFooterState(RefreshController::FooterState::Loading);
    }
    // The count and the ticket must be set before the fetch starts: the task runs at once up to
    // its first suspension, reads currentLoad() there, and may even finish without suspending.
    ++m_inFlight;
    m_ticket = {m_generation, m_page};
    detach(_runFetch(m_ticket));
    // Only the completer is touched after resuming.
    if (!completer->done)
        co_await qCoro(completer.get(), &LoadCompleter::completed);
}

QCoro::Task<> RefreshableBase::_runFetch(LoadTicket ticket) {
    try {
        co_await fetchData();
    } catch (...) {
        // The error still reaches the crash path through detach(); the indicators must not spin on.
        qCWarning(lcPaging) << "a page request ended without its data";
        // A stale load is no longer in the count; lowering it here would end the indicators of a
        // newer load too early.
        if (!isCurrentLoad(ticket))
            throw;
        if (m_inFlight > 0)
            --m_inFlight;
        if (m_inFlight == 0)
            _settle(RefreshController::FooterState::Idle);
        throw;
    }
}

void RefreshableBase::_finishLoad(qsizetype received) {
    // Published even while another load is pending, so rows that have arrived show without waiting
    // for it.
    m_controller->setItemCount(itemCount());
    if (m_inFlight > 0)
        --m_inFlight;
    if (m_inFlight > 0)
        return; // a later refresh or load-more is still on its way and ends the indicators
    // With a page size of 20, 19 entries give NoMore, which blocks loadMore() until a refresh or
    // new settings. A list ending exactly on 20 gives Success, and the empty next page then gives
    // NoMore.
    _settle(received < m_pageSize ? RefreshController::FooterState::NoMore : RefreshController::FooterState::Success);
}

void RefreshableBase::_settle(RefreshController::FooterState footer) {
    m_controller->setRefreshing(false);
    m_controller->setFooterState(footer);
    // The member is cleared first, so hasPendingLoad() is already false for resumed callers and a
    // load they start gets a completer of its own. The local pointer keeps the old one alive while
    // it emits.
    if (auto completer = std::exchange(m_completer, nullptr))
        completer->complete();
}

} // namespace vesnor

#include "refreshable_mixin.moc"
