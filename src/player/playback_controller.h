#pragma once

#include "models/video_play_list.h"
#include "player/play_request.h"
#include "player/player_services.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <exception>
#include <optional>

namespace vesnor {

class AdPlayerCore;
class ProgressKeeper;
class TitleSource;
class TitleState;
class VideoEngine;

// Opening a title and playing it: the three loads, the episode to start with, the address for the
// episode and resolution, moving between episodes, the rate, and the end of an episode.
//
// Every awaited step of an opening checks that the opening is still current before it touches the
// title or the engine: leaving the page or opening another title makes the answers of the earlier
// one stale, so a late episode list never starts playback on a page that was left, nor replaces the
// list of the title opened after it.
class PlaybackController : public QObject {
    Q_OBJECT

public:
    static constexpr int kCompletionDebounceMs = 100;

    PlaybackController(VideoEngine& engine, TitleState& title, TitleSource& source, AdPlayerCore& ads,
                       ProgressKeeper& progress, const PlayerServices& services, QObject* parent = nullptr);

    // Opens a title: its details, comments and episodes load together; the episode list starts the
    // first episode as soon as it is there; then the server's history may name another episode.
    QCoro::Task<> open(PlayRequest request);
    // Leaving the page: the title is forgotten and the engine stops. Pending answers become stale.
    QCoro::Task<> reset();
    // The comments of the open title loaded again (after the viewer added one).
    QCoro::Task<> reloadComments() { return loadComments(m_opening); }
    // Leaving an episode or the title: the viewing event goes out.
    void leave();
    // The player closes for good: nothing more reaches the engine.
    void close();

    // Opens the current episode's address for the resolution in force.
    QCoro::Task<> play();
    QCoro::Task<> switchEpisode(VideoPlayUrls episode);
    void switchEpisodeAt(int index);
    void playNext();
    void playPrevious();
    QCoro::Task<> changeResolution(std::optional<qint64> id);
    QCoro::Task<> changeRate(QString rateText);
    void forward(double step);
    void backward(double step);
    // End signals within 100 ms are handled once.
    void onVideoCompleted();

Q_SIGNALS:
    // onLeave: the viewing event, and the "just set" skip flag goes.
    void leaving();
    // An episode was asked for: the episode panel closes.
    void episodeChosen();
    // A resolution or rate was chosen from the controls' menus: they no longer hold the controls up.
    void menuChoiceMade();
    // The page scrolls back to its top for a new episode.
    void scrollToTopRequested();

private:
    [[nodiscard]] bool isCurrent(quint64 opening) const { return !m_closed && opening == m_opening; }
    [[nodiscard]] bool isCurrent(quint64 opening, quint64 choice) const {
        return isCurrent(opening) && choice == m_episodeChoice;
    }
    void resetPlayerData();
    QCoro::Task<> loadVideoInfo(quint64 opening);
    QCoro::Task<> loadComments(quint64 opening);
    QCoro::Task<> loadPlayList(quint64 opening, quint64 choice);
    void startFirstEpisode(quint64 opening, quint64 choice);
    // The episode's detail and resolutions, then play() while the episode is still the one chosen.
    QCoro::Task<> loadEpisode(quint64 opening, quint64 choice);
    QCoro::Task<> loadEpisodeDetail(quint64 opening, qint64 vurlId);
    QCoro::Task<> loadEpisodeResolutions(quint64 opening, qint64 vurlId);
    QCoro::Task<std::optional<VideoPlayUrls>> remoteHistoryEpisode();
    QCoro::Task<> handleCompletion();
    QCoro::Task<> switchAndToast(VideoPlayUrls episode, QString toast);

    VideoEngine& m_engine;
    TitleState& m_title;
    TitleSource& m_source;
    AdPlayerCore& m_ads;
    ProgressKeeper& m_progress;
    PlayerServices m_services;
    QTimer m_completionTimer;
    bool m_closed = false;
    quint64 m_opening = 0;      // one per title opened, and per reset
    quint64 m_episodeChoice = 0; // one per episode chosen (by the opening or the viewer)
    // Of the current opening: its episode list arrived, its details arrived, its first episode started.
    bool m_listArrived = false;
    bool m_infoArrived = false;
    bool m_firstEpisodeStarted = false;
};

} // namespace vesnor
