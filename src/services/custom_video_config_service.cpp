/*
 * Keeps the opening and ending skip points of titles in a local store and reports changes to the
 * server. A change or removal is sent first and then applied locally, even when the server refuses
 * it or cannot be reached. The list in the store is ordered by latest change and holds at most one
 * entry for a title written through here. Standard exceptions are logged in each operation and do
 * not reach the caller.
 */
#include "services/custom_video_config_service.h"

#include "stores/custom_video_config_store.h"

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcCustomSkip, "vesnor.customskip")

using std::chrono::seconds;

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Points are whole seconds, truncated; a position that is not a number or lies before the start
// counts as the start.
seconds wholeSeconds(double position) {
    // The finite test has to come first in meaning: NaN compares false with everything, so
    // position <= 0 alone would let it through to the cast.
    if (!std::isfinite(position) || position <= 0)
        return seconds{0};
    // Truncation goes towards zero, so 89.7 becomes 89 seconds.
    return seconds{static_cast<qint64>(std::trunc(position))};
}

enum class Side { opening, ending };

// Puts the record first, replacing the title's entry when there is one, and keeps at most the
// store's limit of entries.
QList<CustomVideoConfig> withFirst(QList<CustomVideoConfig> list, const CustomVideoConfig& record) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).vodId == record.vodId) {
            list.removeAt(i);
            // One removal is enough because this function never adds a second entry for a title.
            // Leaving the loop also avoids going on with an index that the removal has shifted.
            break;
        }
    }
    // With A, B, C stored, a new record for B gives B, A, C. A title not yet listed makes the list
    // one longer, and the resize below then drops the one changed longest ago.
    list.prepend(record);
    if (list.size() > CustomVideoConfigStore::kMaxEntries)
        list.resize(CustomVideoConfigStore::kMaxEntries);
    return list;
}

// The title's entry with one side set and the other kept (zero for a new entry).
CustomVideoConfig withSide(const CustomVideoConfigStore& store, const QString& vodId, Side side, seconds position) {
    const SkipTag current = store.configFor(vodId).value_or(CustomVideoConfig{vodId, {}}).skipTag;
    // Naming one member in copyWith leaves the other as it was: with 90 and 30 stored, setting the
    // opening to 85 gives 85 and 30.
    const SkipTag changed = side == Side::opening ? current.copyWith({.opening = position})
                                                  : current.copyWith({.ending = position});
    return {vodId, changed};
}

} // namespace

CustomVideoConfigService::CustomVideoConfigService(QObject* parent)
    : QObject(parent) {}

CustomVideoConfigService::~CustomVideoConfigService() = default;

QCoro::Task<> CustomVideoConfigService::init() {
    co_return;
}

// The server's answer is not read: the points it keeps come back in details of time source 2.
// Only a refusal is logged, under the caller's text.
QCoro::Task<> CustomVideoConfigService::_sendPoints(QString vodId, seconds startAt, seconds endAt, QString failure) {
    try {
        auto request = m_client.setSkipPoints(std::move(vodId), startAt, endAt);
        const CallStatus result = co_await std::move(request);
        // A refusal arrives as a status and not as an exception, so it needs its own check to be
        // logged.
        if (!result.isSuccess())
            qCDebug(lcCustomSkip).noquote() << failure + QStringLiteral("%1 %2").arg(result.code).arg(result.messageText());
    } catch (const std::exception& e) {
        qCDebug(lcCustomSkip).noquote() << failure + errorText(e);
    }
}

QCoro::Task<> CustomVideoConfigService::_setSide(QString vodId, double position, bool opening) {
    const QString failure =
        opening ? QStringLiteral("更新片頭自定义视频配置失败: ") : QStringLiteral("更新片尾自定义视频配置失败: ");
    // The service can be destroyed while the request is out, so this is tested before going on.
    QPointer<CustomVideoConfigService> guard(this);
    try {
        const seconds point = wholeSeconds(position);
        // _sendPoints catches its own errors, so a failed request still leads to the local save
        // below.
        co_await _sendPoints(vodId, opening ? point : seconds{0}, opening ? seconds{0} : point, failure);
        if (!guard)
            co_return;
        // Read after the request: another change may have landed meanwhile.
        auto* store = CustomVideoConfigStore::to();
        const CustomVideoConfig record = withSide(*store, vodId, opening ? Side::opening : Side::ending, point);
        // Set in memory before the save is awaited, so readers of the store see the new point at
        // once.
        store->setConfigList(withFirst(store->configList(), record));
        co_await store->saveConfigList();
    } catch (const std::exception& e) {
        qCDebug(lcCustomSkip).noquote() << failure + errorText(e);
    }
}

QCoro::Task<> CustomVideoConfigService::updateOpeningConfig(QString vodId, double position) {
    co_await _setSide(std::move(vodId), position, true);
}

QCoro::Task<> CustomVideoConfigService::updateEndingConfig(QString vodId, double position) {
    co_await _setSide(std::move(vodId), position, false);
}

QCoro::Task<> CustomVideoConfigService::removeConfig(QString vodId) {
    QPointer<CustomVideoConfigService> guard(this);
    try {
        // Zero for both points is how a removal is put to the server; a failure is logged and the
        // local entry is still removed.
        co_await _sendPoints(vodId, seconds{0}, seconds{0}, QStringLiteral("重置自定义视频配置失败: "));
        if (!guard)
            co_return;
        auto* store = CustomVideoConfigStore::to();
        QList<CustomVideoConfig> list = store->configList();
        const auto removed = list.removeIf([&vodId](const CustomVideoConfig& c) { return c.vodId == vodId; });
        // Nothing was stored for this title, so the list is neither replaced nor saved.
        if (removed == 0)
            co_return;
        store->setConfigList(std::move(list));
        co_await store->saveConfigList();
    } catch (const std::exception& e) {
        qCDebug(lcCustomSkip).noquote() << QStringLiteral("删除自定义视频配置失败: ") + errorText(e);
    }
}

QCoro::Task<> CustomVideoConfigService::syncFromRemoteDetail(QString vodId, VideoPlayUrlDetail detail) {
    // Details with another time source do not carry the user's own points, and storing them would
    // overwrite the local ones.
    if (detail.timeSource != 2)
        co_return;
    try {
        auto* store = CustomVideoConfigStore::to();
        // Both sides are taken from the detail, unlike _setSide, which keeps the one it does not
        // change. The title also moves to the front, as after a local change.
        const CustomVideoConfig record{vodId, SkipTag{detail.startAt, detail.endAt}};
        store->setConfigList(withFirst(store->configList(), record));
        co_await store->saveConfigList();
    } catch (const std::exception& e) {
        qCDebug(lcCustomSkip).noquote() << QStringLiteral("同步自定义视频配置失败: ") + errorText(e);
    }
}

QCoro::Task<> CustomVideoConfigService::clearConfig() {
    try {
        // Clears the local store alone; no request is sent, and no member is used after the wait,
        // so no guard is needed.
        co_await CustomVideoConfigStore::to()->clearConfig();
    } catch (const std::exception& e) {
        qCDebug(lcCustomSkip).noquote() << QStringLiteral("清空自定义视频配置失败: ") + errorText(e);
    }
}

} // namespace vesnor
