#include "pages/player_core/player_core_controller.h"

#include "core/detach.h"
#include "core/registry.h"
#include "pages/root/root_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "services/custom_video_config_service.h"
#include "services/history_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/user_config_store.h"
#include "services/config_service.h"
#include "services/sensor_event_service.h"
#include "utils/loading.h"

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcPlayer, "vesnor.player")

const QString kViewMovie = QStringLiteral("ViewMovieSvr");
const QString kBufferMovie = QStringLiteral("BufferMovieSvr");
const QString kViewMovieFailed = QStringLiteral("ViewMovieFailSvr");

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
QVariant orNull(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

SensorEventService* events() { return Registry::tryFind<SensorEventService>(); }
} // namespace

PlayerCoreController::PlayerCoreController(QObject* parent)
    : QObject(parent),
      m_ads(AdPlayerCore::CoreHooks{[this] { seekToHistoryPosition(); }, [this] {
                                        if (m_player)
                                            m_player->playOrPause();
                                    }}) {
    m_player = new VideoEngine(this);
    m_completionTimer.setSingleShot(true);
    m_completionTimer.setInterval(kCompletionDebounceMs);
    connect(&m_completionTimer, &QTimer::timeout, this, [this] { detach(_handleCompletion()); });
}

PlayerCoreController::~PlayerCoreController() = default;

// ---- lifecycle ---------------------------------------------------------------------------------

void PlayerCoreController::onInit() {
    startTokenListening(this);
    initPlayer();
    m_ads.initAdPlayer();
}

void PlayerCoreController::initPlayer() {
    connect(m_player, &VideoEngine::positionChanged, this, &PlayerCoreController::_onPosition);
    connect(m_player, &VideoEngine::rateChanged, this, [this](double rate) { _setCurrentPlayRate(rateText(rate)); });
    connect(m_player, &VideoEngine::durationChanged, this, &PlayerCoreController::_onDuration);
    connect(m_player, &VideoEngine::bufferingChanged, this, &PlayerCoreController::_onBuffering);
    connect(m_player, &VideoEngine::playingChanged, this, &PlayerCoreController::_onPlaying);
    connect(m_player, &VideoEngine::completedChanged, this, [this](bool completed) {
        if (completed)
            onVideoCompleted();
    });
    connect(m_player, &VideoEngine::errorOccurred, this, &PlayerCoreController::trackViewMovieFailed);
}

void PlayerCoreController::onClose() {
    m_closed = true;
    m_completionTimer.stop();
    if (auto* service = events()) {
        service->trackTimerStop(kViewMovie);
        service->trackTimerStop(kBufferMovie);
    }
    m_ads.disposeAdPlayer();
    stopTokenListening();
    m_player->dispose();
}

// ---- keyboard focus ----------------------------------------------------------------------------

void PlayerCoreController::setPageFocusScope(QQuickItem* item) {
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
    QQuickItem* target = m_fullscreenFocusNode ? m_fullscreenFocusNode.data() : m_pageFocusScope.data();
    if (target)
        target->forceActiveFocus(Qt::OtherFocusReason);
}

void PlayerCoreController::releaseFocus() {
    QQuickItem* target = m_fullscreenFocusNode ? m_fullscreenFocusNode.data() : m_pageFocusScope.data();
    if (target && target->hasFocus())
        target->setFocus(false, Qt::OtherFocusReason);
}

void PlayerCoreController::onTokenChanged() { detach(m_ads.scheduleShowPlayAdsOnEnter()); }

QCoro::Task<> PlayerCoreController::init(QVariant args) {
    if (!args.isValid() || args.isNull())
        co_return;
    const QVariantMap map = args.toMap();
    m_vodId = map.value(QStringLiteral("id")).toString();
    const QVariant history = map.value(QStringLiteral("history"));
    m_history = history.canConvert<History>() ? std::optional<History>(history.value<History>()) : std::nullopt;
    m_entrance = map.value(QStringLiteral("entrance")).toString();
    const QPointer<PlayerCoreController> self(this);
    Q_EMIT titleChanged();
    setLoading(true);
    if (auto* root = Registry::tryFind<RootController>())
        root->dismissPictureInPicture();
    _resetPlayerData();
    // The three start together; awaiting each in turn waits for all of them.
    auto info = fetchVideoInfo();
    auto comment = fetchComment();
    auto list = fetchPlayList();
    co_await std::move(info);
    co_await std::move(comment);
    co_await std::move(list);
    if (!self || m_closed)
        co_return;
    setLoading(false);
    auto remote = fetchRemoteHistoryUrl();
    const std::optional<VideoPlayUrls> episode = co_await std::move(remote);
    if (!self || m_closed)
        co_return;
    if (episode)
        co_await switchEpisode(*episode);
}

