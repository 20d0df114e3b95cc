#include "stores/history_store.h"

#include "storage/storage_service.h"
#include "stores/unreadable_value.h"

#include <QLoggingCategory>

#include <exception>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcHistoryStore, "vesnor.history.store")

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
    for (const VideoHistory& record : m_historyList) {
        if (record.vodInfo && record.vodInfo->vodId == vodId && record.vurlId == vurlId)
            return record;
    }
    return std::nullopt;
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
    // Encoded and handed to the store before the first suspension: the store writes in the order it
    // is asked, so the order of the writes on disk is the order of the changes, and a slow save can
    // never put an older list over a newer one.
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage) {
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("保存历史记录失败: ") + "no preference store";
        co_return;
    }
    QString text;
    try {
        text = QString::fromUtf8(VideoHistory::listToJsonText(m_historyList));
    } catch (const std::exception& e) {
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("保存历史记录失败: ") + QString::fromUtf8(e.what());
        co_return;
    }
    auto write = storage->setString(StorageKeys::videoHistory, text);
    // Nothing of this object is touched after the wait: it may be gone by then.
    if (!co_await std::move(write))
        qCWarning(lcHistoryStore).noquote() << QStringLiteral("保存历史记录失败: ") + "the store did not take the write";
}

void HistoryStore::clear() {
    setHistoryList({});
}

} // namespace vesnor
