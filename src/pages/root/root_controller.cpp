/*
 * Switches the root frame between content pages. Page changes run through select(), which lets the
 * old page go, publishes the new index, hands the arguments to the new page's controller and
 * records the visit. Back and forward move the history position first and then go through the same
 * select() with m_navigating set, so that no new visit is recorded. The picture-in-picture flags
 * decide whether a player is reset when its page is left. After the first frame a coroutine runs
 * the app entry, then the start-up pop-ups, then sets up keyboard focus.
 */
#include "pages/root/root_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_ads_helper.h"
#include "services/config_service.h"
#include "services/crash_reporter_service.h"
#include "services/fullscreen_service.h"
#include "utils/loading.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace vesnor {

Q_LOGGING_CATEGORY(lcRoot, "vesnor.root")

RootController::RootController(QObject* parent) : QObject(parent) {}

RootController::~RootController() = default;

RootController* RootController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<RootController>();
}

// The pointer is not owned. A controller has to be replaced by nullptr here before it is
// destroyed, as SearchResultController does in its onClose().
void RootController::setPage(RootPageIndex::Value index, ContentPage* controller) { m_pages[index] = controller; }

void RootController::setAdsHelper(std::unique_ptr<RootAdsHelper> helper) { m_adsHelper = std::move(helper); }

void RootController::onInit() {
    // The history starts with the page that m_currentIndex already names, so the first selection
    // of another page has a visit to go back to.
    m_visits = {HistoryItem{RootPageIndex::discover, {}}};
    m_position = 0;
    Q_EMIT historyChanged();
}

void RootController::onReady() {
    m_firstFrameDrawn = true;
    Q_EMIT firstFrameDrawnChanged();
    detach(_postStart());
}

void RootController::onClose() {
    if (m_adsHelper)
        m_adsHelper->close();
}

QCoro::Task<> RootController::_postStart() {
    const QPointer<RootController> self(this);
    // Detached rather than awaited, so the upload does not hold up the app entry.
    if (auto* crash = Registry::tryFind<CrashReporterService>())
        detach(crash->checkAndUploadCrashEvent());
    if (auto* config = Registry::tryFind<ConfigService>())
        co_await config->enterApp();
    // The controller may be destroyed while enterApp() is awaited, so no member may be read before
    // this test.
    if (!self)
        co_return;
    if (m_adsHelper) {
        co_await m_adsHelper->scheduleShowActivityAdsOnEnter();
        if (!self)
            co_return;
    }
    // The focus hooks are set only after the pop-up run has ended, so a page change while an ad is
    // up triggers no focus request from here.
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        fullscreen->setFocusRestoreCallback([this] { requestFocusForCurrentPlayer(); });
    connect(this, &RootController::currentIndexChanged, this,
            [this] { requestFocusForCurrentPlayer(m_currentIndex); });
    // Waits for the next turn of the event loop. With this as context object, the call is dropped
    // if the controller goes first.
    QTimer::singleShot(0, this, [this] { requestFocusForCurrentPlayer(); });
}

// ---- selection ---------------------------------------------------------------------------------

void RootController::_setCurrent(RootPageIndex::Value page) {
    if (m_currentIndex == page)
        return;
    m_currentIndex = page;
    // Inside select() this comes before enterPage(), so a directly connected slot sees the new
    // index while the page has not yet received its arguments.
    Q_EMIT currentIndexChanged();
}

void RootController::_reset(RootPageIndex::Value index) {
    if (ContentPage* controller = page(index))
        controller->leavePage();
}

void RootController::_runInit(RootPageIndex::Value index, const QVariant& args) {
    if (ContentPage* controller = page(index))
        controller->enterPage(args);
}

// Works from m_previous, the last page selected, and must run before the new page is entered.
// Going from search to rank resets search; going on from rank to category resets rank. Selecting
// the same page again resets nothing.
void RootController::_resetOnLeave(RootPageIndex::Value target) {
    if (target == m_previous)
        return;
    switch (m_previous) {
    case RootPageIndex::videoPlayer:
    case RootPageIndex::shortPlayer:
        // A player that floats in picture-in-picture keeps playing.
        if (!m_pipMode)
            _reset(m_previous);
        break;
    case RootPageIndex::shortVodOverview:
    case RootPageIndex::rank:
    case RootPageIndex::search:
        _reset(m_previous);
        break;
    // The remaining pages get no leavePage() and keep what they hold.
    default:
        break;
    }
    m_previous = target;
}

void RootController::_recordVisit(RootPageIndex::Value page, const QVariant& args) {
    // Back and forward have already moved the position; recording here could cut off the forward
    // history they walk through.
    if (m_navigating)
        return;
    // Pages are compared, not arguments. Selecting the page already at the position adds no visit,
    // and its record keeps the arguments it was made with.
    if (!m_visits.isEmpty() && m_position >= 0 && m_visits.at(m_position).pageIndex == page)
        return;
    // A new visit drops the forward history.
    m_visits.resize(m_position + 1);
    m_visits.append(HistoryItem{page, args});
    // With three visits and position 0, the list is cut to one, the new visit makes it two and the
    // position becomes 1. From an emptied history (position -1) the new visit lands at 0.
    m_position = static_cast<int>(m_visits.size()) - 1;
    Q_EMIT historyChanged();
}

