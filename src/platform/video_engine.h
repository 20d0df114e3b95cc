#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>
#include <memory>

struct mpv_event;

namespace vesnor {

struct EngineWait; // a pending open or stop

class VideoEngineItem;

// One playback engine instance (libmpv underneath). State changes arrive as signals on the UI
// thread; each is emitted only when the value changes. Several instances live side by side (the
// main video, the ad engine, the short-drama feed); each draws through its own VideoEngineItem.
//
// Media addresses are untrusted input: they are only ever the argument of a load, never options or
// commands; TLS is verified (with the extra CA of --ca-file when given) and the demuxer may only
// open network protocols, so a playlist cannot point the engine at local files.
class VideoEngine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player controllers")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedPosition NOTIFY bufferedPositionChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)

public:
    struct Options {
        bool headless = false;  // vo=null, ao=null: tests and benchmarks
        QString caFile;         // extra trusted CA (PEM) for https media; empty: system trust only
        qint64 demuxerMaxBytes = 48LL * 1024 * 1024;
        qint64 demuxerMaxBackBytes = 16LL * 1024 * 1024;
    };
    // What new instances use; set once at start-up (the shell from --ca-file, tests for headless).
    static void setDefaultOptions(Options options);
    [[nodiscard]] static Options defaultOptions();

    explicit VideoEngine(QObject* parent = nullptr);
    VideoEngine(Options options, QObject* parent);
    ~VideoEngine() override; // disposes

    // Loads the address, starting playback at once unless play is false. Completes when the file is
    // loaded (duration known) or has failed (errorOccurred emitted). A later open replaces an
    // earlier one still loading; the earlier task then completes too.
    // A position to start from opens the file there, so nothing before it is ever shown (a resume);
    // one at or past the end of the file starts at its beginning instead.
    QCoro::Task<> open(QString address, bool play = true, double from = 0);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void playOrPause();
    // Stops and unloads; position and duration go back to 0.
    QCoro::Task<> stop();
    Q_INVOKABLE void seek(double seconds); // absolute, clamped to [0, duration] by the engine
    Q_INVOKABLE void setRate(double rate);
    void setVolume(double volume); // 0..100
    // Keeps subtitles inside the given margins (logical pixels of a view that is viewHeight tall).
    void setSubtitleMargins(double side, double bottom, double viewHeight);
    // The margins mpv applies, in its subtitle units (a 720-line reference): x is the side margin,
    // y the bottom one. (0, 0) without an engine.
    [[nodiscard]] QPoint subtitleMargins() const;
    // An mpv property as mpv writes it (for diagnostics and tests); empty without an engine.
    [[nodiscard]] QString propertyText(const char* name) const;
    // Releases the engine; every later call does nothing. Safe while a frame is being drawn.
    void dispose();
    // False while the engine waits for its library (see MpvLibrary::setDeferred); started() follows.
    [[nodiscard]] bool isStarted() const { return d != nullptr; }

    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] bool completed() const { return m_completed; }
    [[nodiscard]] double position() const { return m_position; }     // seconds, full precision
    [[nodiscard]] double duration() const { return m_duration; }     // seconds; 0 while nothing is loaded
    [[nodiscard]] double rate() const { return m_rate; }
    [[nodiscard]] bool buffering() const { return m_buffering; }
    [[nodiscard]] double bufferedPosition() const { return m_bufferedPosition; } // end of the cached range
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] QString address() const { return m_address; }
    [[nodiscard]] bool isDisposed() const;

Q_SIGNALS:
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void positionChanged(double position);
    void durationChanged(double duration);
    void rateChanged(double rate);
    void bufferingChanged(bool buffering);
    void bufferedPositionChanged(double position);
    void volumeChanged(double volume);
    void addressChanged();
    void errorOccurred(const QString& message);
    void fileLoaded();
    // A new picture was decoded and drawn by an item (the first after an open, and every later one).
    void frameDrawn();
    // An engine made while its library was still loading is running now; items draw it from here on.
    void started();

private:
    friend class VideoEngineItem;
    struct Private;
    std::shared_ptr<Private> d; // shared with the render thread, which may outlive a dispose()

    void create(const Options& options);
    // Creates an engine that waited for its library, loading the library now if it has not arrived.
    // False when there is no engine (disposed, or the library failed).
    bool start();
    std::shared_ptr<EngineWait> beginNewFile(bool loading);
    void drainEvents();
    void handleEvent(const mpv_event& event, QStringList& errors, bool& loadedNow);
    void finishLoad();
    void refreshState();
    void command(std::initializer_list<const char*> args, quint64 tag = 0);
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);
    void setInt(const char* name, qint64 value);
    [[nodiscard]] quint64 loadTag() const;

    bool m_playing = false;
    bool m_completed = false;
    double m_position = 0;
    double m_duration = 0;
    double m_rate = 1;
    bool m_buffering = false;
    double m_bufferedPosition = 0;
    double m_volume = 100;
    QString m_address;
    bool m_keepsScreenOn = false;
    std::unique_ptr<Options> m_waiting; // set while the engine waits for its library
};

} // namespace vesnor
