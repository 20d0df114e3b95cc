#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/video_history.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace vesnor {

// The local watch history: one record per title and episode, most recently updated first, at most
// 100, stored under "video_history". A stored value that does not decode is kept aside (never
// overwritten by the empty list the store then starts from) and logged.
class HistoryStore : public QObject, public Lifecycle, public Registered<HistoryStore> {
    Q_OBJECT

public:
    static constexpr int kMaxRecords = 100;

    explicit HistoryStore(QObject* parent = nullptr);
    ~HistoryStore() override;

    void onInit() override; // loadHistory()

    [[nodiscard]] const QList<VideoHistory>& historyList() const { return m_historyList; }
    void setHistoryList(QList<VideoHistory> list);
    // The first record of the title and episode, if any.
    [[nodiscard]] std::optional<VideoHistory> find(const QString& vodId, qint64 vurlId) const;

    void loadHistory();
    QCoro::Task<> saveHistory();
    void clear(); // empties the list without saving

Q_SIGNALS:
    void historyListChanged();

private:
    QList<VideoHistory> m_historyList;
};

} // namespace vesnor