void RootController::select(RootPageIndex::Value page, const QVariant& args) {
    if (page == RootPageIndex::about && m_currentIndex == RootPageIndex::about)
        return;
    // Has to be read before _recordVisit() moves the position. It is also true for back and
    // forward, where the position already points at the target, so those do not call
    // enteredFromElsewhere().
    const bool wasVideoVisit =
        m_position >= 0 && m_position < m_visits.size() && m_visits.at(m_position).pageIndex == page;
    _resetOnLeave(page);
    _setCurrent(page);
    switch (page) {
    case RootPageIndex::videoPlayer:
    case RootPageIndex::shortPlayer:
        _runInit(page, _withBrowsingChannel(args));
        if (ContentPage* controller = this->page(page); controller && !wasVideoVisit)
            controller->enteredFromElsewhere();
        break;
    case RootPageIndex::oneGame:
        // Without a web code the page is shown with whatever it held before, not entered anew.
        if (args.isValid() && !args.isNull())
            _runInit(page, args);
        break;
    case RootPageIndex::shortVodOverview:
    case RootPageIndex::game:
    case RootPageIndex::account:
    case RootPageIndex::invite:
    case RootPageIndex::search:
    case RootPageIndex::rank:
    // Discover: a page that holds nothing fetches again.
    case RootPageIndex::discover:
        _runInit(page, args);
        break;
    case RootPageIndex::category:
    case RootPageIndex::about:
        break;
    }
    // Stores the caller's arguments, without the channel filled in for players. Reopening the
    // visit therefore takes the channel browsed at that moment.
    _recordVisit(page, args);
}

void RootController::selectDiscover() { select(RootPageIndex::discover, {}); }
void RootController::selectCategory() { select(RootPageIndex::category, {}); }
void RootController::selectVideoPlayer(const QVariant& args) { select(RootPageIndex::videoPlayer, args); }

void RootController::selectVideoPlayer(const PlayRequest& request) { select(RootPageIndex::videoPlayer, request.toArgs()); }

// A title opened in a player goes with the channel being browsed, unless its caller named one.
QVariant RootController::_withBrowsingChannel(const QVariant& args) const {
    // Arguments that are not a map, such as the empty ones of a plain selectVideoPlayer(), pass
    // through unchanged.
    if (args.typeId() != QMetaType::QVariantMap)
        return args;
    QVariantMap map = args.toMap();
    // A missing channel and an empty one are treated alike.
    if (map.value(QStringLiteral("channel")).toString().isEmpty())
        map.insert(QStringLiteral("channel"), m_browsingChannel);
    return map;
}

void RootController::setBrowsingChannel(const std::optional<Channel>& channel) {
    m_browsingChannel = channel ? channel->name.value_or(QString()) : QString();
}
void RootController::selectShortPlayer(const QVariant& args) { select(RootPageIndex::shortPlayer, args); }
void RootController::selectShortVodOverview(const QVariant& channel) {
    select(RootPageIndex::shortVodOverview, channel);
}
void RootController::selectOneGame(const QVariant& webCode) { select(RootPageIndex::oneGame, webCode); }
void RootController::selectGame(const QVariant& channel) { select(RootPageIndex::game, channel); }
void RootController::selectAccount(const QVariant& args) { select(RootPageIndex::account, args); }
void RootController::selectInvite(const QVariant& args) { select(RootPageIndex::invite, args); }
void RootController::selectSearch(const QVariant& keyword) { select(RootPageIndex::search, keyword); }
void RootController::selectAbout() { select(RootPageIndex::about, {}); }
void RootController::selectRank(const QVariant& cateId) { select(RootPageIndex::rank, cateId); }

// ---- history -----------------------------------------------------------------------------------

bool RootController::isWebGameRecord(const QVariant& args) { return args.metaType() == QMetaType::fromType<WebCode>(); }
bool RootController::isGameChannelRecord(const QVariant& args) {
    return args.metaType() == QMetaType::fromType<Channel>() && args.value<Channel>().isGame();
}

void RootController::_reopen(const HistoryItem& item) {
    // Must be set around select() and cleared afterwards, or later selections would no longer be
    // recorded.
    m_navigating = true;
    switch (item.pageIndex) {
    case RootPageIndex::oneGame:
        // A record that is not a web code is replaced by an empty argument, with which select()
        // shows the page but does not enter it.
        select(item.pageIndex, isWebGameRecord(item.args) ? item.args : QVariant());
        break;
    case RootPageIndex::game:
        if (isGameChannelRecord(item.args))
            select(item.pageIndex, item.args);
        else
            select(item.pageIndex, {});
        break;
    default:
        select(item.pageIndex, item.args);
        break;
    }
    m_navigating = false;
    // _recordVisit() returned early and sent no signal, so the moved position is announced here
    // for canPrevious and canNext.
    Q_EMIT historyChanged();
}

