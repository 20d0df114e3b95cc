#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vesnor {

// Paging of one list: items per page and whether the list offers more at its end.
struct RefreshSettings {
    int pageSize = 20;
    bool isLoadMore = true;
};

// The paging of each list controller, in one place so the lists stay consistent.
namespace PagingSettings {
inline constexpr RefreshSettings watchHistory{20, true};
inline constexpr RefreshSettings messages{20, true};
inline constexpr RefreshSettings myFeedback{20, false};
inline constexpr RefreshSettings invitationRecords{10, true};
inline constexpr RefreshSettings rank{6, true};
inline constexpr RefreshSettings subRank{6, true};
inline constexpr RefreshSettings shortDramaOverview{2, true};
} // namespace PagingSettings

// What the pull-to-refresh header and the load-more footer show, and the view's way to ask for a
// refresh or the next page. Owned by a list controller (through RefreshableMixin) and handed to
// its IRefresh view.
class RefreshController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list controller owns its refresh controller")

public:
    enum class FooterState { Idle, Loading, Success, NoMore };
    Q_ENUM(FooterState)

    explicit RefreshController(QObject* parent = nullptr);

    // The header indicator: true from the start of a refresh until its data arrived.
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY stateChanged)
    [[nodiscard]] bool isRefreshing() const { return m_refreshing; }

    Q_PROPERTY(FooterState footerState READ footerState NOTIFY stateChanged)
    [[nodiscard]] FooterState footerState() const { return m_footerState; }

    Q_PROPERTY(bool loadMoreEnabled READ isLoadMoreEnabled NOTIFY stateChanged)
    [[nodiscard]] bool isLoadMoreEnabled() const { return m_loadMoreEnabled; }

    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    [[nodiscard]] int itemCount() const { return m_itemCount; }

    // The user pulled the list down.
    Q_INVOKABLE void refresh();
    // The user reached the end of the list. Ignored while a page or refresh is loading, when the
    // list offers no loading more, and after a short page.
    Q_INVOKABLE void loadMore();

    void setRefreshing(bool refreshing);
    void setFooterState(FooterState state);
    void setLoadMoreEnabled(bool enabled);
    void setItemCount(int count);

Q_SIGNALS:
    void stateChanged();
    void itemsChanged();
    void refreshRequested();
    void loadMoreRequested();

private:
    bool m_refreshing = false;
    FooterState m_footerState = FooterState::Idle;
    bool m_loadMoreEnabled = true;
    int m_itemCount = 0;
};

class LoadCompleter;

// The load a page request belongs to. A refresh, new settings or abandoned loads start a new
// generation: an answer that comes back with a ticket of an older one is dropped, so a late page 2
// cannot empty or replace the list a refresh brought meanwhile.
struct LoadTicket {
    quint64 generation = 0;
    int page = 1;
    bool operator==(const LoadTicket&) const = default;
};

// The item-independent part of RefreshableMixin.
class RefreshableBase {
public:
    static constexpr int firstPage = 1;

    virtual ~RefreshableBase();
    RefreshableBase(const RefreshableBase&) = delete;
    RefreshableBase& operator=(const RefreshableBase&) = delete;

    [[nodiscard]] RefreshController* refreshController() const { return m_controller.get(); }
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    [[nodiscard]] bool isLoadMore() const { return m_isLoadMore; }
    [[nodiscard]] virtual int itemCount() const = 0;
    // True from the start of a refresh or load-more until the data of the last one started arrived.
    [[nodiscard]] bool hasPendingLoad() const { return m_completer != nullptr; }

    // New settings start the list over: loads still on their way are abandoned.
    void initRefresh(RefreshSettings settings);

    // The load fetchData() was started for; read it before the request's first suspension and hand
    // it back with the data.
    [[nodiscard]] LoadTicket currentLoad() const { return m_ticket; }
    // Whether data for this ticket still belongs to the list (no refresh or abandon since).
    [[nodiscard]] bool isCurrentLoad(const LoadTicket& ticket) const { return ticket.generation == m_generation; }
    // The list is reset or its page closes: the loads on their way are dropped when they answer,
    // the indicators stop, and whoever awaits a refresh or load-more resumes now.
    void abandonLoads();

    // Starts the first page and completes when its data (or that of a refresh or load-more started
    // meanwhile) has arrived.
    QCoro::Task<> onRefresh();
    // The same without the pull-to-refresh indicator: a page that shows its own spinner while it
    // opens a list.
    QCoro::Task<> loadFirstPage();
    // Starts the next page; completes like onRefresh.
    QCoro::Task<> onLoadMore();

protected:
    RefreshableBase();

    // The controller's request for page(); every path must end with endLoad (or
    // endLoadWithScrollCheck), or the refresh never finishes.
    virtual QCoro::Task<> fetchData() = 0;

    // A later page that failed: the next load-more asks for it again instead of skipping it.
    void stepPageBack() {
        if (m_page > firstPage)
            --m_page;
    }

    // Runs after the items took in received entries.
    void _finishLoad(qsizetype received);

private:
    QCoro::Task<> _startLoad(bool refresh, bool indicator = true);
    QCoro::Task<> _runFetch(LoadTicket ticket);
    void _settle(RefreshController::FooterState footer);

    std::unique_ptr<RefreshController> m_controller;
    // Shared by every refresh or load-more started before the data arrived: all their callers
    // resume together once the last one started has ended.
    std::shared_ptr<LoadCompleter> m_completer;
    // Loads of the current generation whose data has not arrived yet.
    int m_inFlight = 0;
    quint64 m_generation = 0;
    LoadTicket m_ticket;
    int m_page = firstPage;
    int m_pageSize = 20;
    bool m_isLoadMore = true;
};

// Paged list state of a controller: derive from it, implement fetchData(), take currentLoad() at its
// start and end it with endLoad(ticket, list). Expose refreshController() and items() to the view;
// forward refreshController()->itemsChanged to the controller's own items signal.
template <class Item> class RefreshableMixin : public RefreshableBase {
public:
    [[nodiscard]] const QList<Item>& items() const { return m_items; }
    [[nodiscard]] int itemCount() const override { return static_cast<int>(m_items.size()); }

    // The page's data arrived: page 1 replaces the items, later pages append. Data of an abandoned
    // load changes nothing; false tells the caller it was dropped.
    bool endLoad(const LoadTicket& ticket, const QList<Item>& list) {
        if (!isCurrentLoad(ticket))
            return false;
        if (ticket.page == firstPage)
            m_items.clear();
        m_items.append(list);
        _finishLoad(list.size());
        return true;
    }

    // Drops loaded items in place (rows the user deleted); the paging state stays as it is.
    template <class Pred> qsizetype removeItemsIf(Pred pred) {
        const qsizetype removed = m_items.removeIf(pred);
        if (removed > 0)
            refreshController()->setItemCount(itemCount());
        return removed;
    }

    // Forgets the loaded items (a controller being reset).
    void clearItems() {
        if (m_items.isEmpty())
            return;
        m_items.clear();
        refreshController()->setItemCount(0);
    }

private:
    QList<Item> m_items;
};

} // namespace vesnor
