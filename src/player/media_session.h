#pragma once

#include "platform/media_controls.h"

#include <QObject>

#include <memory>

namespace vesnor {

class PlayerCore;

// A player as the desktop's media controls see it: offered while a title is open, with the title,
// the episode, the poster and the length of what plays, the playback status and the position, and
// whether it may be sought (an ad may not). The desktop's commands act on the player the way its
// own buttons do: play/pause through the ad layer, next and previous episode, seeks.
class MediaSession : public QObject {
    Q_OBJECT

public:
    // A jump of the position by more than this, between two reports, is told to the desktop.
    static constexpr double kJumpSeconds = 3;

    MediaSession(PlayerCore& core, std::unique_ptr<MediaControls> controls, QObject* parent = nullptr);
    ~MediaSession() override;

    [[nodiscard]] MediaControls& controls() const { return *m_controls; }
    // Letters, digits and '_' naming the episode being played: the title's id and the episode's.
    [[nodiscard]] static QString trackId(const QString& vodId, qint64 vurlId);

private:
    void refreshTrack();
    void refreshStatus();
    void refreshCapabilities();
    void onPosition(double position);
    void seekTo(double seconds);

    PlayerCore& m_core;
    std::unique_ptr<MediaControls> m_controls;
    double m_lastPosition = 0;
};

} // namespace vesnor
