#include "video_engine.h"

#include "mpv_library.h"
#include "screen_saver.h"
#include "video_engine_private.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesnor {
namespace {

VideoEngine::Options& defaults() {
    static VideoEngine::Options options;
    return options;
}

// The extra CA is added to the system's trust rather than replacing it: the TLS layer under libmpv
// trusts only the given file once one is set, which would refuse every public CDN.
QString trustFile(const QString& caFile) {
    static QHash<QString, std::shared_ptr<QTemporaryFile>> made;
    if (const auto it = made.constFind(caFile); it != made.constEnd())
        return it.value() ? it.value()->fileName() : QString();
    std::shared_ptr<QTemporaryFile> bundle;
    QFile extra(caFile);
    const auto extraCerts = extra.open(QIODevice::ReadOnly) ? QSslCertificate::fromData(extra.readAll()) : QList<QSslCertificate>();
    if (extraCerts.isEmpty()) {
        qCWarning(lcEngine) << "no certificate could be read from the CA file" << caFile << "- media use system trust only";
    } else {
        bundle = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vesnor-media-trust-XXXXXX.pem"));
        if (bundle->open()) {
            for (const auto& cert : QSslConfiguration::systemCaCertificates() + extraCerts)
                bundle->write(cert.toPem());
            bundle->flush();
        } else {
            qCWarning(lcEngine) << "cannot write the media trust file:" << bundle->errorString();
            bundle.reset();
        }
    }
    made.insert(caFile, bundle);
    return bundle ? bundle->fileName() : QString();
}

void setOption(mpv_handle* mpv, const char* name, const QByteArray& value) {
    if (const int rc = mpv_set_option_string(mpv, name, value.constData()); rc < 0)
        qCWarning(lcEngine) << "option" << name << "not accepted:" << mpv_error_string(rc);
}

} // namespace

void VideoEngine::setDefaultOptions(Options options) { defaults() = std::move(options); }

VideoEngine::Options VideoEngine::defaultOptions() { return defaults(); }

VideoEngine::VideoEngine(QObject* parent) : VideoEngine(defaults(), parent) {}

VideoEngine::VideoEngine(Options options, QObject* parent) : QObject(parent) {
    if (MpvLibrary::deferred() && !MpvLibrary::isLoaded()) {
        // Start-up: the library arrives after the first frame. A call that needs the engine earlier
        // loads it then.
        m_waiting = std::make_unique<Options>(std::move(options));
        connect(MpvLibrary::instance(), &MpvLibrary::loaded, this, [this] { start(); });
        return;
    }
    create(options);
}

VideoEngine::~VideoEngine() {
    // Nobody may observe a half-destroyed engine.
    blockSignals(true);
    dispose();
}

void VideoEngine::create(const Options& options) {
    auto p = std::make_shared<Private>();
    p->mpv = mpv_create();
    if (!p->mpv) {
        qCWarning(lcEngine) << "the playback engine could not be created";
        return; // stays disposed: every call does nothing
    }
    p->headless = options.headless;
    p->engine = this;
    mpv_handle* mpv = p->mpv;
    // Nothing of the user's mpv set-up (config, scripts, watch-later, auto profiles) applies here.
    for (const char* off : {"config", "load-scripts", "ytdl", "osc", "terminal", "input-default-bindings",
                            "input-vo-keyboard", "resume-playback", "load-stats-overlay", "load-osd-console",
                            "load-auto-profiles", "sub-auto", "audio-file-auto"})
        setOption(mpv, off, "no");
    // The render API output is switched on once an item has made a render context (see useVideoOutput).
    setOption(mpv, "vo", "null");
    if (options.headless) {
        setOption(mpv, "ao", "null");
    } else {
#if defined(Q_OS_LINUX)
        // The sound servers and ALSA only. The JACK and SDL outputs mpv would try next are not safe
        // to open from several engines at once (their client set-up shares process-wide state): on a
        // machine with no sound device, two engines probing them together deadlock inside libjack.
        setOption(mpv, "ao", "pipewire,pulse,alsa");
#endif
    }
    // A machine without a usable sound device still plays the picture, in time, instead of failing.
    setOption(mpv, "audio-fallback-to-null", "yes");
    setOption(mpv, "hwdec", "auto-safe");
    // The end of a file stays loaded and paused, so completion is a state the player can read.
    setOption(mpv, "keep-open", "yes");
    setOption(mpv, "idle", "yes");
    setOption(mpv, "cache", "yes");
    setOption(mpv, "demuxer-max-bytes", QByteArray::number(options.demuxerMaxBytes));
    setOption(mpv, "demuxer-max-back-bytes", QByteArray::number(options.demuxerMaxBackBytes));
    // libmpv does not verify TLS unless told to.
    setOption(mpv, "tls-verify", "yes");
    if (!options.caFile.isEmpty()) {
        if (const QString trust = trustFile(options.caFile); !trust.isEmpty())
            setOption(mpv, "tls-ca-file", QFile::encodeName(trust));
    }
    // Playlists come from the network: their entries may only lead to network media, never to local
    // files or devices. HLS needs http(s) and its transports, crypto for AES segments, data for inline keys.
    setOption(mpv, "demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto,data,hls,httpproxy]");
    setOption(mpv, "load-unsafe-playlists", "no");
    setOption(mpv, "audio-client-name", "Vesnor");
    // Subtitles: white text, centred, on a black box at 67 % (no outline, no shadow). Their size
    // and the box's padding follow the view (see setSubtitleMargins).
    setOption(mpv, "sub-color", "#FFFFFFFF");
    setOption(mpv, "sub-back-color", "#AB000000");
    setOption(mpv, "sub-border-color", "#00000000");
    setOption(mpv, "sub-shadow-offset", "0");
    setOption(mpv, "sub-align-x", "center");
    setOption(mpv, "sub-justify", "center");

    if (const int rc = mpv_initialize(mpv); rc < 0) {
        qCWarning(lcEngine) << "the playback engine could not start:" << mpv_error_string(rc);
        return; // p is released here and destroys the handle
    }
    mpv_request_log_messages(mpv, "warn");
    mpv_observe_property(mpv, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, kSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, kVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, kIdle, "idle-active", MPV_FORMAT_FLAG);
    // Called on mpv's threads: one queued drain at a time on the UI thread. The callback reads only the
    // shared part it was given, never the engine's members, which the UI thread changes meanwhile. mpv
    // calls it under its own lock and dispose() clears it first, so `engine` is alive whenever it runs.
    mpv_set_wakeup_callback(
        mpv,
        [](void* context) {
            auto* shared = static_cast<Private*>(context);
            if (!shared->wakeupQueued.exchange(true))
                QMetaObject::invokeMethod(shared->engine, &VideoEngine::drainEvents, Qt::QueuedConnection);
        },
        p.get());
    d = std::move(p);
}

