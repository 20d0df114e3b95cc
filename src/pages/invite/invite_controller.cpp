/*
 * Drives the invite page: mirrors the InviteStore for QML, binds a typed code and pages the
 * invitation records. open() reloads the profile and then the invite info; a change in the store
 * comes back through _infoChanged(), while the number and picture getters read the store on each
 * call. Records take their own path: fetchData() hands a page to the load-more mixin, whose
 * itemsChanged rebuilds m_rows and raises recordsChanged. The coroutines run detached and may
 * outlive the page, so code resuming after a wait checks a QPointer before it touches members.
 * onInit() sets up the listeners that onClose() takes down.
 */
#include "invite_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "pages/auth/auth_page.h"
#include "pages/root/root_controller.h"
#include "stores/invite_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <exception>

namespace vesnor {

namespace {

// A document that loads nothing: pictures, style sheets and anything else the markup names stay
// unfetched, wherever they point.
class ClosedDocument final : public QTextDocument {
protected:
    QVariant loadResource(int /*type*/, const QUrl& /*name*/) override { return {}; }
};

// A missing store and a store without info look alike to the callers: an empty optional. The empty
// one is static because a reference is returned and must outlive the call.
const std::optional<InviteInfo>& storedInfo() {
    static const std::optional<InviteInfo> none;
    auto* store = Registry::tryFind<InviteStore>();
    return store ? store->inviteInfo() : none;
}

} // namespace

InviteController::InviteController(QObject* parent) : QObject(parent) {
    // The rows are rebuilt before the signal, so a handler that reads the records finds the new
    // ones.
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        _updateRows();
        Q_EMIT recordsChanged();
    });
}

InviteController::~InviteController() = default;

InviteController* InviteController::create(QQmlEngine*, QJSEngine*) {
    auto* controller = registeredForQml<InviteController>();
    // Both objects belong to the C++ side; the explicit ownership keeps the JavaScript engine from
    // deleting them on garbage collection.
    QJSEngine::setObjectOwnership(controller->refreshController(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(controller->scrollPosition(), QJSEngine::CppOwnership);
    return controller;
}

void InviteController::enterPage(const QVariant& /*args*/) {
    open();
}

void InviteController::onInit() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::invite, this);
    startTokenListening(this);
    initRefresh(detachedPaging);
    // The handle is kept so that onClose() can cut just this connection. Without a store it stays
    // empty and disconnecting it does nothing.
    if (auto* store = Registry::tryFind<InviteStore>())
        m_storeConnection = connect(store, &InviteStore::inviteInfoChanged, this, &InviteController::_infoChanged);
    // The store may have been filled before the page connected, and no signal would follow for
    // that, so the first pass is made by hand.
    _infoChanged();
}

void InviteController::onClose() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::invite, nullptr);
    stopTokenListening();
    teardownScrollLoadMore();
    abandonLoads();
    disconnect(m_storeConnection);
}

void InviteController::_infoChanged() {
    const auto& info = storedInfo();
    // Converted once per change and kept, since rulePlainText() builds a whole document and
    // bindings may read ruleText() often.
    m_ruleText = info && info->ruleContent ? rulePlainText(*info->ruleContent) : QString();
    Q_EMIT infoChanged();
}

int InviteController::invitedTotal() const {
    const auto& info = storedInfo();
    return info ? int(info->invitedTotal) : 0;
}

int InviteController::remainToNextReward() const {
    const auto& info = storedInfo();
    return info ? int(info->remainToNextReward) : 0;
}

bool InviteController::forceBindPhone() const {
    const auto& info = storedInfo();
    return info && info->forceBindPhone;
}

QString InviteController::bgImage() const {
    const auto& info = storedInfo();
    if (!info || !info->inviteBgImage)
        return {};
    return ParseUtils::parseHttpUrl(*info->inviteBgImage).value_or(QString());
}

void InviteController::setCodeInput(const QString& text) {
    // An unchanged text raises no signal, which keeps a two-way binding with the input from going
    // round in circles.
    if (m_codeInput == text)
        return;
    m_codeInput = text;
    Q_EMIT codeInputChanged();
}

void InviteController::_setBinding(bool binding) {
    if (m_binding == binding)
        return;
    m_binding = binding;
    Q_EMIT isBindingChanged();
}

void InviteController::open() {
    detach(init());
}

QCoro::Task<> InviteController::init() {
    co_await UserStoreMixin::reloadUserInfo();
    // Looked up only after the wait, so no store pointer is held across it.
    if (auto* store = Registry::tryFind<InviteStore>())
        co_await store->fetchInviteInfo();
}

void InviteController::onBindPressed() {
    detach(pressBind());
}

QCoro::Task<> InviteController::pressBind() {
    QPointer<InviteController> guard(this);
    // Without stored info forceBindPhone() is false, and the code goes on to be sent without a
    // sign-in check.
    if (forceBindPhone() && !co_await requireAuthCheck())
        co_return;
    if (guard)
        co_await bindParentCode();
}