QCoro::Task<> PlayerCoreController::onLeave() {
    detach(trackViewMovie());
    if (m_isSettingCustomSkipTag) {
        m_isSettingCustomSkipTag = false;
        Q_EMIT isSettingCustomSkipTagChanged();
    }
    co_return;
}

QCoro::Task<> PlayerCoreController::reset() {
    // The small window keeps playing the title while the viewer browses.
    if (auto* root = Registry::tryFind<RootController>(); root && root->pipMode())
        co_return;
    try {
        co_await onLeave();
        co_await m_ads.resetAdState();
        setVideoInfo(std::nullopt);
        setVideoComment(VideoComment{});
        clearPlayList();
        setCurrentPlayUrlId(0);
        m_entrance.clear();
        co_await m_player->stop();
    } catch (const std::exception& e) {
        qCDebug(lcPlayer) << "reset:" << e.what();
    }
}

void PlayerCoreController::_resetPlayerData() {
    _setCurrentResolution(std::nullopt);
    _setCurrentPlayRate(QStringLiteral("1.0"));
    m_player->setRate(1);
}

// ---- playback ----------------------------------------------------------------------------------

std::optional<VideoPlayUrls> PlayerCoreController::currentPlayUrl() const {
    const QList<VideoPlayUrls> list = playList();
    for (const VideoPlayUrls& entry : list) {
        if (entry.vurlId.value_or(0) == m_currentPlayUrlId)
            return entry;
    }
    return std::nullopt;
}

int PlayerCoreController::currentEpisodeIndex() const {
    const QList<VideoPlayUrls> list = playList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).vurlId.value_or(0) == m_currentPlayUrlId)
            return i;
    }
    return -1;
}

QString PlayerCoreController::currentEpisodeName() const {
    const auto episode = currentPlayUrl();
    return episode ? orEmpty(episode->name) : QString();
}

QList<VideoPlayUrlResource> PlayerCoreController::resolutions() const {
    const auto episode = currentPlayUrl();
    return episode ? episode->resources : QList<VideoPlayUrlResource>();
}

bool PlayerCoreController::isLastEpisode() const {
    const int count = int(playList().size());
    return count > 0 && currentEpisodeIndex() == count - 1;
}

double PlayerCoreController::currentPlayOpening() const {
    const auto episode = currentPlayUrl();
    if (!episode || !episode->detail || episode->detail->timeSource != 1)
        return 0;
    return double(episode->detail->startAt.count());
}

double PlayerCoreController::currentPlayEnding() const {
    const auto episode = currentPlayUrl();
    if (!episode || !episode->detail || episode->detail->timeSource != 1)
        return 0;
    return double(episode->detail->endAt.count());
}

QCoro::Task<> PlayerCoreController::play() {
    const auto episode = currentPlayUrl();
    if (playList().isEmpty() || !episode)
        co_return;
    m_currentMediaUrl.clear();
    if (episode->resources.isEmpty()) {
        m_currentMediaUrl = orEmpty(episode->url);
        _setCurrentResolution(std::nullopt);
    } else {
        // The resolution the viewer had, by id, or else the last one offered.
        std::optional<VideoPlayUrlResource> chosen;
        if (m_currentResolution) {
            for (const VideoPlayUrlResource& resource : episode->resources) {
                if (resource.id == m_currentResolution->id) {
                    chosen = resource;
                    break;
                }
            }
        }
        if (!chosen)
            chosen = episode->resources.constLast();
        _setCurrentResolution(chosen);
        m_currentMediaUrl = orEmpty(chosen->url);
    }
    Q_EMIT resolutionsChanged();
    if (m_currentMediaUrl.isEmpty()) {
        Loading::error(tr("播放地址获取失败"));
        co_return;
    }
    co_await m_player->open(m_currentMediaUrl, true);
}

