#pragma once

#include "utils/refreshable_mixin.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vesnor {

// The scroll position of the list a controller pages through. The view (ScrollLoadMoreWatcher.qml)
// attaches itself, reports every scroll and layout change, and tells when a frame was drawn after
// the controller asked for one.
class ScrollPosition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list controller owns its scroll position")

public:
    explicit ScrollPosition(QObject* parent = nullptr);

    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
    [[nodiscard]] bool isAttached() const { return m_views > 0; }

    // Distance scrolled from the top, and the largest distance possible (0 when the content fits).
    Q_PROPERTY(qreal pixels READ pixels NOTIFY scrolled)
    [[nodiscard]] qreal pixels() const { return m_pixels; }

    Q_PROPERTY(qreal maxExtent READ maxExtent NOTIFY scrolled)
    [[nodiscard]] qreal maxExtent() const { return m_maxExtent; }

    // True while the controller waits for the next drawn frame.
    Q_PROPERTY(bool frameWanted READ isFrameWanted NOTIFY frameWantedChanged)
    [[nodiscard]] bool isFrameWanted() const { return m_frameWanted; }

    Q_INVOKABLE void attachView();
    Q_INVOKABLE void releaseView();
    Q_INVOKABLE void update(qreal pixels, qreal maxExtent);
    // The view drew a frame (and reported its layout) after frameWanted became true.
    Q_INVOKABLE void frameDrawn();

    // Asks the attached view to report after its next frame; nothing happens without a view.
    void requestFrame();

Q_SIGNALS:
    void attachedChanged();
    void scrolled();
    void frameWantedChanged();
    void afterFrame();

private:
    int m_views = 0;
    qreal m_pixels = 0;
    qreal m_maxExtent = 0;
    bool m_frameWanted = false;
};

// The item-independent part of ScrollLoadMoreMixin.
class ScrollLoadMoreCore {
public:
    // Load the next page once the position is this close to the end.
    static constexpr qreal loadMoreDistance = 200;

    // skip: whether the list loads nothing more at the moment (a controller showing no list).
    ScrollLoadMoreCore(RefreshableBase& paging, std::function<bool()> skip);
    ~ScrollLoadMoreCore();
    ScrollLoadMoreCore(const ScrollLoadMoreCore&) = delete;
    ScrollLoadMoreCore& operator=(const ScrollLoadMoreCore&) = delete;

    [[nodiscard]] ScrollPosition* scrollPosition() const { return m_position.get(); }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
    [[nodiscard]] bool hasNoMore() const { return m_noMore; }
    [[nodiscard]] int totalCount() const { return m_totalCount; }
    void setTotalCount(int total) { m_totalCount = total; }

    void setup();
    void teardown();
    void reset() { m_noMore = false; }
    void noteReceived(qsizetype received);
    void checkAfterNextFrame();
    void check();
    QCoro::Task<> guardedLoad();

private:
    RefreshableBase& m_paging;
    std::function<bool()> m_skip;
    std::unique_ptr<ScrollPosition> m_position;
    QMetaObject::Connection m_scrollConnection;
    QMetaObject::Connection m_frameConnection;
    bool m_loadingMore = false;
    bool m_noMore = false;
    int m_totalCount = 0;
};

// Loads the next page when the user scrolls within 200 pixels of the end, also for lists without
// pull-to-refresh. Derive from it instead of RefreshableMixin and end fetchData with
// endLoadWithScrollCheck(ticket, list); hand scrollPosition() to the view's ScrollLoadMoreWatcher.
template <class Item> class ScrollLoadMoreMixin : public RefreshableMixin<Item> {
public:
    [[nodiscard]] ScrollPosition* scrollPosition() const { return m_scroll.scrollPosition(); }
    [[nodiscard]] bool isLoadingMore() const { return m_scroll.isLoadingMore(); }
    [[nodiscard]] bool hasNoMore() const { return m_scroll.hasNoMore(); }
    // Above 0, loading stops once the list holds this many items.
    [[nodiscard]] int totalCount() const { return m_scroll.totalCount(); }
    void setTotalCount(int total) { m_scroll.setTotalCount(total); }

    void setupScrollLoadMore() { m_scroll.setup(); }
    void teardownScrollLoadMore() { m_scroll.teardown(); }
    void resetScrollLoadMore() { m_scroll.reset(); }

    // endLoad, then, once the view has drawn the new items, the check: a first page that does not
    // fill the view loads the next one. Data of an abandoned load changes nothing (false).
    bool endLoadWithScrollCheck(const LoadTicket& ticket, const QList<Item>& list) {
        if (!this->isCurrentLoad(ticket))
            return false;
        m_scroll.noteReceived(list.size());
        this->endLoad(ticket, list);
        m_scroll.checkAfterNextFrame();
        return true;
    }

    void checkLoadMore() { m_scroll.check(); }
    QCoro::Task<> guardedLoadMore() { return m_scroll.guardedLoad(); }

protected:
    ScrollLoadMoreMixin() : m_scroll(*this, [this] { return shouldSkipScrollLoadMore(); }) {}

    // True while the list should load nothing more on scrolling (for example while it shows nothing).
    [[nodiscard]] virtual bool shouldSkipScrollLoadMore() const { return false; }

private:
    ScrollLoadMoreCore m_scroll;
};

} // namespace vesnor