bool VideoEngine::start() {
    if (!m_waiting)
        return d != nullptr;
    const std::unique_ptr<Options> options = std::move(m_waiting);
    disconnect(MpvLibrary::instance(), &MpvLibrary::loaded, this, nullptr);
    if (MpvLibrary::load())
        create(*options);
    if (d)
        emit started();
    return d != nullptr;
}

bool VideoEngine::isDisposed() const { return !d && !m_waiting; }

void VideoEngine::command(std::initializer_list<const char*> args, quint64 tag) {
    if (!start())
        return;
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    if (const int rc = mpv_command_async(d->mpv, tag, argv.data()); rc < 0)
        qCWarning(lcEngine) << "command" << argv.front() << "failed:" << mpv_error_string(rc);
}

void VideoEngine::setFlag(const char* name, bool value) {
    if (!start())
        return;
    int flag = value ? 1 : 0;
    mpv_set_property_async(d->mpv, 0, name, MPV_FORMAT_FLAG, &flag);
}

void VideoEngine::setDouble(const char* name, double value) {
    if (!start())
        return;
    mpv_set_property_async(d->mpv, 0, name, MPV_FORMAT_DOUBLE, &value);
}

void VideoEngine::setInt(const char* name, qint64 value) {
    if (!start())
        return;
    int64_t number = value;
    mpv_set_property_async(d->mpv, 0, name, MPV_FORMAT_INT64, &number);
}

void VideoEngine::setSubtitleMargins(double side, double bottom, double viewHeight) {
    if (viewHeight <= 0)
        return;
    // mpv scales subtitle margins with the window against a 720-line reference.
    constexpr double kReference = 720;
    const auto scaled = [&](double pixels, qint64 max) {
        return std::clamp<qint64>(qRound64(pixels * kReference / viewHeight), 0, max);
    };
    setInt("sub-margin-x", scaled(side, 300));
    setInt("sub-margin-y", scaled(bottom, 600));
    // Text 32 pixels tall in the view. The box around it reaches 0.2 of the size above and below
    // each line (its padding is the outline's width), so a line with its box is 1.4 sizes high.
    constexpr double kFontPixels = 32;
    setDouble("sub-font-size", kFontPixels * kReference / viewHeight);
    setDouble("sub-border-size", 0.2 * kFontPixels * kReference / viewHeight);
}

QString VideoEngine::propertyText(const char* name) const {
    if (!d)
        return {};
    char* text = nullptr;
    if (mpv_get_property(d->mpv, name, MPV_FORMAT_STRING, &text) < 0 || !text)
        return {};
    const QString value = QString::fromUtf8(text);
    mpv_free(text);
    return value;
}