QCoro::Task<> PlayerCoreController::switchEpisode(VideoPlayUrls episode) {
    setShowEpisodeMask(false);
    const qint64 id = episode.vurlId.value_or(0);
    if (id == m_currentPlayUrlId)
        co_return;
    detach(onLeave());
    co_await m_ads.resetAdState();
    setCurrentPlayUrlId(id);
    Q_EMIT scrollToTopRequested();
    co_await fetchPlayUrlConfig();
}

void PlayerCoreController::switchEpisodeAt(int index) {
    const QList<VideoPlayUrls> list = playList();
    if (index >= 0 && index < list.size())
        detach(switchEpisode(list.at(index)));
}

QCoro::Task<> PlayerCoreController::_switchAndToast(VideoPlayUrls episode, QString toast) {
    Loading::toast(toast);
    co_await switchEpisode(std::move(episode));
}

void PlayerCoreController::playNext() {
    const QList<VideoPlayUrls> list = playList();
    const int index = currentEpisodeIndex();
    if (index >= 0 && index < list.size() - 1)
        detach(_switchAndToast(list.at(index + 1), tr("播放下一集")));
    else
        Loading::toast(tr("没有下一集"));
}

void PlayerCoreController::playPrevious() {
    const QList<VideoPlayUrls> list = playList();
    const int index = currentEpisodeIndex();
    if (index > 0)
        detach(_switchAndToast(list.at(index - 1), tr("播放上一集")));
    else
        Loading::toast(tr("没有上一集"));
}

QCoro::Task<> PlayerCoreController::changeResolution(std::optional<qint64> id) {
    const auto episode = currentPlayUrl();
    if (!id || !episode)
        co_return;
    for (const VideoPlayUrlResource& resource : episode->resources) {
        if (resource.id == id) {
            if (m_currentResolution && m_currentResolution->id == id)
                co_return;
            _setCurrentResolution(resource);
            setForceDisplayControl(false);
            co_await play();
            co_return;
        }
    }
}

void PlayerCoreController::changeResolutionTo(qint64 id) { detach(changeResolution(id)); }

QCoro::Task<> PlayerCoreController::changeRate(QString rate) {
    setForceDisplayControl(false);
    bool ok = false;
    const double value = rate.toDouble(&ok);
    if (ok && value > 0)
        m_player->setRate(value);
    co_return;
}

void PlayerCoreController::changeRateTo(const QString& rate) { detach(changeRate(rate)); }

void PlayerCoreController::forward(double step) { m_player->seek(m_player->position() + step); }

void PlayerCoreController::backward(double step) { m_player->seek(std::max(0.0, m_player->position() - step)); }

void PlayerCoreController::playOrPause() { m_ads.playOrPause(); }

std::optional<CustomVideoConfig> PlayerCoreController::customConfig() const {
    const auto* store = Registry::tryFind<CustomVideoConfigStore>();
    return store ? store->configFor(m_vodId) : std::nullopt;
}

double PlayerCoreController::customOpening() const {
    const auto config = customConfig();
    return config ? double(config->skipTag.opening.count()) : 0;
}

double PlayerCoreController::customEnding() const {
    const auto config = customConfig();
    return config ? double(config->skipTag.ending.count()) : 0;
}

bool PlayerCoreController::hasCustomSkipPoints() const {
    if (m_isSettingCustomSkipTag)
        return false;
    const auto config = customConfig();
    return config && (config->skipTag.opening.count() != 0 || config->skipTag.ending.count() != 0);
}

bool PlayerCoreController::episodeAllowsCustomSkipPoints() const {
    const auto episode = currentPlayUrl();
    const bool enabled = episode && episode->detail && episode->detail->enableCustomOpeningEnding;
    const bool movie = m_videoInfo && m_videoInfo->vodInfo && m_videoInfo->vodInfo->isMovie();
    return enabled && !movie;
}

void PlayerCoreController::skipOpening() {
    if (m_isDragging || m_player->duration() == 0 || m_currentPlayUrlId == 0 || !currentPlayUrl())
        return;
    double target = currentPlayOpening();
    if (target == 0)
        target = customOpening();
    if (target == 0)
        return;
    m_player->seek(target);
}

void PlayerCoreController::skipEnding() {
    if (m_isDragging || m_player->duration() == 0 || m_currentPlayUrlId == 0 || !currentPlayUrl())
        return;
    if (currentPlayEnding() == 0 && customEnding() == 0)
        return;
    // The very end: the end-of-episode handling takes over from there.
    m_player->seek(m_player->duration());
    if (!m_player->playing())
        m_player->play();
}

