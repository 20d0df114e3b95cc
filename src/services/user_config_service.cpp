/*
 * Keeps the viewer's playback switches in step between the local UserConfigStore and the server. A
 * sync fetches the remote record and stores it unless the account token changed meanwhile. A
 * change goes the other way: it is stored first, then _sendCurrent() sends the whole stored
 * record, one request at a time, comparing m_changes with m_sentChanges to see whether a caller's
 * change has been covered. Failed sends are logged and not repeated.
 */
#include "services/user_config_service.h"

#include "core/detach.h"
#include "storage/storage_service.h"
#include "stores/user_config_store.h"

#include <QLoggingCategory>
#include <QCoroSignal>
#include <QPointer>

#include <stdexcept>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcUserConfig, "vesnor.userconfig")

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QString currentToken() {
    return Registry::isRegistered<StorageService>() ? StorageStone::token() : QString();
}

} // namespace

UserConfigService::UserConfigService(QObject* parent)
    : QObject(parent) {}

UserConfigService::~UserConfigService() = default;

QCoro::Task<> UserConfigService::init() {
    co_return;
}

QCoro::Task<> UserConfigService::syncFromRemote() {
    QPointer<UserConfigService> guard(this);
    // Read before the request leaves, so a change of account during the load shows in the later
    // comparison.
    const QString askedFor = currentToken();
    const UserConfig config = co_await _fetchConfigRemote();
    if (!guard)
        co_return;
    // An answer for the account that was signed in before a logout or a switch is not this one's.
    if (currentToken() != askedFor) {
        qCDebug(lcUserConfig) << "user config answer dropped: the account changed while it was loading";
        co_return;
    }
    if (auto* store = Registry::tryFind<UserConfigStore>())
        co_await store->updateConfig(config);
}

// An unsuccessful result and a std::exception both end in allOn(), which syncFromRemote() then
// handles like a fetched record.
QCoro::Task<UserConfig> UserConfigService::_fetchConfigRemote() {
    try {
        auto request = m_client.userConfig();
        CallResult<UserConfig> result = co_await std::move(request);
        if (result.isSuccess())
            co_return *std::move(result).take();
        qCDebug(lcUserConfig).noquote()
            << QStringLiteral("获取用户配置失败: %1 %2").arg(result.code).arg(result.messageText());
    } catch (const std::exception& e) {
        qCDebug(lcUserConfig).noquote() << QStringLiteral("获取用户配置失败: ") + errorText(e);
    }
    co_return UserConfig::allOn();
}

QCoro::Task<> UserConfigService::_updateConfigRemote(UserConfig config) {
    auto request = m_client.setUserConfig(std::move(config));
    const CallStatus result = co_await std::move(request);
    // Turning the failure into an exception lets _sendCurrent() treat a refused call and a
    // throwing one in the same catch block.
    if (!result.isSuccess())
        throw std::runtime_error("更新用户配置失败");
}

QCoro::Task<> UserConfigService::updateConfig(UserConfig config) {
    QPointer<UserConfigService> guard(this);
    try {
        // The viewer's choice shows and is kept on this device at once, whatever the server does
        // later; the next sync brings the server's value back.
        co_await UserConfigStore::to()->updateConfig(config);
        if (!guard)
            co_return;
        // Must follow the store write, because _sendCurrent() reads the record from the store, not
        // from config. If that write throws, nothing is sent.
        co_await _sendCurrent();
    } catch (const std::exception& e) {
        qCDebug(lcUserConfig).noquote() << QStringLiteral("更新用户配置失败: ") + errorText(e);
    }
}

QCoro::Task<> UserConfigService::_sendCurrent() {
    QPointer<UserConfigService> guard(this);
    // While change 1 is being sent, changes 2 and 3 wait. One of them then sends with covering at
    // 3, which satisfies both: three changes, two requests.
    const quint64 mine = ++m_changes;
    // One send at a time, each of the whole record as it is when it leaves: quick changes of both
    // switches reach the server in order, and the last one sent holds all of them.
    while (guard && m_sentChanges < mine) {
        if (m_sending) {
            co_await qCoro(this, &UserConfigService::sendFinished);
            // Another waiter may have started the next send already, so both conditions are tested
            // again.
            continue;
        }
        m_sending = true;
        // Fixed before the request: changes made while it runs are not in this record and must
        // stay above m_sentChanges.
        const quint64 covering = m_changes;
        const auto* store = Registry::tryFind<UserConfigStore>();
        const UserConfig current = store ? store->userConfig() : UserConfig::allOn();
        try {
            co_await _updateConfigRemote(current);
        } catch (const std::exception& e) {
            qCDebug(lcUserConfig).noquote() << QStringLiteral("更新用户配置失败: ") + errorText(e);
        }
        if (!guard)
            co_return;
        // Both fields are updated before the signal, since resumed waiters read them. They advance
        // after a failed send too, so callers do not wait forever.
        m_sending = false;
        m_sentChanges = covering;
        Q_EMIT sendFinished();
    }
}

QCoro::Task<> UserConfigService::updateAutoSkipAsync(bool value) {
    const auto* store = Registry::tryFind<UserConfigStore>();
    const UserConfig current = store ? store->userConfig() : UserConfig{};
    co_await updateConfig(current.copyWith(value, std::nullopt));
}

QCoro::Task<> UserConfigService::updateAutoPlayNextAsync(bool value) {
    const auto* store = Registry::tryFind<UserConfigStore>();
    const UserConfig current = store ? store->userConfig() : UserConfig{};
    co_await updateConfig(current.copyWith(std::nullopt, value));
}

// For callers that do not await: a std::exception from storing or sending ends in the log inside
// updateConfig().
void UserConfigService::updateAutoSkip(bool value) {
    detach(updateAutoSkipAsync(value));
}

void UserConfigService::updateAutoPlayNext(bool value) {
    detach(updateAutoPlayNextAsync(value));
}

QCoro::Task<> UserConfigService::clearConfig() {
    if (auto* store = Registry::tryFind<UserConfigStore>())
        co_await store->clearConfig();
}

} // namespace vesnor
