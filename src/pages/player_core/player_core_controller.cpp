/*
 * Connects a PlayerCore to the QML player views. Calls from the views are forwarded to the core's
 * playback, skip points and ads, while changes in TitleState come back as signals and row models.
 * Where a change affects a row model, the rows are rebuilt before the signal is re-emitted, so a
 * view reacting to it already reads fresh rows. Work that returns a task is started through detach
 * when a view asks for it, and is awaited only in init and reset. RootController and
 * FullscreenService are looked up in Registry at each use and may be absent.
 */
#include "pages/player_core/player_core_controller.h"

#include "core/detach.h"
#include "core/registry.h"
#include "player/player_entry_ads.h"
#include "pages/root/open_dialogs.h"
#include "pages/root/root_controller.h"
#include "player/playback_controller.h"
#include "player/skip_points.h"
#include "player/title_source.h"
#include "player/title_state.h"
#include "services/ad_config_service.h"
#include "services/fullscreen_service.h"
#include "utils/ad_alert.h"
#include "utils/parse_utils.h"

#include <QTimer>

namespace vesnor {

namespace {
// A missing text and an empty one look the same to the views, so their bindings need no check for
// undefined.
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
// Keeps a missing text apart from an empty one: an invalid QVariant arrives in QML as undefined,
// not as "".
QVariant orNull(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
} // namespace

// PlayerActions takes references into the core, so m_core must be initialised first. Members are
// initialised in the order the class declares them, whatever the order written here, so m_core has
// to stay declared ahead of m_actions. Both are children of this object, which deletes them with
// itself.
PlayerCoreController::PlayerCoreController(std::unique_ptr<TitleSource> source, const PlayerServices& services,
                                           QObject* parent)
    : QObject(parent), m_core(new PlayerCore(std::move(source), services, this)),
      m_actions(new PlayerActions(m_core->title(), m_core->playback(), services.favourites, this)) {
    TitleState* state = &m_core->title();
    connect(state, &TitleState::requestChanged, this, &PlayerCoreController::titleChanged);
    connect(state, &TitleState::loadingChanged, this, &PlayerCoreController::loadingChanged);
    connect(state, &TitleState::videoInfoChanged, this, [this] {
        _updateRecommends();
        Q_EMIT videoInfoChanged();
    });
    connect(state, &TitleState::videoCommentChanged, this, [this] {
        _updateComments();
        Q_EMIT videoCommentChanged();
    });
    connect(state, &TitleState::playListChanged, this, [this] {
        _updateEpisodes();
        Q_EMIT playListChanged();
    });
    // Each episode row carries its own current flag, so moving to another episode rebuilds the
    // rows just as a new playlist does.
    connect(state, &TitleState::currentPlayUrlIdChanged, this, [this] {
        _updateEpisodes();
        Q_EMIT currentPlayUrlIdChanged();
    });
    connect(state, &TitleState::resolutionsChanged, this, [this] {
        _updateResolutions();
        Q_EMIT resolutionsChanged();
    });
    // The current flag is part of the resolution rows as well, so a switch has to rebuild them
    // even though the list itself is unchanged.
    connect(state, &TitleState::currentResolutionChanged, this, [this] {
        _updateResolutions();
        Q_EMIT currentResolutionChanged();
    });
    connect(state, &TitleState::currentPlayRateChanged, this, [this] {
        _updateRates();
        Q_EMIT currentPlayRateChanged();
    });
    connect(state, &TitleState::draggingChanged, this, &PlayerCoreController::isDraggingChanged);
    connect(&m_core->skipPoints(), &SkipPoints::isSettingCustomSkipTagChanged, this,
            &PlayerCoreController::isSettingCustomSkipTagChanged);
    PlaybackController* playback = &m_core->playback();
    // Choosing an episode closes the episode mask, and the menu choice below likewise stops
    // forcing the controls to stay visible. Both go through the setters, so the views are told
    // only when the value really changes.
    connect(playback, &PlaybackController::episodeChosen, this, [this] { setShowEpisodeMask(false); });
    connect(playback, &PlaybackController::menuChoiceMade, this, [this] { setForceDisplayControl(false); });
    connect(playback, &PlaybackController::scrollToTopRequested, this, &PlayerCoreController::scrollToTopRequested);
    AdPlayerCore* ads = &m_core->ads();
    connect(ads, &AdPlayerCore::adStateChanged, this, &PlayerCoreController::adStateChanged);
    connect(ads, &AdPlayerCore::adPagePushedChanged, this, &PlayerCoreController::adPagePushedChanged);
    AdPlayerView view;
    // Compares the fullscreen view with this controller, so another player being in fullscreen
    // does not count as this one. Without a FullscreenService the answer is false.
    view.videoFullscreen = [this] {
        auto* fullscreen = Registry::tryFind<FullscreenService>();
        return fullscreen && fullscreen->videoView() == this;
    };
    view.exitVideoFullscreen = [this] {
        if (auto* fullscreen = Registry::tryFind<FullscreenService>())
            fullscreen->exitVideoFullscreen(this);
    };
    // After the ad page has gone from the screen: the next turn of the event loop.
    view.restoreFocus = [this] { QTimer::singleShot(0, this, &PlayerCoreController::returnFocusFromAd); };
    ads->setView(std::move(view));
    // PlayerEntryAds knows nothing of pages or dialogs itself; these hooks let it ask for the
    // state at the moment it needs it. A click on one of its ads goes to the core's ad layer as a
    // popup ad.
    PlayerEntryAds::Hooks entry;
    entry.pageShown = [this] { return isPageShown(); };
    entry.dialogOpen = [] { return isAnyDialogOpen(); };
    entry.clicked = [this](const PlayAd& ad) { m_core->ads().onPlayAdClick(ad, PlayAdType::popup); };
    m_entryAds = new PlayerEntryAds(services.ads, Registry::tryFind<AdAlert>(), std::move(entry), {}, this);
    // Fills these rows once, before any signal has come. The rates matter most: they come from the
    // fixed kPlayRates list, so without this call the rate menu would stay empty until the rate
    // first changed.
    _updateEpisodes();
    _updateResolutions();
    _updateRates();
}

PlayerCoreController::~PlayerCoreController() = default;

TitleState& PlayerCoreController::title() const { return m_core->title(); }

// ---- lifecycle ---------------------------------------------------------------------------------

void PlayerCoreController::onInit() { startTokenListening(this); }

// Token listening stops first, because onTokenChanged starts a task on m_entryAds and must not do
// so once that has been closed.
void PlayerCoreController::onClose() {
    stopTokenListening();
    m_entryAds->close();
    m_core->close();
}

void PlayerCoreController::onTokenChanged() { scheduleShowPlayAdsOnEnter(); }

void PlayerCoreController::scheduleShowPlayAdsOnEnter() { detach(m_entryAds->scheduleShowPlayAdsOnEnter()); }

// The request is taken by value, so it lives in the coroutine's frame and survives suspension.
// Without a request nothing is touched, and whatever is open stays as it is.
QCoro::Task<> PlayerCoreController::init(std::optional<PlayRequest> request) {
    if (!request)
        co_return;
    // The small window is dismissed before the new title opens, since reset leaves playback alone
    // for as long as picture-in-picture mode is on.
    if (auto* root = Registry::tryFind<RootController>())
        root->dismissPictureInPicture();
    co_await m_core->playback().open(std::move(*request));
}

// With no RootController registered, picture-in-picture counts as off and playback is reset.
QCoro::Task<> PlayerCoreController::reset() {
    // The small window keeps playing the title while the viewer browses.
    if (auto* root = Registry::tryFind<RootController>(); root && root->pipMode())
        co_return;
    co_await m_core->playback().reset();
}

// ---- actions -----------------------------------------------------------------------------------

void PlayerCoreController::playNext() { m_core->playback().playNext(); }
void PlayerCoreController::playPrevious() { m_core->playback().playPrevious(); }
void PlayerCoreController::switchEpisodeAt(int index) { m_core->playback().switchEpisodeAt(index); }
void PlayerCoreController::changeResolutionTo(qint64 id) { detach(m_core->playback().changeResolution(id)); }
void PlayerCoreController::changeRateTo(const QString& rate) { detach(m_core->playback().changeRate(rate)); }
void PlayerCoreController::forward(double step) { m_core->playback().forward(step); }
void PlayerCoreController::backward(double step) { m_core->playback().backward(step); }
void PlayerCoreController::skipOpening() { m_core->skipPoints().skipOpening(); }
void PlayerCoreController::skipEnding() { m_core->skipPoints().skipEnding(); }
void PlayerCoreController::playOrPause() { m_core->playOrPause(); }

// Does nothing when no ad is current, so a click that arrives just after an ad has ended is
// harmless. The ad's type is passed along with it, unlike the entry ads, which are always reported
// as popup.
void PlayerCoreController::adClicked() {
    AdPlayerCore& ads = m_core->ads();
    if (const auto& ad = ads.currentAd())
        ads.onPlayAdClick(*ad, ads.currentAdType());
}
void PlayerCoreController::adFree() { m_core->ads().adFree(); }

// Runs one turn of the event loop after it was asked for, and the viewer may have changed page by
// then, so the page is checked again before focus is taken.
void PlayerCoreController::returnFocusFromAd() {
    if (isPageShown())
        requestVideoControlsFocus();
}

// A pipSource() of 0 stands for the video player page and any other value for the short player
// page. The result is false when no RootController is registered.
bool PlayerCoreController::isPageShown() const {
    const auto* root = Registry::tryFind<RootController>();
    const int page = pipSource() == 0 ? RootPageIndex::videoPlayer : RootPageIndex::shortPlayer;
    return root && root->currentIndex() == page;
}
void PlayerCoreController::adFinished() { m_core->ads().stopAd(); }

bool PlayerCoreController::adIsVideo() const {
    const auto& ad = m_core->ads().currentAd();
    return ad && ad->adMediaType == AdMediaType::video;
}

// Gives "" unless the current ad is an image with an address that parseHttpUrl accepts, so the
// view can bind to it at any time and never receives a rejected address.
QString PlayerCoreController::adPicture() const {
    const auto& ad = m_core->ads().currentAd();
    if (!ad || ad->adMediaType != AdMediaType::image || !ad->adUrl)
        return {};
    return ParseUtils::parseHttpUrl(*ad->adUrl).value_or(QString());
}

// Clamped while still 64-bit, so a huge value cannot wrap when narrowed to int: 7200 becomes 3600
// and -5 becomes 0. Without an ad the count is 0.
int PlayerCoreController::adCountDown() const {
    const auto& ad = m_core->ads().currentAd();
    return ad ? int(std::clamp<qint64>(ad->countDownTime, 0, 3600)) : 0;
}

// Null for image ads and when there is no ad, so callers have to check it before use.
VideoEngine* PlayerCoreController::adEngine() const {
    return adIsVideo() ? m_core->ads().adVideoController() : nullptr;
}

// The position is read before the task begins, so the point saved is where the video stood at the
// press, even if playback moves on while the task runs.
void PlayerCoreController::setCustomSkipOpeningHere() {
    detach(m_core->skipPoints().customSkipOpeningSetting(player()->position()));
}

void PlayerCoreController::setCustomSkipEndingHere() {
    detach(m_core->skipPoints().customSkipEndingSetting(player()->position()));
}

void PlayerCoreController::resetCustomSkipPoints() { detach(m_core->skipPoints().customSkipReset()); }

bool PlayerCoreController::hasCustomSkipPoints() const { return m_core->skipPoints().hasCustomSkipPoints(); }

bool PlayerCoreController::episodeAllowsCustomSkipPoints() const {
    return m_core->skipPoints().episodeAllowsCustomSkipPoints();
}

void PlayerCoreController::startPictureInPicture() {
    if (auto* root = Registry::tryFind<RootController>())
        root->startPictureInPicture(pipSource());
}

// The index is a row of the recommendations model, which _updateRecommends fills in the order of
// recommendVod. An index outside the list, or a call before the info has loaded, is ignored.
void PlayerCoreController::openRecommendation(int index) {
    const auto& info = title().videoInfo();
    if (!info || index < 0 || index >= info->recommendVod.size())
        return;
    // A copy, not a reference: info refers to the title's state, and leave() runs before these
    // fields are read.
    const RecommendVod vod = info->recommendVod.at(index);
    m_core->playback().leave();
    PlayRequest request;
    request.vodId = orEmpty(vod.vodId);
    request.name = orEmpty(vod.vodName);
    request.entrance = QStringLiteral("猜你喜欢");
    // The title is opened by way of the root page, which receives the request as arguments, rather
    // than by calling init here.
    if (auto* root = Registry::tryFind<RootController>())
        root->selectVideoPlayer(request.toArgs());
}

// ---- keyboard focus ----------------------------------------------------------------------------

void PlayerCoreController::setPageFocusScope(QQuickItem* item) {
    // Setting the same item again stays silent, so focusTargetsChanged means that a target really
    // changed.
    if (m_pageFocusScope == item)
        return;
    m_pageFocusScope = item;
    Q_EMIT focusTargetsChanged();
}

void PlayerCoreController::setFullscreenFocusNode(QQuickItem* item) {
    if (m_fullscreenFocusNode == item)
        return;
    m_fullscreenFocusNode = item;
    Q_EMIT focusTargetsChanged();
}

void PlayerCoreController::requestVideoControlsFocus() {
    // The fullscreen node wins while one is set; otherwise focus goes to the page's scope. The
    // views therefore have to set the node back to null on leaving fullscreen, or the page would
    // not get the focus.
    QQuickItem* target = m_fullscreenFocusNode ? m_fullscreenFocusNode.data() : m_pageFocusScope.data();
    if (target)
        target->forceActiveFocus(Qt::OtherFocusReason);
}

void PlayerCoreController::releaseFocus() {
    // Picks the target by the same rule as requestVideoControlsFocus, so the two act on the same
    // item as long as the targets have not changed in between.
    QQuickItem* target = m_fullscreenFocusNode ? m_fullscreenFocusNode.data() : m_pageFocusScope.data();
    // hasFocus() reports focus within the item's enclosing focus scope, which may be true without
    // active focus, so a target waiting for focus gives it up too.
    if (target && target->hasFocus())
        target->setFocus(false, Qt::OtherFocusReason);
}

// ---- state -------------------------------------------------------------------------------------

VideoEngine* PlayerCoreController::player() const { return m_core->engine(); }
QString PlayerCoreController::vodId() const { return title().vodId(); }
bool PlayerCoreController::loading() const { return title().loading(); }
qint64 PlayerCoreController::currentPlayUrlId() const { return title().currentPlayUrlId(); }
int PlayerCoreController::currentEpisodeIndex() const { return title().currentEpisodeIndex(); }
QString PlayerCoreController::currentEpisodeName() const { return title().currentEpisodeName(); }
bool PlayerCoreController::isLastEpisode() const { return title().isLastEpisode(); }
QString PlayerCoreController::currentPlayRate() const { return title().currentPlayRate(); }
double PlayerCoreController::currentPlayOpening() const { return title().serverOpening(); }
double PlayerCoreController::currentPlayEnding() const { return title().serverEnding(); }
bool PlayerCoreController::isSettingCustomSkipTag() const { return m_core->skipPoints().isSettingCustomSkipTag(); }
bool PlayerCoreController::isDragging() const { return title().dragging(); }
void PlayerCoreController::setDragging(bool value) { title().setDragging(value); }

QString PlayerCoreController::rateIcon() const {
    // The keys are compared as text, so the rate must be spelled exactly like this: "1.5" finds
    // its icon, while "1.50" falls back to the one for "1.0". A rate added to kPlayRates needs an
    // entry here, or it shows the 1.0 icon.
    static const QHash<QString, QString> icons{
        {QStringLiteral("0.5"), QStringLiteral("qrc:/assets/images/icon_speed_0_5_n.png")},
        {QStringLiteral("0.75"), QStringLiteral("qrc:/assets/images/icon_speed_0_75_n.png")},
        {QStringLiteral("1.0"), QStringLiteral("qrc:/assets/images/icon_speed_1_0_n.png")},
        {QStringLiteral("1.5"), QStringLiteral("qrc:/assets/images/icon_speed_1_5_n.png")},
        {QStringLiteral("2.0"), QStringLiteral("qrc:/assets/images/icon_speed_2_0_n.png")},
        {QStringLiteral("3.0"), QStringLiteral("qrc:/assets/images/icon_speed_3_0_n.png")}};
    return icons.value(currentPlayRate(), icons.value(QStringLiteral("1.0")));
}

void PlayerCoreController::setShowEpisodeMask(bool value) {
    // The guard keeps a view that writes back the value it was just told from setting off another
    // round of signals. The next two setters do the same.
    if (m_showEpisodeMask == value)
        return;
    m_showEpisodeMask = value;
    Q_EMIT showEpisodeMaskChanged();
}

void PlayerCoreController::setMouseOnEpisodeMask(bool value) {
    if (m_mouseOnEpisodeMask == value)
        return;
    m_mouseOnEpisodeMask = value;
    Q_EMIT mouseOnEpisodeMaskChanged();
}

void PlayerCoreController::setForceDisplayControl(bool value) {
    if (m_forceDisplayControl == value)
        return;
    m_forceDisplayControl = value;
    Q_EMIT forceDisplayControlChanged();
}

// ---- QML views ---------------------------------------------------------------------------------

QVariantMap PlayerCoreController::videoInfoMap() const {
    // Without a title's info the map is empty, so every key reads as undefined in QML.
    const auto& videoInfo = title().videoInfo();
    if (!videoInfo || !videoInfo->vodInfo)
        return {};
    const VodInfo& info = *videoInfo->vodInfo;
    // QML finds these values by key at run time, so a key renamed here, odd spelling included,
    // breaks its bindings without a build error. A missing vodId or uploader stays undefined,
    // while the other missing texts become "" and a missing vip becomes 0.
    return {{QStringLiteral("vodId"), orNull(info.vodId)},
            {QStringLiteral("vodName"), orEmpty(info.vodName)},
            {QStringLiteral("vodTitle"), orEmpty(info.vodTitle)},
            {QStringLiteral("vodScroe"), orEmpty(info.vodScroe)},
            {QStringLiteral("vodAddtime"), orEmpty(info.vodAddtime)},
            {QStringLiteral("vodArea"), orEmpty(info.vodArea)},
            {QStringLiteral("vodActor"), orEmpty(info.vodActor)},
            {QStringLiteral("vodDirector"), orEmpty(info.vodDirector)},
            {QStringLiteral("vodUseContent"), orEmpty(info.vodUseContent)},
            {QStringLiteral("pic"), orEmpty(info.pic)},
            {QStringLiteral("videoTag"), QStringList(info.videoTag)},
            {QStringLiteral("isMovie"), info.isMovie()},
            {QStringLiteral("uploader"),
             info.uploader ? QVariant(QVariantMap{{QStringLiteral("username"), orEmpty(info.uploader->username)},
                                                  {QStringLiteral("pic"), orEmpty(info.uploader->pic)},
                                                  {QStringLiteral("vip"), info.uploader->vip.value_or(0)}})
                           : QVariant()}};
}

// Keeps one row for each entry in the same order, because openRecommendation uses the row number
// as an index into recommendVod; filtering or sorting here would open the wrong title. Without
// info the model is emptied.
void PlayerCoreController::_updateRecommends() {
    QList<RecommendRow> rows;
    if (const auto& info = title().videoInfo()) {
        rows.reserve(info->recommendVod.size());
        for (const RecommendVod& vod : info->recommendVod)
            rows.append({orEmpty(vod.vodId), orEmpty(vod.vodName), orEmpty(vod.vodPic), orEmpty(vod.vodScroe),
                         orEmpty(vod.vodContinu), orEmpty(vod.vodType)});
    }
    m_recommends.setRows(rows);
}

void PlayerCoreController::_updateComments() {
    QList<CommentRow> rows;
    const QList<VideoCommentList>& comments = title().videoComment().list;
    rows.reserve(comments.size());
    // A comment without a like count shows "0", and one without a user gets an empty name and
    // picture.
    for (const VideoCommentList& comment : comments)
        rows.append({orEmpty(comment.id), orEmpty(comment.content), comment.like.value_or(QStringLiteral("0")),
                     orEmpty(comment.addDate), comment.appUser ? comment.appUser->formatUserName() : QString(),
                     comment.appUser ? orEmpty(comment.appUser->pic) : QString()});
    m_comments.setRows(rows);
}

// Taken from the total field rather than from the rows, so it can differ from the number of
// comments in the model.
int PlayerCoreController::commentTotal() const { return int(title().videoComment().total); }

// Builds one row for each playlist entry, in playlist order, and marks the one whose id equals the
// title's current id.
void PlayerCoreController::_updateEpisodes() {
    QList<EpisodeRow> rows;
    const QList<VideoPlayUrls> list = title().playList();
    const qint64 current = title().currentPlayUrlId();
    rows.reserve(list.size());
    for (const VideoPlayUrls& entry : list) {
        const qint64 id = entry.vurlId.value_or(0);
        rows.append({id, orEmpty(entry.name), id == current});
    }
    m_episodes.setRows(rows);
}

void PlayerCoreController::_updateResolutions() {
    QList<ResolutionRow> rows;
    const auto& current = title().currentResolution();
    // Rows without an id are given 0, and currentId is also 0 when nothing is current, so this
    // flag is what keeps such rows unmarked. The comparison below uses the optional id, which
    // never matches when absent: with current id 3 and resources 2, 3 and one without an id, only
    // the second is marked.
    const bool hasCurrent = current && current->id.has_value();
    const qint64 currentId = hasCurrent ? *current->id : 0;
    for (const VideoPlayUrlResource& resource : title().resolutions())
        rows.append({resource.id.value_or(0), orEmpty(resource.resolution), orEmpty(resource.name),
                     hasCurrent && resource.id == currentId});
    m_resolutions.setRows(rows);
}

void PlayerCoreController::_updateRates() {
    QList<RateRow> rows;
    rows.reserve(kPlayRates.size());
    // The rate serves as the row's value and, with an x added, as its label: "1.5" is shown as
    // "1.5x". The current one is found by comparing text, so the title's rate must be spelled as
    // in kPlayRates.
    for (const QString& rate : kPlayRates)
        rows.append({rate, rate + QLatin1Char('x'), rate == title().currentPlayRate()});
    m_rates.setRows(rows);
}

// Gives "" both when no resolution is current and when the current one has no name.
QString PlayerCoreController::currentResolutionName() const {
    const auto& resolution = title().currentResolution();
    return resolution ? orEmpty(resolution->name) : QString();
}

} // namespace vesnor