void PlayerCoreController::seekToHistoryPosition() {
    if (std::floor(m_player->duration()) == 0 || !m_videoInfo || !m_videoInfo->vodInfo ||
        !m_videoInfo->vodInfo->vodId || m_currentPlayUrlId == 0)
        return;
    const auto* history = Registry::tryFind<HistoryService>();
    if (!history)
        return;
    const auto record = history->getEpisodeHistory(*m_videoInfo->vodInfo->vodId, m_currentPlayUrlId);
    if (!record || !record->playPosition || double(*record->playPosition) >= m_player->duration())
        return;
    // A few seconds before where the viewer stopped, so the moment is seen again in context.
    const qint64 target = std::max<qint64>(*record->playPosition - kResumeLead, 0);
    m_player->seek(double(target));
    m_lastSavedSecond = target;
}

void PlayerCoreController::_saveHistory(qint64 position) {
    const auto episode = currentPlayUrl();
    if (!m_videoInfo || !m_videoInfo->vodInfo || !episode || !episode->vurlId || *episode->vurlId == 0)
        return;
    auto* history = Registry::tryFind<HistoryService>();
    if (!history)
        return;
    try {
        detach(history->addOrUpdateHistory(qint64(std::floor(m_player->duration())), position, *m_videoInfo->vodInfo,
                                           m_currentMediaUrl, *episode->vurlId, orEmpty(episode->name)));
    } catch (const std::exception& e) {
        qCWarning(lcPlayer) << "保存播放历史失败: " << e.what();
    }
}

// ---- custom skip points ------------------------------------------------------------------------

QCoro::Task<> PlayerCoreController::customSkipOpeningSetting(double position) {
    const QPointer<PlayerCoreController> self(this);
    try {
        co_await CustomVideoConfigService::to()->updateOpeningConfig(m_vodId, position);
        Loading::toast(tr("此影片所有分集都会从设置的时间开始播放"));
    } catch (const std::exception& e) {
        qCWarning(lcPlayer) << "custom opening not set:" << e.what();
        Loading::toast(tr("设置失败"));
    }
    if (self)
        _setSettingCustomSkipTag(true);
}

QCoro::Task<> PlayerCoreController::customSkipEndingSetting(double position) {
    const QPointer<PlayerCoreController> self(this);
    try {
        co_await CustomVideoConfigService::to()->updateEndingConfig(m_vodId, position);
        Loading::toast(tr("此影片所有分集都会从设置的时间开始播放下一集"));
    } catch (const std::exception& e) {
        qCWarning(lcPlayer) << "custom ending not set:" << e.what();
        Loading::toast(tr("设置失败"));
    }
    if (self)
        _setSettingCustomSkipTag(true);
}

QCoro::Task<> PlayerCoreController::customSkipReset() {
    try {
        co_await CustomVideoConfigService::to()->removeConfig(m_vodId);
        Loading::toast(tr("已为您重置全集片头与片尾时间"));
    } catch (const std::exception& e) {
        qCWarning(lcPlayer) << "custom points not reset:" << e.what();
        Loading::toast(tr("设置失败"));
    }
}

void PlayerCoreController::setCustomSkipOpeningHere() { detach(customSkipOpeningSetting(m_player->position())); }
void PlayerCoreController::setCustomSkipEndingHere() { detach(customSkipEndingSetting(m_player->position())); }
void PlayerCoreController::resetCustomSkipPoints() { detach(customSkipReset()); }

void PlayerCoreController::_setSettingCustomSkipTag(bool value) {
    if (m_isSettingCustomSkipTag == value)
        return;
    m_isSettingCustomSkipTag = value;
    Q_EMIT isSettingCustomSkipTagChanged();
}

void PlayerCoreController::onVideoCompleted() {
    m_completionTimer.stop();
    m_completionTimer.start();
}

