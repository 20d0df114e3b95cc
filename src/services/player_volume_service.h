#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace vesnor {

class StorageService;
class VideoEngine;

// The volume the viewer last chose, and whether it is silenced: one value for every player, kept
// in the store so that it holds across episodes, titles and restarts. Silencing keeps the level, so
// un-silencing brings back what was heard before; a volume of 0 chosen on the slider silences the
// same way. Every engine that follows it gets the volume heard at once and at every change.
class PlayerVolumeService : public QObject, public Lifecycle, public Registered<PlayerVolumeService> {
    Q_OBJECT

public:
    static constexpr double kDefaultLevel = 100;
    // Slider drags change the volume many times a second; the store gets the last value.
    static constexpr int kSaveDelayMs = 300;

    // Reads the kept value from the store; without one nothing is kept across restarts.
    explicit PlayerVolumeService(StorageService* storage, QObject* parent = nullptr);
    ~PlayerVolumeService() override;

    // The level heard when not silenced, 1..100.
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] bool muted() const { return m_muted; }
    // What the engines play at: 0 while silenced, else the level.
    [[nodiscard]] double volume() const { return m_muted ? 0 : m_level; }

    // 0 silences (the level stays); above 0 sets the level and ends the silence. Clamped to 0..100.
    void setVolume(double volume);
    void setMuted(bool muted);
    void toggleMute() { setMuted(!m_muted); }

    // The engine plays at volume() from now on, until either of them goes.
    void follow(VideoEngine& engine);

    void onClose() override; // a change still waiting for its write is written now

    // The stored form: {"level": 1..100, "muted": bool}. A damaged value reads as the default.
    struct Stored {
        double level = kDefaultLevel;
        bool muted = false;
    };
    [[nodiscard]] static Stored decode(const QString& text);
    [[nodiscard]] static QString encode(const Stored& value);

Q_SIGNALS:
    void volumeChanged(double volume);

private:
    void changed(double before);
    void save();

    QPointer<StorageService> m_storage;
    double m_level = kDefaultLevel;
    bool m_muted = false;
    QTimer m_saveTimer;
};

} // namespace vesnor
