/*
 * Checks the player's desktop media controls over real D-Bus, with the service and its client both
 * in this process on a private bus. Calls to the player are therefore asynchronous, with the event
 * loop running until the answer is in. One test takes a title through opening, pausing, seeking,
 * the next episode and leaving, and each step builds on the state left by the one before. The
 * session is taken down before the connections, and the bus goes last.
 */
#include "player_fixture.h"

#include "platform/media_controls.h"
#include "player/media_session.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// MPRIS sets the object path, the interface name and the start of the service name; only the
// suffix is the player's own.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.vesnor");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A session bus of the test's own, so the desktop's bus (if any) never sees it.
class PrivateBus {
public:
    // Runs the daemon in the foreground, so it stays a child process that the destructor can end,
    // and reads the bus address from the first line of its standard output. On failure it returns
    // false with the reason in error.
    bool start(QString* error) {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000)) {
            *error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
            return false;
        }
        // Output may arrive in pieces, so this waits for a whole line. It also ends when nothing
        // comes for 5 s or the daemon exits, and the address is then usually empty.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            *error = QStringLiteral("dbus-daemon gave no address");
        return !m_address.isEmpty();
    }
    // Also runs when a failed check returns early from the test; a daemon that has not ended
    // within 3 s is killed.
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
    }
    // Qt keeps one connection per name, so two names give two separate peers on the bus, one for
    // the player and one for the desktop.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
};

// What the desktop's side hears: the Seeked signal.
class SeekedListener : public QObject {
    Q_OBJECT

public:
    // Positions in microseconds, in order of arrival.
    QList<qlonglong> positions;

public Q_SLOTS:
    // The parameter has to stay qlonglong, Qt's type for a D-Bus int64, or the signal would not
    // match this slot.
    void seeked(qlonglong position) { positions << position; }
};

} // namespace

// The desktop drives a title that plays against the local backend, through a D-Bus client on a bus
// of the test's own, exactly as a media key or the shell's media widget would.
class TestMediaControls : public PlayerFixture {
    Q_OBJECT

    QDBusConnection* m_client = nullptr;

    // A call answered while the test's loop runs (the service lives in this process too).
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        // The call gives up after 5 s, before the 6 s wait below does, so a silent service yields
        // an error reply rather than an empty message.
        QDBusPendingCall pending = m_client->asyncCall(message, 5000);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 6000))
            return {};
        return pending.reply();
    }
    // Get wraps the value in a D-Bus variant, which is unwrapped here. An error reply gives an
    // invalid QVariant; status() turns that into an empty string, so a polling check just tries
    // again.
    QVariant property(const QString& name) {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kPlayer, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // The map arrives still marshalled as a QDBusArgument, so a plain toMap() would come out
    // empty.
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(property(QStringLiteral("Metadata"))); }
    QString status() { return property(QStringLiteral("PlaybackStatus")).toString(); }
    // The question goes to the daemon, a separate process, so it can be answered even while this
    // process's loop stands still.
    bool offered() { return m_client->interface()->isServiceRegistered(kService).value(); }

private Q_SLOTS:
    void desktopDrivesThePlayingTitle() {
        PrivateBus bus;
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        QDBusConnection service = bus.connect(QStringLiteral("player"));
        QDBusConnection client = bus.connect(QStringLiteral("desktop"));
        QVERIFY(service.isConnected() && client.isConnected());
        // The helpers reach the client through this pointer, which is good only while this
        // function runs.
        m_client = &client;
        auto session = std::make_unique<MediaSession>(*m_core, makeMprisMediaControls(service));
        SeekedListener seeked;
        QVERIFY(client.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &seeked,
                               SLOT(seeked(qlonglong))));

        // Nothing is offered before a title opens.
        QVERIFY(!offered());
        const auto* t = series();
        QVERIFY(t);
        open(*t);
        waitPlaying();
        QTRY_VERIFY(offered());
        QTRY_COMPARE(status(), QStringLiteral("Playing"));

        QVariantMap meta = metadata();
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(), t->name);
        QCOMPARE(meta.value(QStringLiteral("xesam:artist")).toStringList(),
                 QStringList{t->episodes.first().name});
        // MPRIS lengths are in microseconds: 8 s is 8,000,000, and half a second either way is
        // allowed.
        QVERIFY2(qAbs(meta.value(QStringLiteral("mpris:length")).toLongLong() - 8'000'000) < 500'000,
                 qPrintable(meta.value(QStringLiteral("mpris:length")).toString()));
        QVERIFY(meta.value(QStringLiteral("mpris:artUrl")).toString().startsWith(QStringLiteral("http")));
        // Kept for later: SetPosition has to name this track, and the next episode must have a
        // different one.
        const auto track = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
        QVERIFY2(!track.path().isEmpty(), qPrintable(meta.value(QStringLiteral("mpris:trackid")).typeName()));
        QCOMPARE(property(QStringLiteral("CanSeek")).toBool(), true);
        // The first of at least three episodes is playing, so there is a next one but no previous
        // one.
        QCOMPARE(property(QStringLiteral("CanGoNext")).toBool(), true);
        QCOMPARE(property(QStringLiteral("CanGoPrevious")).toBool(), false);

        // Play/pause reaches the engine, and the status follows it.
        QCOMPARE(call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!engine()->playing());
        QTRY_COMPARE(status(), QStringLiteral("Paused"));

        // A position for another track is ignored; for this one, the engine goes there and the
        // desktop hears of the jump.
        const double before = engine()->position();
        call(kPlayer, QStringLiteral("SetPosition"),
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/vesnor/track/other"))),
              qlonglong(5'000'000)});
        QTest::qWait(300);
        QVERIFY(qAbs(engine()->position() - before) < 0.5);
        call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(5'000'000)});
        QTRY_VERIFY2(qAbs(engine()->position() - 5) < 0.5, qPrintable(QString::number(engine()->position())));
        // The signal must carry exactly the requested 5,000,000, while the Position property may
        // be up to half a second off.
        QTRY_VERIFY(seeked.positions.contains(5'000'000));
        QVERIFY(qAbs(property(QStringLiteral("Position")).toLongLong() - 5'000'000) < 500'000);

        call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_COMPARE(status(), QStringLiteral("Playing"));

        // Next is the next episode, as the player's own button does it.
        call(kPlayer, QStringLiteral("Next"));
        QTRY_COMPARE(title().currentPlayUrlId(), t->episodes.at(1).vurlId);
        QTRY_COMPARE(metadata().value(QStringLiteral("xesam:artist")).toStringList(),
                     QStringList{t->episodes.at(1).name});
        // Read once the artist has changed, so this metadata is already the new episode's.
        QVERIFY(metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>() != track);
        QTRY_COMPARE(property(QStringLiteral("CanGoPrevious")).toBool(), true);

        // Leaving the page withdraws the service.
        await(playback().reset());
        QTRY_VERIFY(!offered());

        // The session goes while its bus is still up. Dropping the names then lets the connections
        // close as soon as the local copies are gone.
        session.reset();
        m_client = nullptr;
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }
};

std::unique_ptr<QObject> makeMediaControlsTests() {
    return std::make_unique<TestMediaControls>();
}

#include "test_media_controls.moc"
