/*
 * Drives the account page: picks the tab, refreshes what the tab shows, and loads the profile and
 * the footer. A visit enters through enterPage, which selects a tab at once and then reloads the
 * user info in the background; the footer is fetched once the page is ready. Tab choices pass
 * through onSelectTab, where a guest is held back, while a cleared token sets the tab directly.
 * Background work outlives the calls that start it, so it checks a QPointer and m_closed before
 * going on.
 */
#include "pages/account/account_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/auth/auth_page.h"
#include "pages/history/history_controller.h"
#include "pages/message/message_controller.h"
#include "pages/movie_seek/movie_seek_controller.h"
#include "pages/root/root_controller.h"
#include "stores/user_store.h"
#include "utils/refreshable_mixin.h"

#include <QJSEngine>
#include <QMetaEnum>
#include <QLoggingCategory>
#include <QPointer>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcAccount, "vesnor.account")

} // namespace

std::optional<AccountTab::Value> AccountTab::fromArg(const QVariant& value) {
    // Texts are matched by enumerator name: "collection" gives 1, but the text "2" gives nothing,
    // while the number 2 gives movieSeek.
    if (value.typeId() == QMetaType::QString) {
        bool known = false;
        const int key = QMetaEnum::fromType<Value>().keyToValue(value.toString().toLatin1().constData(), &known);
        return known ? std::optional<Value>(static_cast<Value>(key)) : std::nullopt;
    }
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // The range check relies on the values running without gaps from history to settings; a tab
    // added after settings needs the bound moved, here and in onSelectTab.
    if (isNumber && number >= history && number <= settings)
        return static_cast<Value>(number);
    return std::nullopt;
}

AccountController::AccountController(QObject* parent) : QObject(parent) {}

AccountController::~AccountController() = default;

AccountController* AccountController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<AccountController>();
}

void AccountController::onInit() {
    startTokenListening(this);
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::account, this);
}

void AccountController::onReady() { detach(_fetchFooter()); }

void AccountController::onClose() {
    // Set first, so that a coroutine resumed after the close but before the destruction stops at
    // its check.
    m_closed = true;
    stopTokenListening();
    // Takes back the pointer given in onInit, so the root does not keep a page that has closed.
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::account, nullptr);
}

void AccountController::enterPage(const QVariant& args) { detach(init(args)); }

QCoro::Task<> AccountController::init(QVariant args) {
    std::optional<AccountTab::Value> tab;
    if (args.typeId() == QMetaType::QVariantMap)
        tab = AccountTab::fromArg(args.toMap().value(QStringLiteral("tab")));
    // Forced, because a repeated visit usually asks for the tab that is already current and would
    // otherwise refresh nothing. A guest asking for "collection" gets the sign-in dialog and the
    // tab stays as it was.
    onSelectTab(tab.value_or(AccountTab::history), true);

    QPointer<AccountController> guard(this);
    co_await UserStoreMixin::reloadUserInfo();
    // Both tests are needed: the object may be gone, or still exist after onClose.
    if (!guard || m_closed)
        co_return;
    if (auto* user = Registry::tryFind<UserStore>())
        co_await user->syncPart(UserStore::AccountPart::invite);
}

void AccountController::onSelectTab(int tab, bool force) {
    // QML passes a plain int, so a value outside the enumeration is ignored here.
    if (tab < AccountTab::history || tab > AccountTab::settings)
        return;
    if (tab == m_currentTab && !force)
        return;
    // The target's data is refreshed first, whether or not the tab then opens.
    if (tab == AccountTab::history) {
        if (auto* history = Registry::tryFind<HistoryController>())
            history->refreshController()->refresh();
    } else if (tab == AccountTab::movieSeek) {
        if (auto* request = Registry::tryFind<MovieSeekController>())
            request->onReset();
    } else if (tab == AccountTab::message) {
        if (auto* messages = Registry::tryFind<MessageController>())
            messages->refreshController()->refresh();
    }
    // The history tab is exempt, so a guest always has one tab to open.
    if (tab != AccountTab::history && !_checkLogin())
        return;
    _setCurrentTab(tab);
}

// A user may go on; a guest is asked to bind a phone first.
bool AccountController::_checkLogin() {
    if (UserStoreMixin::isUser())
        return true;
    AuthPage::instance()->show();
    return false;
}

void AccountController::onLogin() { AuthPage::instance()->show(); }

void AccountController::onLogout() {
    if (auto* user = Registry::tryFind<UserStore>())
        detach(user->logout());
}

void AccountController::onTokenChanged() {
    auto* root = Registry::tryFind<RootController>();
    // Off screen the reload is skipped, since the next visit loads the profile in init anyway.
    if (root && root->currentIndex() == int(RootPageIndex::account))
        detach(UserStoreMixin::reloadUserInfo());
}

// Bypasses onSelectTab, so the history list is not refreshed by this step.
void AccountController::onTokenCleared() { _setCurrentTab(AccountTab::history); }

QCoro::Task<> AccountController::_fetchFooter() {
    QPointer<AccountController> guard(this);
    QString footer;
    try {
        auto request = m_client.copyright();
        CallResult<QString> result = co_await std::move(request);
        if (result.isSuccess())
            footer = *result.value;
    } catch (const std::exception& e) {
        // Touches no member, as the controller may already be destroyed when the request fails.
        qCWarning(lcAccount).noquote() << QStringLiteral("获取Footer内容失败: ") + QString::fromUtf8(e.what());
    }
    // After a failure the text is still empty, which hides the footer.
    if (guard && !m_closed)
        _setFooter(footer);
}

void AccountController::_setCurrentTab(int tab) {
    if (m_currentTab == tab)
        return;
    // Stored before the signal, so handlers that read currentTab see the new value.
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
}

void AccountController::_setFooter(const QString& footer) {
    if (m_footer == footer)
        return;
    m_footer = footer;
    Q_EMIT footerChanged();
}

} // namespace vesnor
