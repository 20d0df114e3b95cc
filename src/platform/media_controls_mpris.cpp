// The desktop's media controls on Linux: an MPRIS 2 service on the session bus while a title is open.
#include "platform/media_controls.h"

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLoggingCategory>
#include <QVariantMap>

#include <cmath>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcMpris, "vesnor.platform.mpris")

namespace vesnor {

namespace {

// MPRIS fixes this path, and clients look for the player nowhere else; both adaptors below are
// exported on it through one holder object.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.vesnor");

// MPRIS counts time in whole microseconds: 1.5 seconds becomes 1500000. NaN and infinity become 0,
// since llround has no defined result for them; negative values pass through.
qlonglong micros(double seconds) {
    return std::isfinite(seconds) ? qlonglong(std::llround(seconds * 1e6)) : 0;
}

class MprisControls;

// org.mpris.MediaPlayer2: who the player is.
class RootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    // QtDBus exports an adaptor through its parent, so holder must be the object that offer()
    // registers; it also owns the adaptor.
    RootAdaptor(QObject* holder, MediaControls& controls)
        : QDBusAbstractAdaptor(holder)
        , m_controls(controls) {}
    [[nodiscard]] bool canQuit() const { return false; }
    [[nodiscard]] bool canRaise() const { return true; }
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const { return QStringLiteral("Vesnor"); }
    [[nodiscard]] QString desktopEntry() const { return QStringLiteral("vesnor"); }
    [[nodiscard]] QStringList none() const { return {}; }

public Q_SLOTS:
    void Raise() { Q_EMIT m_controls.raiseRequested(); }
    void Quit() {}

private:
    MediaControls& m_controls;
};

// org.mpris.MediaPlayer2.Player: what plays, and the commands.
class PlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ yes)

public:
    // No playback state is copied here: the getters read m_controls when they are called, so a
    // client's property read gets the current value.
    PlayerAdaptor(QObject* holder, MediaControls& controls)
        : QDBusAbstractAdaptor(holder)
        , m_controls(controls) {}

    // These three words are the values MPRIS defines, and clients compare them literally. Stopped
    // leaves the switch and reaches the last return.
    [[nodiscard]] QString playbackStatus() const {
        switch (m_controls.status()) {
        case MediaControls::Status::playing:
            return QStringLiteral("Playing");
        case MediaControls::Status::paused:
            return QStringLiteral("Paused");
        case MediaControls::Status::stopped:
            break;
        }
        return QStringLiteral("Stopped");
    }
    [[nodiscard]] double one() const { return 1.0; }
    [[nodiscard]] bool yes() const { return true; }
    // Read on demand and left out of PropertiesChanged: MPRIS clients advance the position
    // themselves and correct it when Seeked arrives.
    [[nodiscard]] qlonglong position() const { return micros(m_controls.position()); }
    [[nodiscard]] bool canGoNext() const { return m_controls.canGoNext(); }
    [[nodiscard]] bool canGoPrevious() const { return m_controls.canGoPrevious(); }
    [[nodiscard]] bool canSeek() const { return m_controls.seekable(); }
    // Turns an id into the object path MPRIS wants for a track: id 42 gives /org/vesnor/track/42.
    // D-Bus paths allow only ASCII letters, digits and underscores between slashes, so ids must
    // keep to those. SetPosition() compares against the same result.
    [[nodiscard]] static QDBusObjectPath trackPath(const QString& id) {
        return QDBusObjectPath(QStringLiteral("/org/vesnor/track/") +
                               (id.isEmpty() ? QStringLiteral("none") : id));
    }
    [[nodiscard]] QVariantMap metadata() const {
        const MediaControls::Track& track = m_controls.track();
        // NoTrack is the path MPRIS reserves for having no current track, and it is then the sole
        // entry.
        if (track.id.isEmpty())
            return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral(
                                                          "/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
        // The path is wrapped with fromValue so that it travels as a D-Bus object path and not as
        // a string. Optional entries further down are left out when unknown instead of being sent
        // empty.
        QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(track.id))},
                        {QStringLiteral("xesam:title"), track.title},
                        {QStringLiteral("xesam:album"), track.title}};
        // The shells show the artist line under the title: the episode goes there.
        if (!track.episode.isEmpty())
            map.insert(QStringLiteral("xesam:artist"), QStringList{track.episode});
        if (track.length > 0)
            map.insert(QStringLiteral("mpris:length"), micros(track.length));
        if (!track.artUrl.isEmpty())
            map.insert(QStringLiteral("mpris:artUrl"), track.artUrl);
        return map;
    }

