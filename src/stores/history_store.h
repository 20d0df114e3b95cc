#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/video_history.h"
#include "models/video_info.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vesnor {

// The local watch history: one record per title and episode, most recently updated first, at most
// 100, stored under "video_history". A stored value that does not decode is kept aside (never
// overwritten by the empty list the store then starts from) and logged.
//
// Every change below acts on the list as it is at the moment of the call, never on a copy a caller
// took before a wait, so changes made while a caller waits for the network are kept.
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

    // The episode watched up to a position: its record takes the position, the title's details and
    // the episode's name and moves to the front; without one a new record goes in front (the oldest
    // falls off past kMaxRecords). Then saved. The change and the hand-over of the save happen
    // before the task first waits, so saves land in the order of the calls.
    QCoro::Task<> upsertEpisode(qint64 positionSeconds, VodInfo vodInfo, qint64 vurlId, QString vurlName);
    // The first record of the title whose episode has this name moves to the front with the
    // position (an absent one keeps the record's own); false when there is none. Not saved.
    bool touchEpisodeNamed(const QString& vodId, const QString& name, std::optional<qint64> positionSeconds);
    // The record goes in front unless its episode already has one (saved meanwhile, so newer).
    // Not saved; the list may grow past kMaxRecords until trimToLimit().
    bool addUnlessKnown(VideoHistory record);
    void trimToLimit(); // drops the records past kMaxRecords
    // Every record of the title goes; false when there was none. Not saved.
    bool removeTitle(const QString& vodId);

    void loadHistory();
    // Hands the list as it is now to the preference store, which encodes and writes it on its
    // writer thread; the UI thread does not pay for the encoding. Completes once it is on disk.
    QCoro::Task<> saveHistory();
    void clear(); // empties the list without saving

Q_SIGNALS:
    void historyListChanged();

private:
    QList<VideoHistory> m_historyList;
};

} // namespace vesnor
