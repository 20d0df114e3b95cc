#include "player/progress_keeper.h"

#include "core/detach.h"
#include "platform/video_engine.h"
#include "player/title_state.h"
#include "services/history_service.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcProgress, "vesnor.player")
} // namespace

ProgressKeeper::ProgressKeeper(VideoEngine& engine, TitleState& title, const PlayerServices& services,
                               QObject* parent)
    : QObject(parent), m_engine(engine), m_title(title), m_services(services) {}

std::optional<qint64> ProgressKeeper::savedPosition() const {
    const auto& info = m_title.videoInfo();
    if (!m_services.history || !info || !info->vodInfo || !info->vodInfo->vodId || m_title.currentPlayUrlId() == 0)
        return std::nullopt;
    const auto record = m_services.history->getEpisodeHistory(*info->vodInfo->vodId, m_title.currentPlayUrlId());
    if (!record || !record->playPosition)
        return std::nullopt;
    // The stored list is read as it was written, whatever wrote it: kept within a video's length.
    return std::clamp<qint64>(*record->playPosition, 0, VideoHistory::kMaxPositionSeconds);
}

std::optional<qint64> ProgressKeeper::resumePoint() const {
    const auto saved = savedPosition();
    if (!saved || *saved - kResumeLead <= 0)
        return std::nullopt;
    return *saved - kResumeLead;
}

void ProgressKeeper::openingAt(qint64 start) {
    m_openedAt = start > 0 ? std::optional<qint64>(start) : std::nullopt;
    // The open has reported its empty duration by now: positions count from the resume point.
    m_lastSavedSecond = std::max<qint64>(start, 0);
}

void ProgressKeeper::onNewFile() { m_lastSavedSecond = 0; }

void ProgressKeeper::seekToHistoryPosition() {
    const double duration = m_engine.duration();
    if (const auto openedAt = std::exchange(m_openedAt, std::nullopt)) {
        // Opened at the resume point already; one at or past the end started the file from its
        // beginning instead, and nothing was restored.
        const auto saved = savedPosition();
        if (saved && double(*saved) >= duration)
            m_lastSavedSecond = 0;
        return;
    }
    if (std::floor(duration) == 0)
        return;
    const auto saved = savedPosition();
    if (!saved || double(*saved) >= duration)
        return;
    // A few seconds before where the viewer stopped, so the moment is seen again in context.
    const qint64 target = std::max<qint64>(*saved - kResumeLead, 0);
    m_engine.seek(double(target));
    m_lastSavedSecond = target;
}

void ProgressKeeper::onPosition(double position) {
    const double duration = m_engine.duration();
    if (duration == 0)
        return;
    // Every 5 s of playback, and after a seek back or a long seek forward. A seek lands on a frame
    // that may sit a hair before its target (0.96 s for 1 s): only a step back of a second or more
    // is the viewer going back, or a resume would save its own landing point as "0".
    const auto second = qint64(std::floor(position));
    const qint64 moved = second - m_lastSavedSecond;
    const bool wentBack = moved < 0 && position <= double(m_lastSavedSecond) - 1;
    if (moved > 4 || wentBack) {
        save(second);
        m_lastSavedSecond = second;
    }
}

void ProgressKeeper::save(qint64 position) {
    const auto episode = m_title.currentPlayUrl();
    const auto& info = m_title.videoInfo();
    if (!info || !info->vodInfo || !episode || !episode->vurlId || *episode->vurlId == 0 || !m_services.history)
        return;
    try {
        detach(m_services.history->addOrUpdateHistory(qint64(std::floor(m_engine.duration())), position,
                                                      *info->vodInfo, m_title.currentMediaUrl(), *episode->vurlId,
                                                      episode->name.value_or(QString())));
    } catch (const std::exception& e) {
        qCWarning(lcProgress) << "保存播放历史失败: " << e.what();
    }
}

} // namespace vesnor
