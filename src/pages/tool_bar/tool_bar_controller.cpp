/*
 * Drives the tool bar: the search box with its rotating hot words, four drop-downs, the window
 * buttons and the shortcuts that send RootController to a page. onInit starts the fetches of the
 * direct address and the hot words, while the history waits for onReady. The setters that affect
 * the rotation end in _updateRotation, which decides from the stored state whether the timer runs.
 * The drop-downs share arrays indexed by overlay type, from 0 to 3, and showOverlay keeps at most
 * one of them open. Once onClose has set m_closed, late answers are dropped.
 */
#include "pages/tool_bar/tool_bar_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/feedback/feedback_page.h"
#include "pages/root/root_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "services/fullscreen_service.h"
#include "services/history_service.h"
#include "stores/user_store.h"
#include "utils/alert_utils.h"
#include "utils/loading.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QUrl>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcToolBar, "vesnor.toolbar")

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }
} // namespace

HotWordModel::HotWordModel(QObject* parent)
    : RowListModel({role("keyword", &HotWordRow::keyword), role("rank", &HotWordRow::rank)}, parent) {}

ToolBarController::ToolBarController(QObject* parent) : QObject(parent), m_urlOpener(makeSystemUrlOpener()) {
    // Each drop-down has its own close timer, so leaving one does not disturb the delay of
    // another. The lambda captures type by value, as the loop variable is gone when the timer
    // fires.
    for (int type = 0; type < 4; ++type) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(kCloseDelayMs);
        connect(timer, &QTimer::timeout, this, [this, type] { hideOverlay(type); });
        m_closeTimers[type] = timer;
    }
    m_rotationTimer.setInterval(kRotationMs);
    connect(&m_rotationTimer, &QTimer::timeout, this, [this] {
        // The index wraps at the end: with three words 2 is followed by (2 + 1) % 3 = 0. The size
        // test also keeps the remainder from dividing by zero.
        if (m_hotWords.size() >= 2)
            _setHotIndex(int((m_hotIndex + 1) % m_hotWords.size()));
    });
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(kResizeSettleMs);
    connect(&m_resizeTimer, &QTimer::timeout, this, [this] { _setResizing(false); });
}

ToolBarController::~ToolBarController() = default;

ToolBarController* ToolBarController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<ToolBarController>();
}

void ToolBarController::onInit() {
    // The service is optional. Its signal is only passed on, since isFullScreen reads the state
    // from the service itself.
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        connect(fullscreen, &FullscreenService::isFullscreenChanged, this, &ToolBarController::isFullScreenChanged);
    detach(_fetchDirectUrl());
    detach(_fetchHotWords());
}

// The watch history's first entries once the first frame is out, not in the way of it.
void ToolBarController::onReady() { reloadHistoryData(); }

void ToolBarController::onClose() {
    // Set before anything else, so that a fetch finishing later stores nothing and _updateRotation
    // cannot start the timer again.
    m_closed = true;
    for (auto* timer : m_closeTimers)
        timer->stop();
    m_resizeTimer.stop();
    m_rotationTimer.stop();
    hideOverlay();
    m_searchText.clear();
}

// ---- start-up fetches --------------------------------------------------------------------------

QCoro::Task<> ToolBarController::_fetchDirectUrl() {
    // The coroutine runs detached and may outlive the tool bar; the QPointer turns null when the
    // object is destroyed, so it is tested before a member is touched.
    QPointer<ToolBarController> self(this);
    // Stays empty after a refusal, a rejected address or an exception. That empty value is stored
    // too, and onDirectTap then does nothing.
    QString url;
    try {
        auto request = m_search.permanentUrl();
        const CallResult<QString> result = co_await std::move(request);
        // Only an http or https address with a host is ever offered to the browser.
        if (result.isSuccess())
            url = ParseUtils::parseHttpUrl(*result.value).value_or(QString());
    } catch (const std::exception& e) {
        qCWarning(lcToolBar).noquote() << QStringLiteral("获取直接导航url失败: ") + errorText(e);
    }
    if (self && !m_closed)
        _setDirectUrl(url);
}

