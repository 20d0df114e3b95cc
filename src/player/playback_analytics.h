#pragma once

#include "player/player_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace vesnor {

class TitleState;
class VideoEngine;

// The viewing events of a player: how long a title was watched, how long it buffered, and that it
// failed to play.
class PlaybackAnalytics : public QObject {
    Q_OBJECT

public:
    static inline const QString kViewMovie = QStringLiteral("ViewMovieSvr");
    static inline const QString kBufferMovie = QStringLiteral("BufferMovieSvr");
    static inline const QString kViewMovieFailed = QStringLiteral("ViewMovieFailSvr");

    PlaybackAnalytics(VideoEngine& engine, TitleState& title, const PlayerServices& services,
                      QObject* parent = nullptr);

    void startTrackTimer(const QString& name);
    void pauseOrResumeTrackTimer(bool pause);
    // The buffering stream, while the engine plays.
    void onBuffering(bool buffering);
    // Sent when the viewer leaves an episode or the title.
    QCoro::Task<> trackViewMovie();
    void trackBuffer();
    void trackViewMovieFailed(const QString& reason);
    // The player closes: its timers stop.
    void close();

private:
    VideoEngine& m_engine;
    TitleState& m_title;
    PlayerServices m_services;
};

} // namespace vesnor