QCoro::Task<> PlayerCoreController::_handleCompletion() {
    // The engine's waits end on a later turn of the event loop, by which time the page may be gone.
    const QPointer<PlayerCoreController> self(this);
    // A finished episode starts from the beginning next time.
    _saveHistory(0);
    co_await m_player->stop();
    if (!self || m_closed)
        co_return;
    co_await m_player->open(m_currentMediaUrl, false);
    if (!self || m_closed)
        co_return;
    const auto* config = Registry::tryFind<UserConfigStore>();
    const bool autoPlayNext = config && config->autoPlayNext();
    if (isLastEpisode())
        Loading::toast(tr("没有下一集"));
    else if (autoPlayNext)
        playNext();
}

void PlayerCoreController::startPictureInPicture() {
    if (auto* root = Registry::tryFind<RootController>())
        root->startPictureInPicture(pipSource());
}

void PlayerCoreController::openRecommendation(int index) {
    if (!m_videoInfo || index < 0 || index >= m_videoInfo->recommendVod.size())
        return;
    const RecommendVod vod = m_videoInfo->recommendVod.at(index);
    detach(onLeave());
    if (auto* root = Registry::tryFind<RootController>())
        root->selectVideoPlayer(QVariantMap{{QStringLiteral("id"), orEmpty(vod.vodId)},
                                            {QStringLiteral("name"), orEmpty(vod.vodName)},
                                            {QStringLiteral("entrance"), QStringLiteral("猜你喜欢")}});
}

// ---- engine events -----------------------------------------------------------------------------

void PlayerCoreController::_onPosition(double position) {
    if (m_isDragging)
        return;
    const double duration = m_player->duration();
    if (duration != 0 && std::floor(position) >= std::floor(duration)) {
        onVideoCompleted();
        return;
    }
    if (duration != 0) {
        // Every 5 s of playback, and after a seek back or a long seek forward. A seek lands on a frame
        // that may sit a hair before its target (0.96 s for 1 s): only a step back of a second or more
        // is the viewer going back, or a resume would save its own landing point as "0".
        const auto second = qint64(std::floor(position));
        const qint64 moved = second - m_lastSavedSecond;
        const bool wentBack = moved < 0 && position <= double(m_lastSavedSecond) - 1;
        if (moved > 4 || wentBack) {
            _saveHistory(second);
            m_lastSavedSecond = second;
        }
    }
    const auto* config = Registry::tryFind<UserConfigStore>();
    if (!m_player->playing() || !config || !config->autoSkip() || m_currentPlayUrlId == 0)
        return;
    // The backend's points win; the viewer's own are used only for episodes without them.
    const double opening = currentPlayOpening();
    const double ending = currentPlayEnding();
    if (opening != 0 && position >= 0 && position < opening) {
        skipOpening();
        return;
    }
    if (ending != 0 && ending <= position && position < duration) {
        skipEnding();
        return;
    }
    if (opening != 0 || ending != 0 || m_isSettingCustomSkipTag)
        return;
    const double customStart = customOpening();
    const double customEnd = customEnding();
    if (position >= 0 && position < customStart) {
        skipOpening();
        return;
    }
    if (position < customEnd)
        return;
    if (position < duration)
        skipEnding();
}

void PlayerCoreController::_onDuration(double duration) {
    if (duration == 0) {
        m_lastSavedSecond = 0;
        return;
    }
    startTrackTimer(kViewMovie);
    m_ads.checkAndShowPreRollAd();
}

void PlayerCoreController::_onBuffering(bool buffering) {
    if (!m_player->playing())
        return;
    if (buffering)
        startTrackTimer(kBufferMovie);
    else
        trackBuffer();
}

void PlayerCoreController::_onPlaying(bool playing) {
    if (m_ads.shouldInterceptPlayingStateChange(playing)) {
        pauseOrResumeTrackTimer(true);
        m_ads.pauseOrResumeTimesAdTimer(true);
        return;
    }
    pauseOrResumeTrackTimer(!playing);
    m_ads.pauseOrResumeTimesAdTimer(!playing);
}

// ---- analytics ---------------------------------------------------------------------------------

void PlayerCoreController::startTrackTimer(const QString& name) {
    if (auto* service = events())
        service->trackTimerStart(name);
}

void PlayerCoreController::pauseOrResumeTrackTimer(bool pause) {
    if (auto* service = events()) {
        if (pause)
            service->trackTimerPause();
        else
            service->trackTimerResume();
    }
}