void RootController::onPrevious() {
    if (!canPrevious())
        return;
    // Moved before the page is reopened, because select() compares the target with the visit at
    // the position.
    --m_position;
    _reopen(m_visits.at(m_position));
}

void RootController::onNext() {
    if (!canNext())
        return;
    ++m_position;
    _reopen(m_visits.at(m_position));
}

void RootController::clearAccountHistory() {
    // Runs from the end so that a removal does not shift the indexes still to be looked at.
    for (int i = static_cast<int>(m_visits.size()) - 1; i >= 0; --i) {
        if (m_visits.at(i).pageIndex != RootPageIndex::account)
            continue;
        m_visits.removeAt(i);
        // Keeps the position on the same visit. For discover, account, search at position 2,
        // removing index 1 makes the position 1, which is still search.
        if (i < m_position)
            --m_position;
    }
    // If the visit at the position was itself removed, the position now names the one after it, or
    // is pulled back to the new last one. An empty history gets -1, which disables both
    // directions.
    if (m_visits.isEmpty())
        m_position = -1;
    else if (m_position >= m_visits.size())
        m_position = static_cast<int>(m_visits.size()) - 1;
    Q_EMIT historyChanged();
}

// ---- picture-in-picture ------------------------------------------------------------------------

void RootController::startPictureInPicture(int source) {
    try {
        // Any source other than shortPlayer is taken as the video player.
        const auto page = source == PipSource::shortPlayer ? RootPageIndex::shortPlayer : RootPageIndex::videoPlayer;
        const ContentPage* player = this->page(page);
        if (!player || !player->isPlayingVideo()) {
            Loading::toast(tr("请先播放视频"));
            return;
        }
        m_pipSource = source;
        m_pipMode = true;
        Q_EMIT pipChanged();
        // Each start puts the window back at this offset, wherever it was dragged before.
        updatePipPosition({20, 20});
    } catch (const std::exception& e) {
        qCWarning(lcRoot) << "picture-in-picture failed:" << e.what();
        Loading::toast(tr("开启画中画失败"));
    }
}

void RootController::closePictureInPicture() {
    // Kept aside because the state is cleared before pipChanged goes out, so its receivers already
    // see the mode as off.
    const int source = m_pipSource;
    m_pipMode = false;
    m_pipSource = PipSource::none;
    Q_EMIT pipChanged();
    // Makes up for the reset that _resetOnLeave() skipped while the player floated. A player whose
    // own page is showing is not reset.
    if (source == PipSource::videoPlayer && m_currentIndex != RootPageIndex::videoPlayer)
        _reset(RootPageIndex::videoPlayer);
    else if (source == PipSource::shortPlayer && m_currentIndex != RootPageIndex::shortPlayer)
        _reset(RootPageIndex::shortPlayer);
}

void RootController::restoreFromPictureInPicture() {
    if (!m_pipMode)
        return;
    const int source = m_pipSource;
    // Has to be off before the selection below. Otherwise, when one player's page is left to
    // restore the other, _resetOnLeave() would spare the page being left.
    m_pipMode = false;
    m_pipSource = PipSource::none;
    Q_EMIT pipChanged();
    if (source == PipSource::videoPlayer && m_currentIndex != RootPageIndex::videoPlayer)
        selectVideoPlayer();
    else if (source == PipSource::shortPlayer && m_currentIndex != RootPageIndex::shortPlayer)
        selectShortPlayer();
}

void RootController::dismissPictureInPicture() {
    // Only clears the state: unlike closePictureInPicture() it resets no player, and unlike
    // restoreFromPictureInPicture() it selects no page.
    if (!m_pipMode)
        return;
    m_pipMode = false;
    m_pipSource = PipSource::none;
    Q_EMIT pipChanged();
}

void RootController::updatePipPosition(QPointF offset) {
    if (m_pipPosition == offset)
        return;
    m_pipPosition = offset;
    Q_EMIT pipPositionChanged();
}

// ---- focus -------------------------------------------------------------------------------------

void RootController::requestFocusForCurrentPlayer(int page) {
    const auto target = static_cast<RootPageIndex::Value>(page < 0 ? m_currentIndex : page);
    try {
        // The other pages give up their focus first, even if the check below then finds the keys
        // held elsewhere and gives focus to none.
        for (auto player : {RootPageIndex::videoPlayer, RootPageIndex::shortPlayer, RootPageIndex::shortVodOverview}) {
            if (ContentPage* controller = this->page(player); controller && player != target)
                controller->unfocusPlayerControls();
        }
        for (auto player : {RootPageIndex::videoPlayer, RootPageIndex::shortPlayer}) {
            if (const ContentPage* controller = this->page(player); controller && controller->keysHeldElsewhere())
                return;
        }
        if (ContentPage* controller = this->page(target))
            controller->focusPlayerControls();
    } catch (const std::exception& e) {
        qCDebug(lcRoot) << "focus request failed:" << e.what();
    }
}

} // namespace vesnor