public Q_SLOTS:
    void Play() { Q_EMIT m_controls.playRequested(); }
    void Pause() { Q_EMIT m_controls.pauseRequested(); }
    void PlayPause() { Q_EMIT m_controls.playPauseRequested(); }
    void Stop() { Q_EMIT m_controls.stopRequested(); }
    void Next() { Q_EMIT m_controls.nextRequested(); }
    void Previous() { Q_EMIT m_controls.previousRequested(); }
    // The offset is relative and may be negative: -5000000 asks for five seconds back. The target
    // is not clamped here, so the receiver of seekRequested gets the raw offset.
    void Seek(qlonglong offset) {
        if (m_controls.seekable())
            Q_EMIT m_controls.seekRequested(double(offset) / 1e6);
    }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        // Only for the track playing now, and inside it; anything else is ignored, as the
        // interface asks.
        if (!m_controls.seekable() || track != trackPath(m_controls.track().id) || position < 0)
            return;
        const double seconds = double(position) / 1e6;
        // With a length of 60, position 61000000 gives 61 seconds and is dropped, while exactly 60
        // passes. A length of 0 sets no upper limit.
        if (m_controls.track().length > 0 && seconds > m_controls.track().length)
            return;
        Q_EMIT m_controls.positionRequested(m_controls.track().id, seconds);
    }
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MediaControls& m_controls;
};

class MprisControls final : public MediaControls {
public:
    // Without a bus, the session bus, reached when a title first opens (not during start-up).
    explicit MprisControls(std::optional<QDBusConnection> bus)
        : m_bus(std::move(bus))
        , m_holder(new QObject(this)) {
        m_root = new RootAdaptor(m_holder, *this);
        m_player = new PlayerAdaptor(m_holder, *this);
    }
    ~MprisControls() override { withdraw(); }

protected:
    void publish(int changes) override {
        // Going active or inactive adds or removes the whole service, so no single property is
        // announced; clients that see the name appear read the properties afresh.
        if (changes & activeChange) {
            active() ? offer() : withdraw();
            return;
        }
        if (!m_offered)
            return;
        QVariantMap changed;
        if (changes & trackChange)
            changed.insert(QStringLiteral("Metadata"), m_player->metadata());
        if (changes & statusChange)
            changed.insert(QStringLiteral("PlaybackStatus"), m_player->playbackStatus());
        if (changes & capabilityChange) {
            changed.insert(QStringLiteral("CanSeek"), seekable());
            changed.insert(QStringLiteral("CanGoNext"), canGoNext());
            changed.insert(QStringLiteral("CanGoPrevious"), canGoPrevious());
        }
        // QtDBus does not send PropertiesChanged for adaptor properties, so it is built by hand.
        // The empty list at the end says that no property was invalidated without its new value
        // being given.
        auto signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("PropertiesChanged"));
        signal << kPlayerInterface << changed << QStringList();
        m_bus->send(signal);
    }
    void publishJump(double seconds) override {
        if (m_offered)
            Q_EMIT m_player->Seeked(micros(seconds));
    }

private:
    void offer() {
        if (m_offered)
            return;
        if (!m_bus)
            m_bus = QDBusConnection::sessionBus();
        if (!m_bus->isConnected()) {
            if (!std::exchange(m_unavailableLogged, true))
                qCDebug(lcMpris) << "no session bus: the desktop's media controls are not offered";
            return;
        }
        // The object goes up before the name, because clients may query it as soon as they see the
        // name.
        if (!m_bus->registerObject(kPath, m_holder, QDBusConnection::ExportAdaptors)) {
            qCDebug(lcMpris) << "media controls object not registered:" << m_bus->lastError().message();
            return;
        }
        // The plain name when it is free; a second client (another profile) takes its own.
        m_name = kService;
        // Process 1234 would get org.mpris.MediaPlayer2.vesnor.instance1234 as second choice.
        // m_name keeps whichever was taken so that withdraw() releases the right one.
        if (!m_bus->registerService(m_name)) {
            m_name =
                kService + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
            if (!m_bus->registerService(m_name)) {
                qCDebug(lcMpris) << "media controls name not registered:" << m_bus->lastError().message();
                // Takes the object down again; otherwise it would stay exported without a name,
                // and the next offer() could not register the path.
                m_bus->unregisterObject(kPath);
                return;
            }
        }
        m_offered = true;
    }
    // Clearing the flag first makes a repeated call, such as the destructor's after the title
    // closed, do nothing. The name goes before the object, the reverse of offer().
    void withdraw() {
        if (!std::exchange(m_offered, false))
            return;
        m_bus->unregisterService(m_name);
        m_bus->unregisterObject(kPath);
    }

    std::optional<QDBusConnection> m_bus;
    QObject* m_holder;
    RootAdaptor* m_root = nullptr;
    PlayerAdaptor* m_player = nullptr;
    QString m_name;
    // True only between a complete offer() and withdraw(); publish() and publishJump() rely on it
    // before touching the bus.
    bool m_offered = false;
    bool m_unavailableLogged = false;
};

} // namespace

std::unique_ptr<MediaControls> makeMprisMediaControls(const QDBusConnection& bus) {
    return std::make_unique<MprisControls>(bus);
}

std::unique_ptr<MediaControls> makeSystemMediaControls(QWindow*) {
    return std::make_unique<MprisControls>(std::nullopt);
}

} // namespace vesnor

#include "media_controls_mpris.moc"

#endif