QCoro::Task<> PlayerCoreController::trackViewMovie() {
    auto* service = events();
    if (!service)
        co_return;
    service->trackTimerStop(kViewMovie);
    if (!m_videoInfo)
        co_return;
    const std::optional<VodInfo> info = m_videoInfo->vodInfo;
    const auto* config = Registry::tryFind<ConfigService>();
    QJsonObject properties = SensorEventService::featureIdentity();
    properties.insert(QStringLiteral("$app_version"), config ? config->version() : QString());
    properties.insert(QStringLiteral("movie_country"), info ? orEmpty(info->vodArea) : QString());
    properties.insert(QStringLiteral("movie_episode"), currentEpisodeName());
    properties.insert(QStringLiteral("$event_duration"), service->getEventDuration(kViewMovie));
    properties.insert(QStringLiteral("entrance"), m_entrance);
    properties.insert(QStringLiteral("movie_id"), m_vodId);
    // An absent score counts as "0"; one that is not a number is sent as null.
    bool ok = false;
    const double rating = (info && info->vodScroe ? *info->vodScroe : QStringLiteral("0")).toDouble(&ok);
    properties.insert(QStringLiteral("rating"), ok ? QJsonValue(rating) : QJsonValue());
    properties.insert(QStringLiteral("is_long_video"), info && info->vodDuration.value_or(0) > 180);
    properties.insert(QStringLiteral("label"), info ? info->videoTag.join(QLatin1Char(',')) : QString());
    const auto* sideBar = Registry::tryFind<SideBarController>();
    properties.insert(QStringLiteral("channel"), sideBar && sideBar->selectedChannel()
                                                     ? orEmpty(sideBar->selectedChannel()->name)
                                                     : QString());
    service->pushEvent(kViewMovie, properties);
}

void PlayerCoreController::trackBuffer() {
    auto* service = events();
    if (!service)
        return;
    service->trackTimerStop(kBufferMovie);
    const auto episode = currentPlayUrl();
    QJsonObject properties = SensorEventService::featureIdentity();
    properties.insert(QStringLiteral("movie_id"), m_vodId);
    properties.insert(QStringLiteral("$event_duration"), service->getEventDuration(kBufferMovie));
    properties.insert(QStringLiteral("episode_id"),
                      episode && episode->vurlId ? QString::number(*episode->vurlId) : QString());
    properties.insert(QStringLiteral("episode_no"),
                      episode && episode->sort ? QString::number(*episode->sort) : QString());
    properties.insert(QStringLiteral("movie_address"), episode ? orEmpty(episode->url) : QString());
    service->pushEvent(kBufferMovie, properties);
}

void PlayerCoreController::trackViewMovieFailed(const QString& reason) {
    auto* service = events();
    if (!service)
        return;
    QJsonObject properties = SensorEventService::featureIdentity();
    properties.insert(QStringLiteral("fail_reason"), reason);
    properties.insert(QStringLiteral("movie_entrance"), m_entrance);
    properties.insert(QStringLiteral("movie_id"), m_vodId);
    service->pushEvent(kViewMovieFailed, properties);
}

// ---- state -------------------------------------------------------------------------------------

