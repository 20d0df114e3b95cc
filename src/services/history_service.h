#pragma once

#include "clients/history_client.h"
#include "clients/player_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/history.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vesnor {

// Writes the watch history locally and on the server, reads the server's list and merges it into the
// local one, and deletes entries.
class HistoryService : public QObject,
                       public Lifecycle,
                       public Registered<HistoryService>,
                       public AccountData {
    Q_OBJECT

public:
    explicit HistoryService(QObject* parent = nullptr);
    ~HistoryService() override;

    QCoro::Task<> init();

    // Local update (saved) first, then the server's add; a refusal of the add throws after the local
    // save. Lengths and positions in whole seconds.
    QCoro::Task<> addOrUpdateHistory(qint64 totalSeconds, qint64 positionSeconds, VodInfo vodInfo, QString playUrl,
                                     qint64 vurlId, QString vurlName);
    // The local half of addOrUpdateHistory: the store's record of the episode updated (or made) and
    // moved to the front, then saved (HistoryStore::upsertEpisode).
    QCoro::Task<> updateLocalHistory(qint64 positionSeconds, VodInfo vodInfo, qint64 vurlId, QString vurlName);
    [[nodiscard]] std::optional<VideoHistory> getEpisodeHistory(const QString& vodId, qint64 vurlId) const;
    // The server's first page of 100 (nothing without a user store or on a failed answer); the local
    // list is left alone.
    QCoro::Task<QList<History>> fetchHistory();
    // The server's first page of `limit`, merged into the local list and returned.
    QCoro::Task<QList<History>> syncFromRemote(int limit);
    // Removes every local record of the title, then asks the server; throws with the server's message
    // on a refusal.
    QCoro::Task<> deleteHistory(QString recordId, QString vodId);
    QCoro::Task<> clearHistory();

    // The local list goes with the account that signed out.
    QCoro::Task<> clearAccount() override { return clearHistory(); }

private:
    QCoro::Task<> _mergeRemote(QList<History> records);
    QCoro::Task<> _addRemote(qint64 totalSeconds, qint64 positionSeconds, VodInfo vodInfo, QString playUrl,
                             qint64 vurlId, QString vurlName);

    HistoryClient m_client;
    PlayerClient m_titles; // a merged title's details and episodes
};

} // namespace vesnor
