// The playback engine against real HLS from the local backend, decoded by libmpv without picture or
// sound, and against a local TLS server for trust and playlist-safety cases.
#include "platform/mpv_library.h"
#include "platform/screen_saver.h"
#include "platform/video_engine.h"

#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "test_support.h"
#include "tls_test_server.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <memory>

using namespace vesnor;
using namespace vesnor::devserver;
using vesnor::test::TlsTestServer;

namespace {

constexpr int kClipSeconds = 8;
constexpr int kLoadMs = 20000;

VideoEngine::Options headless(const QString& caFile = {}) {
    VideoEngine::Options options;
    options.headless = true;
    options.caFile = caFile;
    return options;
}

// Runs an open to its end; true when the engine then has a file (duration known).
bool openAndWait(VideoEngine& engine, const QString& address, bool play = true) {
    vesnor::test::await(engine.open(address, play));
    return engine.duration() > 0;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TlsTestServer> m_tls;
    QString m_clip720;
    QString m_clip360;
    QString m_clipDir; // the clip's files on disk, for the TLS server and the local-file cases

    [[nodiscard]] QString tlsUrl(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_tls->port()).arg(path);
    }
    // Serves the 720p rendition under `prefix` with each segment line rewritten by `segment`.
    void serveRendition(const QByteArray& prefix, const std::function<QByteArray(const QByteArray&)>& segment) {
        QFile index(m_clipDir + QStringLiteral("/720p/index.m3u8"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QByteArray playlist;
        for (const QByteArray& line : index.readAll().split('\n')) {
            if (line.endsWith(".ts")) {
                QFile ts(m_clipDir + QStringLiteral("/720p/") + QString::fromLatin1(line));
                QVERIFY(ts.open(QIODevice::ReadOnly));
                TlsTestServer::Reply reply;
                reply.body = ts.readAll();
                reply.contentType = "video/mp2t";
                m_tls->setReply(prefix + "/" + line, reply);
                playlist += segment(line) + '\n';
            } else {
                playlist += line + '\n';
            }
        }
        TlsTestServer::Reply reply;
        reply.body = playlist;
        reply.contentType = "application/vnd.apple.mpegurl";
        m_tls->setReply(prefix + "/index.m3u8", reply);
    }

private Q_SLOTS:
    void initTestCase() {
        // libmpv refuses to start under a locale with another decimal separator; the client sets it too.
        std::setlocale(LC_NUMERIC, "C");
        DevServerOptions options;
        options.media = true;
        options.clipCount = 1;
        options.clipSeconds = kClipSeconds;
        // Kept between runs: making the clip takes ffmpeg a while.
        options.cacheDir = QDir::temp().filePath(QStringLiteral("vesnor-engine-test-cache"));
        m_server = std::make_unique<DevServer>(options);
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->isMediaReady(), 240000);

        const Episode* episode = nullptr;
        for (const Title& title : m_server->catalogue().titles)
            for (const Episode& e : title.episodes)
                if (!episode && e.clip == 1)
                    episode = &e;
        QVERIFY(episode);
        const QString base = m_server->httpBaseUrl().toString() + QStringLiteral("/media/v/%1/").arg(episode->vurlId);
        m_clip720 = base + QStringLiteral("720p/index.m3u8");
        m_clip360 = base + QStringLiteral("360p/index.m3u8");
        m_clipDir = m_server->mediaDir() + QStringLiteral("/clip1");
        QVERIFY2(QFile::exists(m_clipDir + QStringLiteral("/720p/index.m3u8")), qPrintable(m_clipDir));

        m_tls = std::make_unique<TlsTestServer>();
        QVERIFY2(m_tls->listen(), qPrintable(TlsTestServer::certificateError()));
        VideoEngine::setDefaultOptions(headless());
    }

    // First, while nothing has loaded libmpv: engines made while start-up defers the library wait for
    // it without loading it; the background load starts them, an open in the meantime waits for that
    // load (or makes it) and plays, and an engine disposed while waiting never starts.
    void enginesMadeBeforeTheLibraryWaitForIt() {
        if (MpvLibrary::isLoaded())
            QSKIP("libmpv is already loaded: this case runs first in a fresh process");
        MpvLibrary::setDeferred(true);
        VideoEngine waiting;
        VideoEngine discarded;
        VideoEngine opened;
        MpvLibrary::setDeferred(false);
        QVERIFY(!MpvLibrary::isLoaded());
        QVERIFY(!waiting.isStarted());
        QVERIFY(!waiting.isDisposed());
        discarded.dispose();
        QVERIFY(discarded.isDisposed());
        QSignalSpy started(&waiting, &VideoEngine::started);
        QSignalSpy discardedStarted(&discarded, &VideoEngine::started);

        MpvLibrary::loadInBackground();
        QVERIFY(openAndWait(opened, m_clip720));
        QVERIFY(MpvLibrary::isLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(opened.playing(), kLoadMs);
        QTRY_COMPARE(started.count(), 1);
        QVERIFY(openAndWait(waiting, m_clip720, false));
        QCOMPARE(discardedStarted.count(), 0);
        QVERIFY(discarded.isDisposed());
        // Engines made from now on start at once.
        VideoEngine later;
        QVERIFY(later.isStarted());
    }

    void playsHlsFromTheBackend() {
        VideoEngine engine;
        QSignalSpy loaded(&engine, &VideoEngine::fileLoaded);
        QSignalSpy errors(&engine, &VideoEngine::errorOccurred);
        QVERIFY(openAndWait(engine, m_clip720));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(engine.address(), m_clip720);
        QVERIFY2(qAbs(engine.duration() - kClipSeconds) < 0.5, qPrintable(QString::number(engine.duration())));
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        const double start = engine.position();
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > start + 1.0, kLoadMs);
        QVERIFY(!engine.buffering());
        QVERIFY(engine.bufferedPosition() >= engine.position());
        QVERIFY(!engine.completed());
        QCOMPARE(errors.count(), 0);
    }

    void openWithoutPlayingStaysPausedAtTheStart() {
        VideoEngine engine;
        QSignalSpy playing(&engine, &VideoEngine::playingChanged);
        QVERIFY(openAndWait(engine, m_clip720, false));
        QTest::qWait(800);
        QVERIFY(!engine.playing());
        QCOMPARE(playing.count(), 0);
        QVERIFY(engine.position() < 0.05);
        engine.play();
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        engine.playOrPause();
        QTRY_VERIFY(!engine.playing());
    }

    void seekIsClampedToTheFile_data() {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("inside") << 5.0 << 5.0 << false;
        // mpv alone would read a negative absolute position as counted from the end.
        QTest::newRow("before the start") << -3.0 << 0.0 << false;
        // ffmpeg refuses a seek aimed before an HLS stream's first packet; mpv then jumps to the end.
        QTest::newRow("the very start") << 0.0 << 0.0 << false;
        QTest::newRow("past the end") << 1000.0 << double(kClipSeconds) << true;
    }
    void seekIsClampedToTheFile() {
        QFETCH(double, target);
        QFETCH(double, expected);
        QFETCH(bool, atEnd);
        VideoEngine engine;
        QVERIFY(openAndWait(engine, m_clip720, false));
        engine.seek(2);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine.position() - 2) < 0.3, kLoadMs);
        engine.seek(target);
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(engine.position() - expected) < 0.3, qPrintable(QString::number(engine.position())), kLoadMs);
        QVERIFY(engine.position() <= engine.duration());
        // Paused at the end is not yet the end: playing on from there completes at once.
        QVERIFY(!engine.completed());
        engine.play();
        if (atEnd)
            QTRY_VERIFY2_WITH_TIMEOUT(engine.completed(), qPrintable(QStringLiteral("pos %1 dur %2 playing %3 buffering %4").arg(engine.position()).arg(engine.duration()).arg(engine.playing()).arg(engine.buffering())), kLoadMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(engine.position() > expected + 0.5, kLoadMs);
    }

    // An open that starts inside the file shows nothing before its start; one past the end starts at
    // the beginning instead of ending at once.
    void openAtAStartPosition_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("from");
        QTest::addColumn<bool>("play");
        QTest::newRow("inside, playing") << 4.0 << 4.0 << true;
        QTest::newRow("inside, paused") << 3.0 << 3.0 << false;
        QTest::newRow("past the end") << 30.0 << 0.0 << true;
        QTest::newRow("at the end") << double(kClipSeconds) << 0.0 << true;
    }
    void openAtAStartPosition() {
        QFETCH(double, start);
        QFETCH(double, from);
        QFETCH(bool, play);
        VideoEngine engine;
        QList<double> positions;
        connect(&engine, &VideoEngine::positionChanged, this, [&positions](double p) { positions << p; });
        QSignalSpy completed(&engine, &VideoEngine::completedChanged);
        vesnor::test::await(engine.open(m_clip720, play, start));
        QVERIFY(engine.duration() > 0);
        if (play) {
            QTRY_VERIFY_WITH_TIMEOUT(engine.playing() && engine.position() > from + 1.0, kLoadMs);
        } else {
            QTest::qWait(800);
            QVERIFY(!engine.playing());
            QVERIFY2(qAbs(engine.position() - from) < 0.3, qPrintable(QString::number(engine.position())));
        }
        QCOMPARE(completed.count(), 0);
        for (double p : positions)
            if (p > 0)
                QVERIFY2(p >= from - 0.3 && p < kClipSeconds, qPrintable(QString::number(p)));
    }

    void seekDuringTheLoadWaitsForIt() {
        VideoEngine engine;
        auto opening = engine.open(m_clip720, false);
        engine.seek(4);
        vesnor::test::await(std::move(opening));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine.position() - 4) < 0.3, kLoadMs);
    }

    // While a seek is on its way the engine reports its target, never the old position: a listener
    // saving positions would otherwise take the old one for a jump back.
    void seekReportsNoStalePosition() {
        VideoEngine engine;
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > 1.5, kLoadMs);
        engine.seek(5);
        QList<double> after;
        connect(&engine, &VideoEngine::positionChanged, this, [&after](double p) { after << p; });
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > 5.3, kLoadMs);
        QVERIFY(!after.isEmpty());
        for (double p : after)
            QVERIFY2(p >= 4.7, qPrintable(QString::number(p)));
        // Paused, the landing point is read back once the seek is done.
        engine.pause();
        QTRY_VERIFY(!engine.playing());
        engine.seek(2);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine.position() - 2) < 0.3, kLoadMs);
    }

    void rateChangesAreReportedOnce() {
        VideoEngine engine;
        QSignalSpy rates(&engine, &VideoEngine::rateChanged);
        QVERIFY(openAndWait(engine, m_clip720));
        engine.setRate(1.5);
        QTRY_COMPARE(rates.count(), 1);
        QCOMPARE(rates.first().first().toDouble(), 1.5);
        engine.setRate(1.5);
        engine.setRate(0);  // not a rate
        engine.setRate(-2); // not a rate
        QTest::qWait(300);
        QCOMPARE(rates.count(), 1);
        QCOMPARE(engine.rate(), 1.5);
    }

    void reachingTheEndCompletes() {
        VideoEngine engine;
        QSignalSpy completed(&engine, &VideoEngine::completedChanged);
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        engine.seek(engine.duration() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(engine.completed(), kLoadMs);
        QCOMPARE(completed.count(), 1);
        QVERIFY(!engine.playing());
        QVERIFY(engine.position() > kClipSeconds - 1.0);
        // Going back leaves the end.
        engine.seek(1);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.completed(), kLoadMs);
    }

    void stopUnloads() {
        VideoEngine engine;
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > 0.5, kLoadMs);
        QSignalSpy positions(&engine, &VideoEngine::positionChanged);
        vesnor::test::await(engine.stop());
        QCOMPARE(engine.position(), 0.0);
        QCOMPARE(engine.duration(), 0.0);
        QVERIFY(!engine.playing());
        QVERIFY(!engine.completed());
        QVERIFY(engine.address().isEmpty());
        // Late reports of the old file never bring its position back.
        QTest::qWait(500);
        QCOMPARE(engine.position(), 0.0);
        for (const auto& args : positions)
            QCOMPARE(args.first().toDouble(), 0.0);
        // And the same address loads again, paused at its start: how the player starts over.
        QVERIFY(openAndWait(engine, m_clip720, false));
        QVERIFY(!engine.playing());
    }

    void laterOpenReplacesAnEarlierOne() {
        VideoEngine engine;
        bool firstDone = false;
        auto first = [](VideoEngine& e, QString a, bool& done) -> QCoro::Task<> {
            co_await e.open(a);
            done = true;
        }(engine, m_clip360, firstDone);
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY(firstDone);
        QCOMPARE(engine.address(), m_clip720);
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        vesnor::test::await(std::move(first));
    }

    void enginesPlaySideBySide() {
        VideoEngine a;
        VideoEngine b;
        QVERIFY(openAndWait(a, m_clip720));
        QVERIFY(openAndWait(b, m_clip360));
        QTRY_VERIFY_WITH_TIMEOUT(a.playing() && b.playing(), kLoadMs);
        a.pause();
        QTRY_VERIFY(!a.playing());
        const double b0 = b.position();
        QTRY_VERIFY_WITH_TIMEOUT(b.position() > b0 + 0.5, kLoadMs);
        QVERIFY(b.playing());
    }

    void disposeWhilePlayingEndsEverything() {
        VideoEngine engine;
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        QSignalSpy playing(&engine, &VideoEngine::playingChanged);
        QSignalSpy positions(&engine, &VideoEngine::positionChanged);
        engine.dispose();
        QVERIFY(engine.isDisposed());
        QCOMPARE(playing.count(), 1);
        QVERIFY(!engine.playing());
        positions.clear();
        engine.play();
        engine.seek(3);
        engine.setRate(2);
        engine.setVolume(10);
        engine.dispose();
        vesnor::test::await(engine.open(m_clip720)); // returns at once
        vesnor::test::await(engine.stop());
        QTest::qWait(500);
        QCOMPARE(positions.count(), 0);
        QCOMPARE(playing.count(), 1);
        QCOMPARE(engine.duration() > 0, true); // the last state stays readable
    }

    void disposeWhileLoadingCompletesTheOpen() {
        VideoEngine engine;
        bool done = false;
        auto opening = [](VideoEngine& e, QString a, bool& d) -> QCoro::Task<> {
            co_await e.open(a);
            d = true;
        }(engine, m_clip720, done);
        engine.dispose();
        QTRY_VERIFY(done);
        vesnor::test::await(std::move(opening));
    }

    // mpv keeps waking the engine from its own threads while a clip loads and plays; disposing at any
    // point of that must not race with a wakeup in flight (the sanitizer build runs this too).
    void subtitlesAreWhiteOnADarkBoxAtThirtyTwoPixels_data() {
        QTest::addColumn<double>("viewHeight");
        QTest::newRow("720 tall") << 720.0;
        QTest::newRow("540 tall") << 540.0;
        QTest::newRow("1080 tall") << 1080.0;
    }
    void subtitlesAreWhiteOnADarkBoxAtThirtyTwoPixels() {
        QFETCH(double, viewHeight);
        VideoEngine engine;
        QVERIFY(engine.isStarted());
        engine.setSubtitleMargins(16, 24, viewHeight);
        // mpv measures subtitles against a 720-line view: 32 pixels of this view, whatever its height.
        const auto near = [&](const char* name, double expected) {
            return qAbs(engine.propertyText(name).toDouble() - expected) < 1e-3; // mpv keeps floats
        };
        // The sizes are set without waiting for mpv: each arrives in its own time.
        QTRY_VERIFY(near("sub-font-size", 32 * 720 / viewHeight));
        QTRY_VERIFY(near("sub-border-size", 0.2 * 32 * 720 / viewHeight));
        QCOMPARE(engine.propertyText("sub-color"), QStringLiteral("#FFFFFFFF"));
        QCOMPARE(engine.propertyText("sub-back-color"), QStringLiteral("#AB000000")); // black at 67 %
        QCOMPARE(engine.propertyText("sub-border-color"), QStringLiteral("#00000000"));
        QCOMPARE(engine.propertyText("sub-align-x"), QStringLiteral("center"));
    }

    void disposeRacesNoWakeup() {
        for (int i = 0; i < 300; ++i) {
            auto engine = std::make_unique<VideoEngine>();
            auto opening = engine->open(m_clip720);
            // From at once to well into playback: loading, first frame, position updates.
            const int waitMs = (i % 6) * 12;
            if (waitMs > 0)
                QTest::qWait(waitMs);
            engine->dispose();
            QVERIFY(engine->isDisposed());
            vesnor::test::await(std::move(opening)); // an open cut short by dispose still completes
            if (i % 2 == 0)
                QCoreApplication::processEvents(); // a drain queued before dispose finds nothing to do
            engine.reset();
        }
    }

    void unplayableAddressesReportAnError_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing on the server") << m_server->httpBaseUrl().toString() + QStringLiteral("/media/v/1/720p/nothing.m3u8");
        QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:1/index.m3u8");
        QTest::newRow("local file") << QStringLiteral("file://") + m_clipDir + QStringLiteral("/720p/index.m3u8");
        QTest::newRow("bare path") << m_clipDir + QStringLiteral("/720p/index.m3u8");
        QTest::newRow("mpv protocol") << QStringLiteral("av://lavfi:testsrc");
        QTest::newRow("option-like text") << QStringLiteral("--script=/tmp/x.lua");
    }
    void unplayableAddressesReportAnError() {
        QFETCH(QString, address);
        VideoEngine engine;
        QSignalSpy errors(&engine, &VideoEngine::errorOccurred);
        vesnor::test::await(engine.open(address));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kLoadMs);
        QVERIFY(!errors.first().first().toString().isEmpty());
        QVERIFY(!engine.playing());
        QCOMPARE(engine.duration(), 0.0);
        QVERIFY(!engine.buffering());
        // The engine stays usable.
        QVERIFY(openAndWait(engine, m_clip720));
    }

    void httpsMediaNeedsTrustedCertificates() {
        serveRendition("/trusted", [](const QByteArray& segment) { return segment; });
        const QString address = tlsUrl(QStringLiteral("/trusted/index.m3u8"));

        VideoEngine untrusting(headless(), nullptr);
        QSignalSpy refused(&untrusting, &VideoEngine::errorOccurred);
        vesnor::test::await(untrusting.open(address));
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, kLoadMs);
        QCOMPARE(untrusting.duration(), 0.0);

        VideoEngine trusting(headless(TlsTestServer::caFile()), nullptr);
        QSignalSpy errors(&trusting, &VideoEngine::errorOccurred);
        QVERIFY(openAndWait(trusting, address));
        QTRY_VERIFY_WITH_TIMEOUT(trusting.position() > 1.0, kLoadMs);
        QCOMPARE(errors.count(), 0);
    }

    // A playlist from the network names local files; the engine must not read them, whatever form the
    // reference takes.
    void playlistsCannotReachLocalFiles_data() {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QString>("form");
        QTest::newRow("file URL segments") << QByteArray("/file-url") << QStringLiteral("file://%1");
        // The AES wrapper opens what it wraps through the same protocol list.
        QTest::newRow("crypto over a file URL") << QByteArray("/crypto-file") << QStringLiteral("crypto+file://%1");
    }
    void playlistsCannotReachLocalFiles() {
        QFETCH(QByteArray, prefix);
        QFETCH(QString, form);
        const QString dir = m_clipDir + QStringLiteral("/720p/");
        serveRendition(prefix, [&](const QByteArray& segment) {
            return form.arg(dir + QString::fromLatin1(segment)).toUtf8();
        });
        VideoEngine engine(headless(TlsTestServer::caFile()), nullptr);
        QSignalSpy errors(&engine, &VideoEngine::errorOccurred);
        QSignalSpy frames(&engine, &VideoEngine::positionChanged);
        vesnor::test::await(engine.open(tlsUrl(QString::fromLatin1(prefix) + QStringLiteral("/index.m3u8"))));
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, kLoadMs);
        QTest::qWait(500);
        QVERIFY(!engine.playing());
        QCOMPARE(engine.position(), 0.0);
        QCOMPARE(frames.count(), 0);
    }

    void plainPlaylistCannotReachLocalFiles() {
        TlsTestServer::Reply reply;
        reply.body = "#EXTM3U\nfile://" + (m_clipDir + QStringLiteral("/720p/seg_000.ts")).toUtf8() + "\n" +
                     (m_clipDir + QStringLiteral("/720p/seg_001.ts")).toUtf8() + "\n";
        reply.contentType = "audio/x-mpegurl";
        m_tls->setReply("/list.m3u", reply);
        VideoEngine engine(headless(TlsTestServer::caFile()), nullptr);
        QSignalSpy errors(&engine, &VideoEngine::errorOccurred);
        vesnor::test::await(engine.open(tlsUrl(QStringLiteral("/list.m3u"))));
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, kLoadMs);
        QVERIFY(!engine.playing());
        QCOMPARE(engine.duration(), 0.0);
    }

    void screenSaverHoldsAreCounted() {
        const int before = ScreenSaver::holds();
        ScreenSaver::hold();
        ScreenSaver::hold();
        ScreenSaver::release();
        QCOMPARE(ScreenSaver::holds(), before + 1);
        ScreenSaver::release();
        ScreenSaver::release(); // one too many is ignored
        QCOMPARE(ScreenSaver::holds(), 0);
        // Headless engines never hold the screen.
        VideoEngine engine;
        QVERIFY(openAndWait(engine, m_clip720));
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), kLoadMs);
        QCOMPARE(ScreenSaver::holds(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
