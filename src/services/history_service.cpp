#include "services/history_service.h"

#include "models/video_play_list.h"
#include "stores/history_store.h"
#include "stores/user_store.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcHistory, "vesnor.history")

// "/UserHistory/index" as the player reads it to pick an episode.
constexpr int kFetchLimit = 100;

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// A refusal as the views show it.
[[noreturn]] void throwRefusal(const CallStatus& result) {
    throw std::runtime_error((QStringLiteral("Exception: ") + result.messageText()).toStdString());
}

// A position the server sent, in whole seconds. Kept within what any video can last, so the resume
// arithmetic never overflows; a negative one is the start.
std::optional<qint64> parseWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(std::clamp<qint64>(value, 0, VideoHistory::kMaxPositionSeconds)) : std::nullopt;
}

} // namespace

HistoryService::HistoryService(QObject* parent) : QObject(parent) {}

HistoryService::~HistoryService() = default;

QCoro::Task<> HistoryService::init() {
    co_return;
}

// ---- writing --------------------------------------------------------------------------------------

QCoro::Task<> HistoryService::addOrUpdateHistory(qint64 totalSeconds, qint64 positionSeconds, VodInfo vodInfo,
                                                 QString playUrl, qint64 vurlId, QString vurlName) {
    co_await updateLocalHistory(positionSeconds, vodInfo, vurlId, vurlName);
    co_await _addRemote(totalSeconds, positionSeconds, std::move(vodInfo), std::move(playUrl), vurlId,
                        std::move(vurlName));
}

QCoro::Task<> HistoryService::updateLocalHistory(qint64 positionSeconds, VodInfo vodInfo, qint64 vurlId,
                                                 QString vurlName) {
    auto* store = Registry::tryFind<HistoryStore>();
    if (!store)
        co_return;
    co_await store->upsertEpisode(positionSeconds, std::move(vodInfo), vurlId, std::move(vurlName));
}

QCoro::Task<> HistoryService::_addRemote(qint64 totalSeconds, qint64 positionSeconds, VodInfo vodInfo,
                                         QString playUrl, qint64 vurlId, QString vurlName) {
    auto request = m_client.add({totalSeconds, positionSeconds, std::move(vodInfo), std::move(playUrl), vurlId,
                                 std::move(vurlName)});
    const CallStatus result = co_await std::move(request);
    if (!result.isSuccess())
        throwRefusal(result);
}

std::optional<VideoHistory> HistoryService::getEpisodeHistory(const QString& vodId, qint64 vurlId) const {
    const auto* store = Registry::tryFind<HistoryStore>();
    return store ? store->find(vodId, vurlId) : std::nullopt;
}

// ---- reading --------------------------------------------------------------------------------------

QCoro::Task<QList<History>> HistoryService::fetchHistory() {
    // Without a session there is no account whose history the server could give.
    if (!Registry::isRegistered<UserStore>())
        co_return {};
    try {
        auto request = m_client.index(kFetchLimit);
        co_return (co_await std::move(request)).take().value_or(QList<History>{});
    } catch (const std::exception& e) {
        qCWarning(lcHistory).noquote() << "fetchHistory failed: " + errorText(e);
    }
    co_return {};
}

QCoro::Task<QList<History>> HistoryService::syncFromRemote(int limit) {
    try {
        auto request = m_client.index(limit);
        QList<History> records = (co_await std::move(request)).take().value_or(QList<History>{});
        if (records.isEmpty())
            co_return {};
        co_await _mergeRemote(records);
        co_return records;
    } catch (const std::exception& e) {
        qCWarning(lcHistory).noquote() << "syncFromRemote failed: " + errorText(e);
    }
    co_return {};
}

// Every change is made by the store on its list as it is at that moment, never on a copy taken
// before a wait: a position saved by the player while the details of a title are on their way is kept.
QCoro::Task<> HistoryService::_mergeRemote(QList<History> records) {
    for (const History& record : records) {
        if (!record.vodId || !record.episode)
            continue;
        const QString vodId = *record.vodId;
        const QString episode = *record.episode;
        auto* store = Registry::tryFind<HistoryStore>();
        if (!store)
            co_return;

        // A position that is not a number leaves the local one as it is.
        if (store->touchEpisodeNamed(vodId, episode, parseWholeNumber(record.nowtime.value_or(QStringLiteral("0")))))
            continue;

        try {
            auto detailsRequest = m_titles.videoInfo(vodId);
            const std::optional<VideoInfo> info = (co_await std::move(detailsRequest)).take();
            if (!info)
                continue;
            auto playListRequest = m_titles.playList(vodId);
            const std::optional<VideoPlayList> episodes = (co_await std::move(playListRequest)).take();
            if (!episodes || !info->vodInfo)
                continue;
            std::optional<qint64> vurlId;
            for (const VideoPlayUrls& entry : episodes->urls) {
                if (entry.name == episode) {
                    vurlId = entry.vurlId;
                    break;
                }
            }
            if (!vurlId)
                continue;
            store = Registry::tryFind<HistoryStore>();
            if (!store)
                co_return;
            const QDateTime now = QDateTime::currentDateTime();
            VideoHistory fresh;
            fresh.vodInfo = info->vodInfo;
            fresh.vurlId = vurlId;
            fresh.vurlName = episode;
            fresh.lastWatchTime = now;
            fresh.playPosition = record.nowtime ? parseWholeNumber(*record.nowtime) : std::nullopt;
            fresh.saveTime = now;
            // The player may have saved this episode while the details were on their way: one
            // record per episode, the newer position wins.
            store->addUnlessKnown(std::move(fresh));
        } catch (const std::exception& e) {
            qCWarning(lcHistory).noquote()
                << QStringLiteral("[ERROR] Failed to sync remote history ") + vodId + QStringLiteral(": ") + errorText(e);
        }
    }

    auto* store = Registry::tryFind<HistoryStore>();
    if (!store)
        co_return;
    store->trimToLimit();
    co_await store->saveHistory();
}

// ---- deleting -------------------------------------------------------------------------------------

QCoro::Task<> HistoryService::deleteHistory(QString recordId, QString vodId) {
    if (auto* store = Registry::tryFind<HistoryStore>(); store && !vodId.isEmpty() && store->removeTitle(vodId))
        co_await store->saveHistory();
    auto request = m_client.remove(std::move(recordId));
    const CallStatus result = co_await std::move(request);
    if (!result.isSuccess())
        throwRefusal(result);
}

QCoro::Task<> HistoryService::clearHistory() {
    auto* store = Registry::tryFind<HistoryStore>();
    if (!store)
        co_return;
    store->clear();
    co_await store->saveHistory();
}

} // namespace vesnor
