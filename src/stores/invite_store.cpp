/*
 * Fetches the signed-in account's invitation info, serves its fields as display-ready text, and
 * binds a pending invite code. A fetch and a bind feed each other: a successful fetch starts the
 * bind check, and a successful bind fetches again. That loop ends because the pending code has
 * left the store by then, so the next check returns early. Account changes reach requests under
 * way through m_generation and a second look at the token after the wait.
 */
#include "stores/invite_store.h"

#include "core/detach.h"
#include "core/errors.h"
#include "i18n/tr.h"
#include "storage/storage_service.h"
#include "stores/user_store.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QPointer>

#include <exception>

namespace vesnor {

Q_LOGGING_CATEGORY(lcInvite, "vesnor.invite")

InviteStore::InviteStore(QObject* parent) : QObject(parent) {}

InviteStore::~InviteStore() = default;

InviteStore* InviteStore::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* store = Registry::tryFind<InviteStore>();
    if (!store) {
        qCWarning(lcInvite) << "InviteStore used from QML before the store was registered";
        return nullptr;
    }
    // The QML engine would otherwise treat the singleton as its own and delete it with itself,
    // while the store belongs to the C++ side.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

QString InviteStore::inviteCode() const {
    return m_info ? m_info->inviteCode.value_or(QString()) : QString();
}

QString InviteStore::shareUrl() const {
    return m_info ? m_info->shareUrl.value_or(QString()) : QString();
}

QString InviteStore::sharePosterUrl() const {
    if (!m_info || !m_info->sharePosterUrl)
        return {};
    return ParseUtils::parseHttpUrl(*m_info->sharePosterUrl).value_or(QString());
}

QString InviteStore::shareText() const {
    return vesnor::tr(QStringLiteral("Vesnor邀您加入免费看剧！我的邀请码 ")) + inviteCode() +
           vesnor::tr(QStringLiteral("，点击 ")) + shareUrl();
}

// The user store's token wins when that store is registered, even if it is empty; the stored one
// is read only without a user store. With neither, the token is "".
QString InviteStore::_currentToken() {
    if (auto* session = Registry::tryFind<UserStore>())
        return session->token();
    auto* storage = Registry::tryFind<StorageService>();
    return storage ? storage->getString(StorageKeys::token) : QString();
}

void InviteStore::_setInfo(std::optional<InviteInfo> info) {
    // Equal info sends no signal, so a reset() of a store that holds nothing is silent.
    if (m_info == info)
        return;
    m_info = std::move(info);
    Q_EMIT inviteInfoChanged();
}

QCoro::Task<bool> InviteStore::fetchInviteInfo() {
    QPointer<InviteStore> guard(this);
    const QString token = _currentToken();
    // The generation catches what comparing tokens cannot: after a logout and a sign-in that gives
    // the same token back, the tokens match, but reset() has moved the generation from, say, 3 to
    // 4.
    const quint64 generation = m_generation;
    std::optional<InviteInfo> info;
    try {
        auto request = m_client.inviteInfo();
        info = (co_await std::move(request)).take();
    } catch (const std::exception& e) {
        // Execution goes on with info empty, so a failure for the current account clears what an
        // earlier fetch had set.
        qCDebug(lcInvite).noquote() << QStringLiteral("获取邀请信息失败: ") + QString::fromUtf8(e.what());
    }
    // Asked for another account, or the account went meanwhile: the answer is not this account's.
    if (!guard || generation != m_generation || token != _currentToken())
        co_return false;
    const bool fetched = info.has_value();
    _setInfo(std::move(info));
    // Detached so that the caller gets its answer without waiting for the bind and the second
    // fetch it may cause.
    if (fetched)
        detach(checkAndAutoBindParentCode());
    co_return fetched;
}

QCoro::Task<> InviteStore::checkAndAutoBindParentCode() {
    auto* storage = Registry::tryFind<StorageService>();
    if (!storage || _currentToken().isEmpty())
        co_return;
    const QString code = storage->getString(StorageKeys::pendingInviteCode);
    if (code.isEmpty())
        co_return;
    // The removal reaches the store's readers before this first waits: a second check started
    // meanwhile finds nothing, so the code is sent once.
    QCoro::Task<bool> removing = storage->remove(StorageKeys::pendingInviteCode);
    QPointer<InviteStore> guard(this);
    try {
        if (!co_await std::move(removing))
            qCDebug(lcInvite) << "the pending invite code could not be removed from the store";
        auto request = m_client.bindParentCode(code);
        const CallStatus status = co_await std::move(request);
        if (!guard)
            co_return;
        if (!status.isSuccess()) {
            qCDebug(lcInvite).noquote() << QStringLiteral("自动绑定邀请码失败: ") + status.messageText();
            co_return;
        }
        co_await fetchInviteInfo();
        if (auto* session = Registry::tryFind<UserStore>())
            co_await session->getProfile();
    } catch (const std::exception& e) {
        qCDebug(lcInvite).noquote() << QStringLiteral("自动绑定邀请码失败: ") + QString::fromUtf8(e.what());
    }
}

void InviteStore::reset() {
    // Raised even when no info is held, so that a first fetch still under way is dropped too.
    ++m_generation;
    _setInfo(std::nullopt);
}

QCoro::Task<> InviteStore::syncAccount() {
    co_await fetchInviteInfo();
}

QCoro::Task<> InviteStore::clearAccount() {
    reset();
    co_return;
}

void InviteStore::onReady() {
    if (!_currentToken().isEmpty())
        detach(fetchInviteInfo());
}

} // namespace vesnor