QPoint VideoEngine::subtitleMargins() const {
    if (!d)
        return {};
    int64_t x = 0;
    int64_t y = 0;
    mpv_get_property(d->mpv, "sub-margin-x", MPV_FORMAT_INT64, &x);
    mpv_get_property(d->mpv, "sub-margin-y", MPV_FORMAT_INT64, &y);
    return {int(x), int(y)};
}

quint64 VideoEngine::loadTag() const { return d ? tagged(Tag::load, d->serial) : 0; }

// Ends whatever was loaded or loading (its opens complete) and starts a new serial, so that late events
// of the previous file are told apart; the wait returned settles with that serial.
std::shared_ptr<EngineWait> VideoEngine::beginNewFile(bool loading) {
    settleWaits(d->openWaits);
    ++d->serial;
    d->reloading = false;
    d->loaded = false;
    d->loading = loading;
    d->expectedEntry = -1;
    d->pendingSeek.reset();
    d->seekingTo.reset();
    d->startAt.reset();
    d->confirmingStart = false;
    // What the previous file reported must not show through before the new one reports.
    auto& o = d->observed;
    o.timePos = o.duration = o.cacheTime = 0;
    o.eof = o.pausedForCache = false;
    auto wait = std::make_shared<EngineWait>();
    wait->serial = d->serial;
    return wait;
}

QCoro::Task<> VideoEngine::open(QString address, bool play, double from) {
    if (!start())
        co_return;
    const auto keep = d;
    auto wait = beginNewFile(/*loading=*/true);
    keep->openWaits.push_back(wait);

    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    const bool network = url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
    if (network) {
        // A start this close to 0 would aim before the stream's first packet (see seek()).
        const bool inside = std::isfinite(from) && from > Private::kEdgeLead;
        // Loaded paused when starting inside: mpv plays a start past the end straight into the end,
        // which is only known once the duration is.
        setFlag("pause", !play || inside);
        keep->startAt = inside ? std::optional<double>(from) : std::nullopt;
        keep->playAfterStart = play;
        // The address is only ever the argument of the load, never parsed as options; the start is
        // a number we wrote.
        const QByteArray bytes = address.toUtf8();
        const QByteArray startOption = inside ? "start=" + QByteArray::number(from, 'f', 3) : QByteArray();
        command({"loadfile", bytes.constData(), "replace", inside ? startOption.constData() : nullptr},
                tagged(Tag::load, keep->serial));
    } else {
        keep->loading = false;
        command({"stop"});
        settleWaits(keep->openWaits);
    }
    if (m_address != address) {
        m_address = address;
        emit addressChanged();
    }
    if (d == keep)
        refreshState();
    if (!network && d == keep) {
        qCWarning(lcEngine) << "refused a media address that is not http or https";
        emit errorOccurred(QStringLiteral("unsupported address"));
    }
    // A named awaiter: g++ 12 destroys a temporary inside a co_await expression twice.
    EngineWaitAwaiter awaiter{std::move(wait)};
    co_await awaiter;
}

void VideoEngine::play() { setFlag("pause", false); }

void VideoEngine::pause() { setFlag("pause", true); }

void VideoEngine::playOrPause() { m_playing ? pause() : play(); }

QCoro::Task<> VideoEngine::stop() {
    if (!d)
        co_return;
    const auto keep = d;
    auto wait = beginNewFile(/*loading=*/false);
    keep->stopWaits.push_back(wait);
    command({"stop"}, tagged(Tag::stop, keep->serial));
    if (!m_address.isEmpty()) {
        m_address.clear();
        emit addressChanged();
    }
    if (d == keep)
        refreshState();
    // A named awaiter: g++ 12 destroys a temporary inside a co_await expression twice.
    EngineWaitAwaiter awaiter{std::move(wait)};
    co_await awaiter;
}

void VideoEngine::seek(double seconds) {
    if (!d || !std::isfinite(seconds))
        return;
    if (d->loading || d->confirmingStart) {
        // Applied once the file is loaded and its duration known, never racing the load.
        d->pendingSeek = seconds;
        return;
    }
    if (!d->loaded)
        return;
    // mpv reads a negative absolute position as counted from the end. And a seek to the very start can
    // aim just before the first packet of an HLS stream (its audio starts a few hundredths later than
    // the stream's start time); ffmpeg refuses that seek and mpv then jumps to the end of the file. A
    // tenth of a second in lands in the first segment whatever the packet order.
    double target = std::max(Private::kEdgeLead, seconds);
    // Likewise a seek past the last packet leaves mpv paused with its audio half drained, and playing
    // on from there may never report the end; a tenth before the end plays out into it.
    if (d->observed.duration > 0)
        target = std::min(target, std::max(0.0, d->observed.duration - Private::kEdgeLead));
    const QByteArray position = QByteArray::number(target, 'f', 3);
    d->seekingTo = target;
    d->observed.timePos = target;
    command({"seek", position.constData(), "absolute"}, tagged(Tag::seek, d->serial));
}

