#include "stores/history_store.h"

#include "storage/storage_service.h"
#include "stores/unreadable_value.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <exception>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcHistoryStore, "vesnor.history.store")

bool isTitle(const VideoHistory& record, const QString& vodId) {
    return record.vodInfo && record.vodInfo->vodId == vodId;
}

qsizetype indexOfEpisode(const QList<VideoHistory>& list, const QString& vodId, std::optional<qint64> vurlId) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (isTitle(list.at(i), vodId) && list.at(i).vurlId == vurlId)
            return i;
    }
    return -1;
}

qsizetype indexOfEpisodeName(const QList<VideoHistory>& list, const QString& vodId, const QString& name) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (isTitle(list.at(i), vodId) && list.at(i).vurlName == name)
            return i;
    }
    return -1;
}

void putFirst(QList<VideoHistory>& list, qsizetype at, VideoHistory record) {
    list.removeAt(at);
    list.prepend(std::move(record));
}

} // namespace

HistoryStore::HistoryStore(QObject* parent) : QObject(parent) {}

HistoryStore::~HistoryStore() = default;

void HistoryStore::onInit() {
    loadHistory();
}

void HistoryStore::setHistoryList(QList<VideoHistory> list) {
    if (list == m_historyList)
        return;
    m_historyList = std::move(list);
    Q_EMIT historyListChanged();
}

std::optional<VideoHistory> HistoryStore::find(const QString& vodId, qint64 vurlId) const {
    const qsizetype at = indexOfEpisode(m_historyList, vodId, vurlId);
    return at < 0 ? std::nullopt : std::optional<VideoHistory>(m_historyList.at(at));
}

QCoro::Task<> HistoryStore::upsertEpisode(qint64 positionSeconds, VodInfo vodInfo, qint64 vurlId, QString vurlName) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString vodId = vodInfo.vodId.value_or(QString());
    QList<VideoHistory> list = m_historyList;
    const qsizetype at = indexOfEpisode(list, vodId, vurlId);
    if (at < 0) {
        VideoHistory record;
        record.vodInfo = std::move(vodInfo);
        record.vurlId = vurlId;
        record.vurlName = std::move(vurlName);
        record.lastWatchTime = now;
        record.playPosition = positionSeconds;
        record.saveTime = now;
        list.prepend(std::move(record));
        if (list.size() > kMaxRecords)
            list.removeLast();
    } else {
        VideoHistory::Changes changes;
        changes.vodInfo = std::move(vodInfo);
        changes.vurlId = vurlId;
        changes.vurlName = std::move(vurlName);
        changes.playPosition = positionSeconds;
        putFirst(list, at, list.at(at).copyWith(now, changes));
    }
    setHistoryList(std::move(list));
    // Nothing of this object is touched after the save's wait: it may be gone by then.
    co_await saveHistory();
}

bool HistoryStore::touchEpisodeNamed(const QString& vodId, const QString& name, std::optional<qint64> positionSeconds) {
    QList<VideoHistory> list = m_historyList;
    const qsizetype at = indexOfEpisodeName(list, vodId, name);
    if (at < 0)
        return false;
    VideoHistory::Changes changes;
    changes.playPosition = positionSeconds;
    putFirst(list, at, list.at(at).copyWith(QDateTime::currentDateTime(), changes));
    setHistoryList(std::move(list));
    return true;
}

bool HistoryStore::addUnlessKnown(VideoHistory record) {
    const QString vodId = record.vodInfo ? record.vodInfo->vodId.value_or(QString()) : QString();
    if (indexOfEpisode(m_historyList, vodId, record.vurlId) >= 0)
        return false;
    QList<VideoHistory> list = m_historyList;
    list.prepend(std::move(record));
    setHistoryList(std::move(list));
    return true;
}

void HistoryStore::trimToLimit() {
    if (m_historyList.size() <= kMaxRecords)
        return;
    QList<VideoHistory> list = m_historyList;
    list.resize(kMaxRecords);
    setHistoryList(std::move(list));
}

bool HistoryStore::removeTitle(const QString& vodId) {
    QList<VideoHistory> list = m_historyList;
    if (list.removeIf([&vodId](const VideoHistory& record) { return isTitle(record, vodId); }) == 0)
        return false;
    setHistoryList(std::move(list));
    return true;
}

void HistoryStore::loadHistory() {
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage)
        return;
    const QString text = storage->getString(StorageKeys::videoHistory);
    if (text.isEmpty())
        return;
    try {
        setHistoryList(VideoHistory::listFromJsonText(text.toUtf8()));
    } catch (const std::exception& e) {
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("加载历史记录失败: ") + QString::fromUtf8(e.what());
        // Kept before the list starts over, so the next save cannot erase the viewer's history.
        keepUnreadable(StorageKeys::videoHistory, text);
        setHistoryList({});
    }
}

QCoro::Task<> HistoryStore::saveHistory() {
    // Only the list is handed over here (a copy of it shares its records): the store encodes and
    // writes it on its writer thread. The hand-over happens before the first suspension and the
    // store writes in the order it is asked, so the order of the writes on disk is the order of the
    // changes, a slow save can never put an older list over a newer one, and the store's close
    // still writes every save handed over before it.
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage) {
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("保存历史记录失败: ") + "no preference store";
        co_return;
    }
    auto write = storage->setEncodedText(StorageKeys::videoHistory, [list = m_historyList] {
        return VideoHistory::listToJsonString(list);
    });
    // Nothing of this object is touched after the wait: it may be gone by then.
    if (!co_await std::move(write))
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("保存历史记录失败: ") + "the store did not take the write";
}

void HistoryStore::clear() {
    setHistoryList({});
}

} // namespace vesnor
