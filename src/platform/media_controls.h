#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;
class QWindow;

namespace vesnor {

// The desktop's own controls for what is playing: the media keys, the shell's media widget, a
// headset's buttons. The player feeds it what plays and how far it is; the desktop's commands come
// back as signals. The form for each system implements publish(); this base keeps the state.
//   Linux:   an MPRIS 2 service on the session bus (media_controls_mpris.cpp).
//   Windows: the System Media Transport Controls of the window (media_controls_windows.cpp).
class MediaControls : public QObject {
    Q_OBJECT

public:
    enum class Status { stopped, playing, paused };
    struct Track {
        QString id;        // names the episode; letters, digits and '_' only
        QString title;     // the title's name
        QString episode;   // the episode's name
        QString artUrl;    // the poster, an http(s) address or ""
        double length = 0; // seconds; 0 while unknown
        bool operator==(const Track&) const = default;
    };

    explicit MediaControls(QObject* parent = nullptr)
        : QObject(parent) {}

    // Shown to the desktop only while a title is open.
    void setActive(bool active);
    void setTrack(const Track& track);
    void setStatus(Status status);
    // Where playback is, in seconds. The desktop reads it when it wants it; only jumps are told.
    void setPosition(double seconds) { m_position = seconds; }
    // Playback jumped (a seek, a skipped opening): the desktop's progress follows.
    void jumped(double seconds);
    void setCapabilities(bool seekable, bool canGoNext, bool canGoPrevious);

    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] const Track& track() const { return m_track; }
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] double position() const { return m_position; }
    [[nodiscard]] bool seekable() const { return m_seekable; }
    [[nodiscard]] bool canGoNext() const { return m_canGoNext; }
    [[nodiscard]] bool canGoPrevious() const { return m_canGoPrevious; }

Q_SIGNALS:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    void nextRequested();
    void previousRequested();
    // Relative, in seconds (negative: back).
    void seekRequested(double offset);
    // To a position of the given track, in seconds.
    void positionRequested(const QString& trackId, double seconds);
    // The desktop asked for the client's window.
    void raiseRequested();

protected:
    enum Change { activeChange = 1, trackChange = 2, statusChange = 4, capabilityChange = 8 };
    virtual void publish(int changes) = 0;
    virtual void publishJump(double /*seconds*/) {}

private:
    bool m_active = false;
    Track m_track;
    Status m_status = Status::stopped;
    double m_position = 0;
    bool m_seekable = false;
    bool m_canGoNext = false;
    bool m_canGoPrevious = false;
};

// The system's form for the client's window; one that does nothing where the system has none.
std::unique_ptr<MediaControls> makeSystemMediaControls(QWindow* window);

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
// The MPRIS service on a given bus (tests hand their own).
std::unique_ptr<MediaControls> makeMprisMediaControls(const QDBusConnection& bus);
#endif

} // namespace vesnor