void VideoEngine::setRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0)
        return;
    setDouble("speed", std::clamp(rate, 0.01, 100.0));
}

void VideoEngine::setVolume(double volume) {
    if (!std::isfinite(volume) || !start())
        return;
    volume = std::clamp(volume, 0.0, 100.0);
    setDouble("volume", volume);
    d->observed.volume = volume;
    if (m_volume != volume) {
        m_volume = volume;
        emit volumeChanged(volume);
    }
}

void VideoEngine::dispose() {
    if (m_waiting) {
        m_waiting.reset();
        disconnect(MpvLibrary::instance(), &MpvLibrary::loaded, this, nullptr);
    }
    if (!d)
        return;
    // No wakeup may run past this line: mpv holds its lock while calling one, and clearing waits for it.
    mpv_set_wakeup_callback(d->mpv, nullptr, nullptr);
    const auto keep = std::move(d);
    keep->disposed = true;
    // A renderer may keep the core alive a little longer; nothing may be heard from it meanwhile.
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(keep->mpv, 0, stop);
    keep->engine = nullptr;
    settleWaits(keep->openWaits);
    settleWaits(keep->stopWaits);
    for (const auto& item : std::as_const(keep->items))
        if (item)
            item->update(); // its renderer lets go of the render context at its next pass
    if (std::exchange(m_keepsScreenOn, false))
        ScreenSaver::release();
    const bool wasPlaying = std::exchange(m_playing, false);
    const bool wasBuffering = std::exchange(m_buffering, false);
    if (wasPlaying)
        emit playingChanged(false);
    if (wasBuffering)
        emit bufferingChanged(false);
}

void VideoEngine::drainEvents() {
    if (!d)
        return;
    const auto keep = d;
    keep->wakeupQueued = false;
    QStringList errors;
    bool loadedNow = false;
    while (d == keep) {
        const mpv_event* event = mpv_wait_event(keep->mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event, errors, loadedNow);
    }
    if (d != keep)
        return;
    refreshState();
    if (loadedNow && d == keep)
        emit fileLoaded();
    for (const QString& error : std::as_const(errors)) {
        if (d != keep)
            return;
        emit errorOccurred(error);
    }
}

void VideoEngine::refreshState() {
    // While the file loads again for an output change, what the player sees stays as it was.
    if (!d || d->reloading)
        return;
    const auto keep = d;
    const auto& o = keep->observed;
    const bool loaded = keep->loaded && !keep->confirmingStart;
    const double duration = loaded ? std::max(0.0, o.duration) : 0.0;
    const double end = duration > 0 ? duration : std::numeric_limits<double>::max();
    const double position = loaded ? std::clamp(o.timePos, 0.0, end) : 0.0;
    const bool playing = loaded && !o.pause && !o.idle && !o.eof;
    const bool completed = loaded && o.eof;
    const bool buffering = keep->loading || keep->confirmingStart || (loaded && o.pausedForCache);
    const double buffered = loaded ? std::clamp(o.cacheTime, 0.0, end) : 0.0;

    const bool keepScreenOn = playing && !keep->headless;
    if (keepScreenOn != m_keepsScreenOn) {
        m_keepsScreenOn = keepScreenOn;
        keepScreenOn ? ScreenSaver::hold() : ScreenSaver::release();
    }

    // Each value is stored before any signal goes out, so a slot reads a consistent engine.
    const bool durationChanged_ = std::exchange(m_duration, duration) != duration;
    const bool positionChanged_ = std::exchange(m_position, position) != position;
    const bool playingChanged_ = std::exchange(m_playing, playing) != playing;
    const bool completedChanged_ = std::exchange(m_completed, completed) != completed;
    const bool bufferingChanged_ = std::exchange(m_buffering, buffering) != buffering;
    const bool bufferedChanged_ = std::exchange(m_bufferedPosition, buffered) != buffered;
    const bool rateChanged_ = std::exchange(m_rate, o.speed) != o.speed;
    const bool volumeChanged_ = std::exchange(m_volume, o.volume) != o.volume;

    const auto alive = [&] { return d == keep; };
    if (durationChanged_ && alive())
        emit durationChanged(duration);
    if (positionChanged_ && alive())
        emit positionChanged(position);
    if (playingChanged_ && alive())
        emit playingChanged(playing);
    if (completedChanged_ && alive())
        emit completedChanged(completed);
    if (bufferingChanged_ && alive())
        emit bufferingChanged(buffering);
    if (bufferedChanged_ && alive())
        emit bufferedPositionChanged(buffered);
    if (rateChanged_ && alive())
        emit rateChanged(m_rate);
    if (volumeChanged_ && alive())
        emit volumeChanged(m_volume);
}

} // namespace vesnor