QString PlayerCoreController::rateText(double rate) {
    QString text = QString::number(rate, 'f', 2);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

QString PlayerCoreController::rateIcon() const {
    static const QHash<QString, QString> icons{
        {QStringLiteral("0.5"), QStringLiteral("qrc:/assets/images/icon_speed_0_5_n.png")},
        {QStringLiteral("0.75"), QStringLiteral("qrc:/assets/images/icon_speed_0_75_n.png")},
        {QStringLiteral("1.0"), QStringLiteral("qrc:/assets/images/icon_speed_1_0_n.png")},
        {QStringLiteral("1.5"), QStringLiteral("qrc:/assets/images/icon_speed_1_5_n.png")},
        {QStringLiteral("2.0"), QStringLiteral("qrc:/assets/images/icon_speed_2_0_n.png")},
        {QStringLiteral("3.0"), QStringLiteral("qrc:/assets/images/icon_speed_3_0_n.png")}};
    return icons.value(m_currentPlayRate, icons.value(QStringLiteral("1.0")));
}

void PlayerCoreController::setVideoInfo(std::optional<VideoInfo> info) {
    if (m_videoInfo == info)
        return;
    m_videoInfo = std::move(info);
    Q_EMIT videoInfoChanged();
    notifyPlayListChanged(); // the preview entry follows the details
}

void PlayerCoreController::setVideoComment(VideoComment comment) {
    m_videoComment = std::move(comment);
    Q_EMIT videoCommentChanged();
}

void PlayerCoreController::setCurrentPlayUrlId(qint64 id) {
    if (m_currentPlayUrlId == id)
        return;
    m_currentPlayUrlId = id;
    Q_EMIT currentPlayUrlIdChanged();
    Q_EMIT resolutionsChanged();
}

void PlayerCoreController::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void PlayerCoreController::notifyPlayListChanged() {
    Q_EMIT playListChanged();
    Q_EMIT currentPlayUrlIdChanged();
    Q_EMIT resolutionsChanged();
}

void PlayerCoreController::_setCurrentResolution(std::optional<VideoPlayUrlResource> resolution) {
    if (m_currentResolution == resolution)
        return;
    m_currentResolution = std::move(resolution);
    Q_EMIT currentResolutionChanged();
}

void PlayerCoreController::_setCurrentPlayRate(const QString& rate) {
    if (m_currentPlayRate == rate)
        return;
    m_currentPlayRate = rate;
    Q_EMIT currentPlayRateChanged();
}

void PlayerCoreController::setShowEpisodeMask(bool value) {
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

void PlayerCoreController::setDragging(bool value) {
    if (m_isDragging == value)
        return;
    m_isDragging = value;
    Q_EMIT isDraggingChanged();
}

// ---- QML views ---------------------------------------------------------------------------------

QVariantMap PlayerCoreController::videoInfoMap() const {
    if (!m_videoInfo || !m_videoInfo->vodInfo)
        return {};
    const VodInfo& info = *m_videoInfo->vodInfo;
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

QVariantList PlayerCoreController::recommendRows() const {
    QVariantList rows;
    if (!m_videoInfo)
        return rows;
    for (const RecommendVod& vod : m_videoInfo->recommendVod)
        rows.append(QVariantMap{{QStringLiteral("vodId"), orEmpty(vod.vodId)},
                                {QStringLiteral("vodName"), orEmpty(vod.vodName)},
                                {QStringLiteral("vodPic"), orEmpty(vod.vodPic)},
                                {QStringLiteral("vodScroe"), orEmpty(vod.vodScroe)},
                                {QStringLiteral("vodContinu"), orEmpty(vod.vodContinu)},
                                {QStringLiteral("vodType"), orEmpty(vod.vodType)}});
    return rows;
}

QVariantList PlayerCoreController::commentRows() const {
    QVariantList rows;
    for (const VideoCommentList& comment : m_videoComment.list) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), orEmpty(comment.id)},
            {QStringLiteral("content"), orEmpty(comment.content)},
            {QStringLiteral("like"), comment.like.value_or(QStringLiteral("0"))},
            {QStringLiteral("addDate"), orEmpty(comment.addDate)},
            {QStringLiteral("userName"), comment.appUser ? comment.appUser->formatUserName() : QString()},
            {QStringLiteral("userPic"), comment.appUser ? orEmpty(comment.appUser->pic) : QString()}});
    }
    return rows;
}

int PlayerCoreController::commentTotal() const { return int(m_videoComment.total); }

QVariantList PlayerCoreController::playListRows() const {
    QVariantList rows;
    const QList<VideoPlayUrls> list = playList();
    for (const VideoPlayUrls& entry : list)
        rows.append(QVariantMap{{QStringLiteral("vurlId"), entry.vurlId.value_or(0)},
                                {QStringLiteral("name"), orEmpty(entry.name)}});
    return rows;
}

QVariantList PlayerCoreController::resolutionRows() const {
    QVariantList rows;
    for (const VideoPlayUrlResource& resource : resolutions())
        rows.append(QVariantMap{{QStringLiteral("id"), resource.id.value_or(0)},
                                {QStringLiteral("resolution"), orEmpty(resource.resolution)},
                                {QStringLiteral("name"), orEmpty(resource.name)}});
    return rows;
}

QVariantMap PlayerCoreController::currentResolutionMap() const {
    if (!m_currentResolution)
        return {};
    return {{QStringLiteral("id"), m_currentResolution->id.value_or(0)},
            {QStringLiteral("resolution"), orEmpty(m_currentResolution->resolution)},
            {QStringLiteral("name"), orEmpty(m_currentResolution->name)}};
}

} // namespace vesnor
