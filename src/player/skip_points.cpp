/*
 * Seeks the engine past an episode's opening and ending, and stores the viewer's own points for a
 * title. A position update enters at autoSkip, which decides whether a point applies and hands
 * over to skipOpening or skipEnding. Those two read the points again from TitleState and the
 * viewer's config, so they also work when called directly. Storing a point goes through the custom
 * points service and then raises a flag that keeps autoSkip off the viewer's points until
 * clearSettingFlag lowers it.
 */
#include "player/skip_points.h"

#include "platform/video_engine.h"
#include "player/title_state.h"
#include "services/custom_video_config_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/user_config_store.h"
#include "utils/loading.h"

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcSkip, "vesnor.player")
} // namespace

SkipPoints::SkipPoints(VideoEngine& engine, TitleState& title, const PlayerServices& services, QObject* parent)
    : QObject(parent), m_engine(engine), m_title(title), m_services(services) {}

std::optional<CustomVideoConfig> SkipPoints::customConfig() const {
    return m_services.customPoints ? m_services.customPoints->configFor(m_title.vodId()) : std::nullopt;
}

double SkipPoints::customOpening() const {
    const auto config = customConfig();
    return config ? double(config->skipTag.opening.count()) : 0;
}

double SkipPoints::customEnding() const {
    const auto config = customConfig();
    return config ? double(config->skipTag.ending.count()) : 0;
}

bool SkipPoints::hasCustomSkipPoints() const {
    if (m_isSettingCustomSkipTag)
        return false;
    const auto config = customConfig();
    return config && (config->skipTag.opening.count() != 0 || config->skipTag.ending.count() != 0);
}

bool SkipPoints::episodeAllowsCustomSkipPoints() const {
    const auto episode = m_title.currentPlayUrl();
    // Stays false until the episode's detail is present, whereas missing title details merely
    // count as not being a film.
    const bool enabled = episode && episode->detail && episode->detail->enableCustomOpeningEnding;
    const auto& info = m_title.videoInfo();
    const bool movie = info && info->vodInfo && info->vodInfo->isMovie();
    return enabled && !movie;
}

void SkipPoints::skipOpening() {
    if (m_title.dragging() || m_engine.duration() == 0 || m_title.currentPlayUrlId() == 0 || !m_title.currentPlayUrl())
        return;
    double target = m_title.serverOpening();
    // The fallback is per side: with a server ending but no server opening, a direct call still
    // seeks to the viewer's opening, although autoSkip would not.
    if (target == 0)
        target = customOpening();
    if (target == 0)
        return;
    m_engine.seek(target);
}

void SkipPoints::skipEnding() {
    if (m_title.dragging() || m_engine.duration() == 0 || m_title.currentPlayUrlId() == 0 || !m_title.currentPlayUrl())
        return;
    // autoSkip relies on this check, since it can call here when no ending is set at all; without
    // it the episode would jump to its end.
    if (m_title.serverEnding() == 0 && customEnding() == 0)
        return;
    // The very end: the end-of-episode handling takes over from there.
    m_engine.seek(m_engine.duration());
    // A direct call can come while the engine is paused, so playback is started to run into the
    // end.
    if (!m_engine.playing())
        m_engine.play();
}

void SkipPoints::autoSkip(double position) {
    const bool autoSkip = m_services.userConfig && m_services.userConfig->autoSkip();
    // The preview (episode 0) is never skipped.
    if (!m_engine.playing() || !autoSkip || m_title.currentPlayUrlId() == 0)
        return;
    const double duration = m_engine.duration();
    const double opening = m_title.serverOpening();
    const double ending = m_title.serverEnding();
    // With opening 90, ending 1300 and duration 1400, position 30 seeks to 90 and position 1305
    // seeks to 1400. Position 90 itself is past the opening, so the seek does not trigger itself
    // again.
    if (opening != 0 && position >= 0 && position < opening) {
        skipOpening();
        return;
    }
    if (ending != 0 && ending <= position && position < duration) {
        skipEnding();
        return;
    }
    // One server point shuts out both of the viewer's: with opening 90 and ending 0, a custom
    // ending is not applied here.
    if (opening != 0 || ending != 0 || m_isSettingCustomSkipTag)
        return;
    const double customStart = customOpening();
    const double customEnd = customEnding();
    if (position >= 0 && position < customStart) {
        skipOpening();
        return;
    }
    // Without a custom ending customEnd is 0, so position 500 passes this test and the next, and
    // skipEnding then returns without seeking.
    if (position < customEnd)
        return;
    if (position < duration)
        skipEnding();
}

QCoro::Task<> SkipPoints::customSkipOpeningSetting(double position) {
    co_await setCustomPoint(/*opening=*/true, position);
}

QCoro::Task<> SkipPoints::customSkipEndingSetting(double position) {
    co_await setCustomPoint(/*opening=*/false, position);
}

QCoro::Task<> SkipPoints::setCustomPoint(bool opening, double position) {
    // This object can be destroyed while the request is awaited. The toasts and the log use no
    // member, so only the flag at the end needs the check.
    const QPointer<SkipPoints> self(this);
    try {
        // Throwing sends a missing service down the same path as a failed request: one log line
        // and the failure toast.
        if (!m_services.customPointsService)
            throw std::runtime_error("no custom skip point service");
        auto* service = m_services.customPointsService;
        auto updating = opening ? service->updateOpeningConfig(m_title.vodId(), position)
                                : service->updateEndingConfig(m_title.vodId(), position);
        co_await std::move(updating);
        Loading::toast(opening ? tr("此影片所有分集都会从设置的时间开始播放")
                               : tr("此影片所有分集都会从设置的时间开始播放下一集"));
    } catch (const std::exception& e) {
        qCWarning(lcSkip) << (opening ? "custom opening not set:" : "custom ending not set:") << e.what();
        Loading::toast(tr("设置失败"));
    }
    if (self)
        setSettingCustomSkipTag(true);
}

QCoro::Task<> SkipPoints::customSkipReset() {
    try {
        if (!m_services.customPointsService)
            throw std::runtime_error("no custom skip point service");
        // The title id is read before the coroutine suspends, and no member is touched after it
        // resumes.
        auto removing = m_services.customPointsService->removeConfig(m_title.vodId());
        co_await std::move(removing);
        Loading::toast(tr("已为您重置全集片头与片尾时间"));
    } catch (const std::exception& e) {
        qCWarning(lcSkip) << "custom points not reset:" << e.what();
        Loading::toast(tr("设置失败"));
    }
}

void SkipPoints::setSettingCustomSkipTag(bool value) {
    if (m_isSettingCustomSkipTag == value)
        return;
    m_isSettingCustomSkipTag = value;
    Q_EMIT isSettingCustomSkipTagChanged();
}

} // namespace vesnor
