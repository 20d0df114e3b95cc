#include "services/history_service.h"

#include "api/api_paths.h"
#include "core/errors.h"
#include "models/video_play_list.h"
#include "stores/history_store.h"
#include "stores/user_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLoggingCategory>

#include <exception>
#include <stdexcept>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcHistory, "vesnor.history")

// The episode list of a merged title is read in one page this long.
constexpr int kPlayListPageSize = 2000;
// "/UserHistory/index" as the player reads it to pick an episode.
constexpr int kFetchLimit = 100;

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// A refusal as the views show it.
[[noreturn]] void throwRefusal(const ApiResult& result) {
    throw std::runtime_error((QStringLiteral("Exception: ") + result.messageText()).toStdString());
}

QJsonObject withClient(QJsonObject body) {
    body.insert(QStringLiteral("app_id"), ApiParams::appId);
    body.insert(QStringLiteral("phone_type"), ApiParams::phoneType);
    return body;
}

QJsonObject indexBody(int limit) {
    return withClient({{QStringLiteral("page"), 1}, {QStringLiteral("limit"), limit}});
}

// The records of an "/UserHistory/index" answer; an absent "list" is an empty one.
QList<History> readRecords(const ApiResult& result) {
    const QJsonValue list = result.dataJson().value(QStringLiteral("list"));
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        throw DecodeError(QStringLiteral("\"list\" is not a list"));
    QList<History> records;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            throw DecodeError(QStringLiteral("a history record is not an object"));
        records.append(History::fromJson(element.toObject()));
    }
    return records;
}

std::optional<qint64> parseWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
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
    const QJsonObject body = withClient({
        {QStringLiteral("vod_id"), vodInfo.vodId.value_or(QString())},
        {QStringLiteral("play_title"), vodInfo.vodTitle ? QJsonValue(*vodInfo.vodTitle) : QJsonValue()},
        {QStringLiteral("totaltime"), totalSeconds},
        {QStringLiteral("nowtime"), positionSeconds},
        {QStringLiteral("episode"), vurlName},
        {QStringLiteral("vurl_id"), vurlId},
        {QStringLiteral("play_url"), playUrl},
    });
    auto request = post(ApiPaths::userHistoryAdd, body);
    const ApiResult result = co_await std::move(request);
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
        auto request = post(ApiPaths::userHistoryIndex, indexBody(kFetchLimit));
        const ApiResult result = co_await std::move(request);
        if (!result.isSuccess())
            co_return {};
        co_return readRecords(result);
    } catch (const std::exception& e) {
        qCWarning(lcHistory).noquote() << "fetchHistory failed: " + errorText(e);
    }
    co_return {};
}

QCoro::Task<QList<History>> HistoryService::syncFromRemote(int limit) {
    try {
        auto request = post(ApiPaths::userHistoryIndex, indexBody(limit));
        const ApiResult result = co_await std::move(request);
        if (!result.isSuccess())
            co_return {};
        QList<History> records = readRecords(result);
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
            auto detailsRequest = post(ApiPaths::resourceGetVodInfo, {{QStringLiteral("vod_id"), vodId}});
            const ApiResult details = co_await std::move(detailsRequest);
            if (!details.isSuccess())
                continue;
            auto playListRequest = post(ApiPaths::resourceGetOnePlayList, {{QStringLiteral("vod_id"), vodId},
                                                                           {QStringLiteral("pageSize"), kPlayListPageSize},
                                                                           {QStringLiteral("page"), 1}});
            const ApiResult playList = co_await std::move(playListRequest);
            if (!playList.isSuccess())
                continue;
            const VideoInfo info = VideoInfo::fromJson(details.dataJson());
            if (!info.vodInfo)
                continue;
            const VideoPlayList episodes = VideoPlayList::fromJson(playList.dataJson());
            std::optional<qint64> vurlId;
            for (const VideoPlayUrls& entry : episodes.urls) {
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
            fresh.vodInfo = info.vodInfo;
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
    // The id is written raw between the brackets: the server reads a list of numbers.
    auto request = post(ApiPaths::userHistoryDelete,
                        withClient({{QStringLiteral("ids"), QStringLiteral("[") + recordId + QStringLiteral("]")}}));
    const ApiResult result = co_await std::move(request);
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
