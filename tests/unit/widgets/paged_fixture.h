#pragma once

#include "utils/scroll_load_more_mixin.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vesnor::test {

// A list controller over a pretend backend holding `available` numbered rows. In manual mode each
// fetch only records its page and the test answers it with respond(); in automatic mode the
// answer comes on the next event-loop turn.
class PagedList : public QObject, public ScrollLoadMoreMixin<int> {
public:
    explicit PagedList(RefreshSettings settings, int available = 1000) : m_available(available) {
        initRefresh(settings);
    }

    bool automatic = false;
    bool throwOnFetch = false;
    bool skipLoadMore = false;
    QList<int> requestedPages;
    // The loads asked for and not answered yet, oldest first.
    QList<LoadTicket> pending;

    // Answers the oldest request for page `page` that is still unanswered with that page's rows (a
    // full page while rows remain). False when the list dropped the answer (an abandoned load).
    bool respond(int page, std::optional<int> count = std::nullopt) {
        LoadTicket ticket = currentLoad();
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending.at(i).page == page) {
                ticket = pending.takeAt(i);
                break;
            }
        }
        return answer(ticket, count);
    }

protected:
    QCoro::Task<> fetchData() override {
        const LoadTicket ticket = currentLoad();
        requestedPages << ticket.page;
        if (throwOnFetch)
            throw std::runtime_error("backend exploded");
        if (!automatic) {
            pending << ticket;
            co_return;
        }
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        answer(ticket, std::nullopt);
    }

    [[nodiscard]] bool shouldSkipScrollLoadMore() const override { return skipLoadMore; }

private:
    bool answer(const LoadTicket& ticket, std::optional<int> count) {
        const int first = (ticket.page - 1) * pageSize();
        const int n = count.value_or(std::clamp(m_available - first, 0, pageSize()));
        QList<int> rows;
        for (int i = 0; i < n; ++i)
            rows << first + i;
        return endLoadWithScrollCheck(ticket, rows);
    }

    int m_available;
};

// The list's view, reduced to geometry: rows of a fixed height in a viewport, reporting its layout
// to the controller after each frame the controller asks for.
class FakeListView : public QObject {
public:
    FakeListView(PagedList& list, qreal rowHeight, qreal viewHeight)
        : m_list(list), m_rowHeight(rowHeight), m_viewHeight(viewHeight) {
        auto* position = list.scrollPosition();
        position->attachView();
        connect(position, &ScrollPosition::frameWantedChanged, this, [this, position] {
            if (position->isFrameWanted())
                QTimer::singleShot(0, this, [this, position] {
                    report();
                    position->frameDrawn();
                });
        });
    }
    ~FakeListView() override { m_list.scrollPosition()->releaseView(); }

    [[nodiscard]] qreal maxExtent() const {
        return std::max<qreal>(0, m_list.itemCount() * m_rowHeight - m_viewHeight);
    }
    void scrollTo(qreal pixels) {
        m_pixels = pixels;
        report();
    }
    void report() { m_list.scrollPosition()->update(m_pixels, maxExtent()); }

private:
    PagedList& m_list;
    qreal m_rowHeight;
    qreal m_viewHeight;
    qreal m_pixels = 0;
};

// Runs a task without waiting and tells when it has finished.
inline std::shared_ptr<bool> track(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), done);
    return done;
}

} // namespace vesnor::test