QCoro::Task<> ToolBarController::_fetchHotWords() {
    QPointer<ToolBarController> self(this);
    auto request = m_search.hotWords(1, kHotWordLimit);
    // A refusal keeps the words as they were; an answer that does not decode goes on to the crash path.
    CallResult<QList<SearchHot>> result = co_await std::move(request);
    // self has to be tested first, because m_closed is itself a member of the object that may be
    // gone.
    if (!self || m_closed || !result.isSuccess())
        co_return;
    m_hotWords = *std::move(result).take();
    QList<HotWordRow> rows;
    rows.reserve(m_hotWords.size());
    // The rank is worked out before the row is appended: the first word sees size 0 and gets rank
    // 1, the second sees 1 and gets rank 2.
    for (const SearchHot& hot : m_hotWords)
        rows.append({hot.vodKeyword.value_or(QString()), int(rows.size()) + 1});
    m_hotWordRows.setRows(rows);
    // A shorter list can leave the index past its end: index 7 with five new words goes back to 0.
    if (m_hotIndex >= m_hotWords.size())
        m_hotIndex = 0;
    // Emitted even if the index is unchanged, because the word at that index may be a different
    // one now.
    Q_EMIT hotIndexChanged();
    _updateRotation();
}

void ToolBarController::reloadHistoryData() {
    // Without a history service nothing is loaded. The sync runs detached and its result does not
    // come back here.
    if (auto* history = Registry::tryFind<HistoryService>())
        detach(history->syncFromRemote(4));
}

// ---- search box --------------------------------------------------------------------------------

void ToolBarController::setSearchText(const QString& text) {
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Text in the box stops the rotation, and emptying the box may start it again.
    _updateRotation();
}

QString ToolBarController::currentHotWord() const {
    // An empty list puts every index out of range, so the result is then an empty string.
    if (m_hotIndex < 0 || m_hotIndex >= m_hotWords.size())
        return {};
    return m_hotWords.at(m_hotIndex).vodKeyword.value_or(QString());
}

// The keyword is the given key if there is one, otherwise the text in the box, otherwise the hot
// word on display. Pressing search in an empty box therefore looks for the word the viewer sees
// there.
void ToolBarController::onSearch(const QVariant& key) {
    hideOverlay();
    if (key.isValid() && !key.isNull())
        setSearchText(key.toString());
    else if (m_searchText.isEmpty() && !m_hotWords.isEmpty())
        setSearchText(currentHotWord());
    _setShowInnerSearch(false);
    // Copied before the box is emptied on the next line. m_showInnerSearch is already false by
    // then, so emptying the box does not set the rotation going.
    const QString keyword = m_searchText;
    setSearchText(QString());
    Q_EMIT unfocusRequested();
    RootController::to()->selectSearch(QVariantMap{{QStringLiteral("keyword"), keyword}});
}

// Focus hides the rotating words and opens the search drop-down; losing focus brings the words
// back at once but leaves the drop-down open for a short delay.
void ToolBarController::onSearchFocusChanged(bool focused) {
    if (focused) {
        _setShowInnerSearch(false);
        showOverlay(OverlayType::search);
        return;
    }
    _setShowInnerSearch(true);
    // Later than the loss of focus, so that a press on a hot word of the drop-down still lands.
    m_closeTimers[OverlayType::search]->start(kFocusCloseDelayMs);
}

// Each call restarts the timer, so the resizing state lasts until kResizeSettleMs after the last
// resize and not after the first.
void ToolBarController::onWindowResized() {
    _setResizing(true);
    m_resizeTimer.start();
}

void ToolBarController::_setShowInnerSearch(bool show) {
    if (m_showInnerSearch == show)
        return;
    m_showInnerSearch = show;
    Q_EMIT showInnerSearchChanged();
    _updateRotation();
}

void ToolBarController::_setHotIndex(int index) {
    if (m_hotIndex == index)
        return;
    m_hotIndex = index;
    Q_EMIT hotIndexChanged();
}

void ToolBarController::_setResizing(bool resizing) {
    if (m_isResizingWindow == resizing)
        return;
    m_isResizingWindow = resizing;
    Q_EMIT isResizingWindowChanged();
    _updateRotation();
}