QCoro::Task<> InviteController::bindParentCode() {
    const QString code = m_codeInput.trimmed();
    if (code.isEmpty()) {
        Loading::toast(vesnor::tr(QStringLiteral("请输入好友邀请码")));
        co_return;
    }
    // Nothing is awaited between this test and raising the flag, so a second press cannot slip in
    // between.
    if (m_binding)
        co_return;
    QPointer<InviteController> guard(this);
    _setBinding(true);
    // The flag drops on every way out, a thrown error included (which then goes on to the caller).
    struct BindingEnd {
        // The coroutine can end after the page is gone, so the flag is reached through a guarded
        // pointer.
        QPointer<InviteController> controller;
        ~BindingEnd() {
            if (controller)
                controller->_setBinding(false);
        }
    } end{guard};
    auto request = m_client.bindParentCode(code);
    const CallStatus status = co_await std::move(request);
    if (!guard)
        co_return;
    // A refused code stays in the input, where it can be corrected; only success clears it.
    if (!status.isSuccess()) {
        Loading::error(status.message && !status.message->isEmpty() ? *status.message
                                                                    : vesnor::tr(QStringLiteral("绑定失败")));
        co_return;
    }
    Loading::success(vesnor::tr(QStringLiteral("绑定成功")));
    setCodeInput(QString());
    // The reloads run one after another, and the binding flag stays up until the last is done
    // because end lives as long as the coroutine.
    if (auto* store = Registry::tryFind<InviteStore>())
        co_await store->fetchInviteInfo();
    co_await UserStoreMixin::reloadUserInfo();
    if (guard)
        co_await onRefresh();
}

QCoro::Task<bool> InviteController::requireAuthCheck() {
    if (UserStoreMixin::isUser())
        co_return true;
    co_await AuthPage::instance()->showAndWait();
    // False even if the guest has just signed in: the action that led here is not resumed and has
    // to be started again.
    co_return false;
}

void InviteController::onCodeCoverTapped() {
    QPointer<InviteController> guard(this);
    // The guard is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures live in the lambda object, a temporary that is gone once this
    // statement ends.
    detach([](QPointer<InviteController> self) -> QCoro::Task<> {
        auto checking = self->requireAuthCheck();
        const bool user = co_await std::move(checking);
        if (self && user)
            Q_EMIT self->inviteCodeFocusRequested();
    }(guard));
}

void InviteController::onGuestPictureTapped() {
    detach(requireAuthCheck());
}

void InviteController::setupRecordScrollListener() {
    // The new page size has to be in place before the refresh at the end asks for the first page.
    initRefresh(PagingSettings::invitationRecords);
    resetScrollLoadMore();
    setupScrollLoadMore();
    detach(onRefresh());
}

void InviteController::teardownRecordScrollListener() {
    teardownScrollLoadMore();
}

void InviteController::onLogin() {
    AuthPage::instance()->show();
}

void InviteController::onLogout() {
    if (auto* session = Registry::tryFind<UserStore>())
        detach(session->logout());
}

QCoro::Task<> InviteController::fetchData() {
    QPointer<InviteController> guard(this);
    // Taken before the first wait, so that it names this load and not one started in the meantime.
    const LoadTicket ticket = currentLoad();
    QList<InviteRecord> list;
    std::optional<qint64> total;
    if (UserStoreMixin::isUser()) {
        try {
            auto request = m_client.inviteRecord(page(), pageSize());
            if (auto pageOfRecords = (co_await std::move(request)).take()) {
                total = pageOfRecords->total;
                list = std::move(pageOfRecords->list);
            }
        } catch (const std::exception& e) {
            // The error stops here: a failed request goes on with an empty list, as a guest's load
            // does, so that the load is still ended below.
            qCDebug(lcInvite).noquote() << QStringLiteral("获取邀请记录失败: ") + QString::fromUtf8(e.what());
        }
    }
    // While the request was away the page may have gone or the ticket gone out of date; a late
    // answer must then change neither the total nor the list.
    if (!guard || !isCurrentLoad(ticket))
        co_return;
    // Without an answer the last known total stands. It is set before the load ends, because a
    // change of the items raises recordsChanged and its readers take m_recordTotal.
    if (total) {
        m_recordTotal = int(*total);
        setTotalCount(m_recordTotal);
    }
    endLoadWithScrollCheck(ticket, list);
}

void InviteController::onTokenChanged() {
    detach(onRefresh());
}

void InviteController::onTokenCleared() {
    abandonLoads();
    clearItems();
    // The items were cleared while the old total still stood, so the signal is raised once more
    // after the reset.
    m_recordTotal = 0;
    Q_EMIT recordsChanged();
}

void InviteController::_updateRows() {
    QList<InviteRecordRow> rows;
    rows.reserve(items().size());
    for (const InviteRecord& record : items())
        rows.append({record.typeLabel(), record.timeText(), record.totalText(), record.rewardText()});
    m_rows.setRows(rows);
}

// Walks the parsed document block by block. A paragraph "Hi" followed by a list with the item
// "One" gives the two lines "Hi" and "• One".
QString InviteController::rulePlainText(const QString& html) {
    if (html.trimmed().isEmpty())
        return {};
    ClosedDocument document;
    document.setHtml(html);
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        // Goes before the trimming, so that a paragraph holding just a picture and blanks counts
        // as empty.
        text.remove(QChar::ObjectReplacementCharacter); // where a picture stood
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // The list marker is not part of the block's text. It is added after the empty test, so an
        // empty item leaves no lone bullet.
        if (block.textList())
            text.prepend(QStringLiteral("• "));
        paragraphs.append(text);
    }
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace vesnor
