#pragma once

#include "player/player_services.h"

#include <QObject>

#include <optional>

namespace vesnor {

class TitleState;
class VideoEngine;

// Where the viewer is in the episode, kept in the watch history as playback goes (every 5 s, and
// after a seek back or a long seek forward) and given back when the episode is opened again: a few
// seconds before where the viewer stopped.
class ProgressKeeper : public QObject {
    Q_OBJECT

public:
    // Resuming starts this many seconds before the saved position.
    static constexpr qint64 kResumeLead = 5;

    ProgressKeeper(VideoEngine& engine, TitleState& title, const PlayerServices& services, QObject* parent = nullptr);

    // The position of the current episode in the watch history, when it is worth resuming at (the
    // saved position less the lead, when that is after the start). Read before the file opens.
    [[nodiscard]] std::optional<qint64> resumePoint() const;
    // The file about to open starts at the given resume point (0: at its start).
    void openingAt(qint64 start);
    // A new address: its duration is not known yet.
    void onNewFile();
    // The new address's duration is known and no pre-roll holds it: the position is restored,
    // unless the file was already opened there.
    void seekToHistoryPosition();
    // Every position update of playback.
    void onPosition(double position);
    // A finished episode starts from the beginning next time.
    void saveFinished() { save(0); }

    [[nodiscard]] qint64 lastSavedSecond() const { return m_lastSavedSecond; }

private:
    [[nodiscard]] std::optional<qint64> savedPosition() const;
    void save(qint64 position);

    VideoEngine& m_engine;
    TitleState& m_title;
    PlayerServices m_services;
    qint64 m_lastSavedSecond = 0;
    // The resume point the current file was opened at, until its duration confirms it.
    std::optional<qint64> m_openedAt;
};

} // namespace vesnor