// The words turn only while the rotation is seen (the box is not in use and empty), there is a next
// word to turn to, and the window is not being resized.
void ToolBarController::_updateRotation() {
    const bool run = !m_closed && m_hotWords.size() >= 2 && m_showInnerSearch && m_searchText.isEmpty() &&
                     !m_isResizingWindow;
    // The timer itself is the record of whether the rotation runs, so no separate flag can
    // disagree with it. A timer already running is left alone, which keeps the current word's
    // remaining time, and the signal goes out only on a real start or stop.
    if (run == m_rotationTimer.isActive())
        return;
    if (run)
        m_rotationTimer.start();
    else
        m_rotationTimer.stop();
    Q_EMIT rotationRunningChanged();
}

void ToolBarController::_setDirectUrl(const QString& url) {
    if (m_directUrl == url)
        return;
    m_directUrl = url;
    Q_EMIT directUrlChanged();
}

void ToolBarController::setInviteOffered(bool offered) {
    if (m_inviteOffered == offered)
        return;
    m_inviteOffered = offered;
    Q_EMIT inviteOfferedChanged();
}

// ---- shortcuts ---------------------------------------------------------------------------------

bool ToolBarController::isFullScreen() const {
    // Read from the service on each call and not stored here; without the service the answer is
    // false.
    auto* fullscreen = Registry::tryFind<FullscreenService>();
    return fullscreen && fullscreen->isFullscreen();
}

// selectFirstChannel changes the page itself when it has a channel, so the category page is
// selected here only when there is no side bar or no channel.
void ToolBarController::onAppIcon() {
    auto* sideBar = Registry::tryFind<SideBarController>();
    if (!sideBar || !sideBar->selectFirstChannel())
        RootController::to()->selectCategory();
}

void ToolBarController::onHistory() {
    RootController::to()->selectAccount(QVariantMap{{QStringLiteral("tab"), QStringLiteral("history")}});
}

void ToolBarController::onCollection() {
    if (UserStoreMixin::isUser())
        RootController::to()->selectAccount(QVariantMap{{QStringLiteral("tab"), QStringLiteral("collection")}});
    else
        _askSignIn();
}

void ToolBarController::onInvite() { RootController::to()->selectInvite(); }

void ToolBarController::onProfileIcon() {
    // The profile drop-down closes after the usual delay, while the account page is selected right
    // away.
    hideOverlayWithDelay(OverlayType::profile);
    RootController::to()->selectAccount();
}

void ToolBarController::onDirectTap() {
    try {
        if (m_directUrl.isEmpty() || !m_urlOpener)
            return;
        const QUrl url(m_directUrl);
        // An address the system cannot open is passed over quietly; the warning is only for one it
        // accepted but then failed to open.
        if (m_urlOpener->canOpen(url) && !m_urlOpener->open(url))
            qCWarning(lcToolBar) << "onDirectTap error: the system did not open the address";
    } catch (const std::exception& e) {
        qCWarning(lcToolBar).noquote() << "onDirectTap error: " + errorText(e);
    }
}

// One button serves both cases: a signed-in user is logged out, with the logout running detached,
// and a guest is asked to sign in.
void ToolBarController::onLoginBind() {
    hideOverlay(OverlayType::profile);
    if (UserStoreMixin::isUser()) {
        if (auto* user = Registry::tryFind<UserStore>())
            detach(user->logout());
        return;
    }
    _askSignIn();
}

// A guest asked for something that needs a bound phone: the sign-in dialog where one is connected,
// otherwise what binding the phone gives.
void ToolBarController::_askSignIn() {
    if (isSignalConnected(QMetaMethod::fromSignal(&ToolBarController::signInRequested)))
        Q_EMIT signInRequested();
    else
        Loading::toast(tr("绑定手机号可以使用收藏功能，并在不同装置获取观影历史与收藏记录"));
}

