#pragma once

#include "player/ad_player_core.h"
#include "player/player_services.h"

#include <QObject>

#include <memory>

namespace vesnor {

class PlaybackAnalytics;
class PlaybackController;
class PlayerVolumeService;
class ProgressKeeper;
class SkipPoints;
class TitleSource;
class TitleState;
class VideoEngine;

// One player: its engine, the title it has open, and the parts that each do one job over them —
// playback control, the progress keeper, the skip points, the viewing analytics and the in-player
// ads. The core turns the engine's events into calls on those parts; the page controllers adapt it
// to their views.
class PlayerCore : public QObject, private AdPlayerHost {
    Q_OBJECT

public:
    PlayerCore(std::unique_ptr<TitleSource> source, const PlayerServices& services, QObject* parent = nullptr);
    ~PlayerCore() override;

    [[nodiscard]] VideoEngine* engine() const { return m_engine; }
    [[nodiscard]] TitleState& title() const { return *m_title; }
    [[nodiscard]] PlaybackController& playback() const { return *m_playback; }
    [[nodiscard]] ProgressKeeper& progress() const { return *m_progress; }
    [[nodiscard]] SkipPoints& skipPoints() const { return *m_skip; }
    [[nodiscard]] PlaybackAnalytics& analytics() const { return *m_analytics; }
    [[nodiscard]] AdPlayerCore& ads() const { return *m_ads; }
    // The volume this player follows; null for a player made without it.
    [[nodiscard]] PlayerVolumeService* volume() const { return m_volume; }

    // Play/pause from the controls: the ad while one plays, else the main video.
    void playOrPause() { m_ads->playOrPause(); }
    // Ends the player for good: timers stop and the engine is released.
    void close();

private:
    void seekToHistoryPosition() override;
    void playOrPauseMain() override;
    VideoEngine& mainEngine() override { return *m_engine; }
    void onPosition(double position);
    void onDuration(double duration);
    void onPlaying(bool playing);

    VideoEngine* m_engine;
    TitleState* m_title;
    std::unique_ptr<TitleSource> m_source;
    AdPlayerCore* m_ads;
    ProgressKeeper* m_progress;
    SkipPoints* m_skip;
    PlaybackAnalytics* m_analytics;
    PlaybackController* m_playback;
    PlayerVolumeService* m_volume;
    bool m_closed = false;
};

} // namespace vesnor