// The drop-downs close before the choice is acted on, and an unknown setting does nothing beyond
// that.
void ToolBarController::onMenuTap(int setting) {
    hideOverlay();
    switch (setting) {
    case MenuSetting::language:
        Q_EMIT languageDialogRequested();
        break;
    case MenuSetting::feedback:
        FeedbackPage::instance()->show(); // a guest gets the sign-in dialog
        break;
    case MenuSetting::about:
        RootController::to()->selectAbout();
        break;
    default:
        break;
    }
}

void ToolBarController::onMini() {
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        fullscreen->minimize();
}

void ToolBarController::onFullScreen() {
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        fullscreen->toggleWindowFullscreen();
}

void ToolBarController::onCloseApp() { detach(_confirmClose()); }

// The answer may come after the tool bar is destroyed, so self is tested again. Confirming only
// emits closeRequested; the closing is left to whoever listens.
QCoro::Task<> ToolBarController::_confirmClose() {
    QPointer<ToolBarController> self(this);
    auto question = AlertUtils::show(tr("取消"), tr("确定"), tr("确定要退出吗？"));
    const bool confirmed = co_await std::move(question);
    if (confirmed && self)
        Q_EMIT closeRequested();
}

// ---- drop-downs --------------------------------------------------------------------------------

void ToolBarController::showOverlay(int type) {
    if (type < 0 || type > 3)
        return;
    // The others are hidden without delay, so two drop-downs are not open together. Going from the
    // menu to the profile card emits overlaysChanged twice, once for the hide and once for the
    // show.
    for (int other = 0; other < 4; ++other) {
        if (other != type)
            hideOverlay(other);
    }
    // A close still pending from leaving a moment ago would take it away under the pointer.
    m_closeTimers[type]->stop();
    if (!m_shown[type]) {
        m_shown[type] = true;
        Q_EMIT overlaysChanged();
    }
}

// A negative type hides all four by calling itself for each, and a type above 3 is ignored. The
// close timer is stopped even if the drop-down is not shown, so no old timeout can close it after
// it is opened again.
void ToolBarController::hideOverlay(int type) {
    if (type < 0) {
        for (int each = 0; each < 4; ++each)
            hideOverlay(each);
        return;
    }
    if (type > 3)
        return;
    m_closeTimers[type]->stop();
    // Reset because the drop-down may vanish under the pointer without an exit being told. Left
    // true, it would make _onButtonHovered skip the close the next time the button is left.
    m_pointerIn[type] = false;
    if (m_shown[type]) {
        m_shown[type] = false;
        Q_EMIT overlaysChanged();
    }
}

void ToolBarController::onMenuButtonHovered(bool hovered) { _onButtonHovered(OverlayType::menu, hovered); }
void ToolBarController::onMenuDropdownHovered(bool hovered) { _onDropdownHovered(OverlayType::menu, hovered); }
void ToolBarController::onProfileButtonHovered(bool hovered) { _onButtonHovered(OverlayType::profile, hovered); }
void ToolBarController::onProfileCardHovered(bool hovered) { _onDropdownHovered(OverlayType::profile, hovered); }

// Leaving the button closes its drop-down after the delay, unless the pointer is already in it (a
// jump of the pointer may tell the drop-down's entry before the button's exit).
void ToolBarController::_onButtonHovered(int type, bool hovered) {
    if (hovered)
        showOverlay(type);
    else if (!m_pointerIn[type])
        hideOverlayWithDelay(type);
}

// Entering the drop-down cancels the close that leaving the button started. If the entry is told
// first, m_pointerIn is already true when the button's exit arrives, and no close is started.
void ToolBarController::_onDropdownHovered(int type, bool hovered) {
    m_pointerIn[type] = hovered;
    if (hovered)
        cancelHideOverlay(type);
    else
        hideOverlayWithDelay(type);
}

void ToolBarController::hideOverlayWithDelay(int type) {
    // start with an argument also replaces the timer's interval, and the search timer may still
    // hold the focus delay, so the delay is given each time.
    if (type >= 0 && type <= 3)
        m_closeTimers[type]->start(kCloseDelayMs);
}

// Stops only the pending close; whether the drop-down is shown does not change.
void ToolBarController::cancelHideOverlay(int type) {
    if (type >= 0 && type <= 3)
        m_closeTimers[type]->stop();
}

} // namespace vesnor
