// Playback engine figures, each against a baseline measured in the same run:
//  (a) open() to the first frame drawn by a VideoEngineItem in a real window, against the mpv program
//      (same OpenGL video output, no sound) reaching its first frame on the same loopback HLS address;
//  (b) resident memory of eight engines playing the 720p rendition against one;
//  (c) CPU while one engine plays the highest rendition for 30 s into a window, against the mpv program
//      playing it for as long, and (d) the same without any picture.
#include "platform/video_engine.h"
#include "platform/video_engine_item.h"

#include "devserver/catalogue.h"
#include "devserver/dev_server.h"

#include "../bench_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QDir>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <vector>

using namespace vesnor;
using vesnor::bench::median;
using vesnor::bench::mpvFirstFrameMs;
using vesnor::bench::runMpv;
using vesnor::bench::pause;
using vesnor::bench::waitFor;

namespace {

QTextStream out(stdout);

double rssMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const auto fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Screen {
    QQuickWindow window;
    VideoEngineItem* item = nullptr;
    Screen() {
        window.resize(960, 540);
        item = new VideoEngineItem(window.contentItem());
        item->setSize(QSizeF(960, 540));
    }
};

// ms from open() to the first frame drawn by an item; negative when none came.
double firstFrameMs(const QString& address) {
    Screen screen;
    screen.window.show();
    waitFor([&] { return screen.window.isExposed(); }, 5000);
    VideoEngine engine(VideoEngine::defaultOptions(), nullptr);
    screen.item->setEngine(&engine);
    pause(200); // the render context exists before the clock starts, as on the player page
    bool drawn = false;
    QObject::connect(&engine, &VideoEngine::frameDrawn, [&] { drawn = true; });
    QElapsedTimer clock;
    clock.start();
    auto opening = engine.open(address);
    if (!waitFor([&] { return drawn; }, 20000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()) {
        QTextStream(stderr) << "the mpv program is needed as the baseline\n";
        return 2;
    }

    devserver::DevServerOptions options;
    options.media = true;
    options.clipCount = 1; // the first clip of the default set (60-90 s), shared with the demo's cache
    devserver::DevServer server(options);
    QString error;
    if (!server.start(&error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    out << "waiting for the media..." << Qt::endl;
    if (!waitFor([&] { return server.isMediaReady(); }, 600000)) {
        QTextStream(stderr) << "media not ready\n";
        return 1;
    }
    qint64 vurl = 0;
    int seconds = 0;
    for (const auto& title : server.catalogue().titles)
        for (const auto& e : title.episodes)
            if (!vurl && e.clip == 1) {
                vurl = e.vurlId;
                seconds = e.seconds;
            }
    const QString base = server.httpBaseUrl().toString() + QStringLiteral("/media/v/%1/").arg(vurl);
    const QString hd = base + QStringLiteral("720p/index.m3u8");
    out << "clip: " << seconds << " s, " << hd << Qt::endl;

    // (b) memory: headless engines, so only the engine's own share is counted
    {
        VideoEngine::Options headless = VideoEngine::defaultOptions();
        headless.headless = true;
        pause(500);
        const double before = rssMiB();
        std::vector<std::unique_ptr<VideoEngine>> engines;
        auto start = [&] {
            auto engine = std::make_unique<VideoEngine>(headless, nullptr);
            auto opening = engine->open(hd);
            engines.push_back(std::move(engine));
        };
        start();
        waitFor([&] { return engines.back()->playing(); }, 20000);
        pause(8000);
        const double one = rssMiB() - before;
        for (int i = 1; i < 8; ++i)
            start();
        waitFor([&] { return std::all_of(engines.begin(), engines.end(), [](const auto& e) { return e->playing(); }); }, 30000);
        pause(8000);
        const double eight = rssMiB() - before;
        out << "memory: one playing engine +" << one << " MiB, eight +" << eight << " MiB, ratio "
            << (one > 0 ? eight / one : 0) << " (per engine " << eight / 8 << " MiB)" << Qt::endl;
    }

    // (a) first frame
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
        const double a = firstFrameMs(hd);
        const double b = mpvFirstFrameMs(hd);
        out << "round " << i + 1 << ": engine " << a << " ms, mpv " << b << " ms" << Qt::endl;
        if (a > 0)
            ours.push_back(a);
        if (b > 0)
            theirs.push_back(b);
    }
    const double mOurs = median(ours), mTheirs = median(theirs);
    out << "first frame median: engine " << mOurs << " ms, mpv program " << mTheirs << " ms, ratio "
        << (mTheirs > 0 ? mOurs / mTheirs : 0) << Qt::endl;

    // An engine that started before any item drew it shows pictures once one does, and again after
    // its item is replaced (the page's video moving into the floating window and back).
    {
        VideoEngine engine(VideoEngine::defaultOptions(), nullptr);
        auto opening = engine.open(hd);
        const bool started = waitFor([&] { return engine.playing(); }, 20000);
        pause(1000);
        bool drawn = false;
        QObject::connect(&engine, &VideoEngine::frameDrawn, [&] { drawn = true; });
        const QString dir = QDir::current().filePath(QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        for (const char* name : {"late_item", "replaced_item"}) {
            Screen screen;
            drawn = false;
            screen.item->setEngine(&engine);
            screen.window.show();
            const bool ok = waitFor([&] { return drawn; }, 10000);
            pause(500);
            screen.window.grabWindow().save(dir + QStringLiteral("/bench_engine_%1.png").arg(QLatin1String(name)));
            out << name << ": " << (started ? "" : "(never played) ") << (ok ? "frames drawn" : "NO FRAME")
                << ", still playing: " << engine.playing() << Qt::endl;
        }
        out << "pictures in " << dir << Qt::endl;
    }

    // (c) CPU for 30 s of the highest rendition drawn into a window
    {
        const int playMs = 30000;
        Screen screen;
        screen.window.show();
        waitFor([&] { return screen.window.isExposed(); }, 5000);
        VideoEngine engine(VideoEngine::defaultOptions(), nullptr);
        screen.item->setEngine(&engine);
        auto opening = engine.open(hd);
        waitFor([&] { return engine.playing(); }, 20000);
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        pause(playMs);
        const double ourCpu = (cpuSeconds(RUSAGE_SELF) - cpu0) / (double(clock.elapsed()) / 1000.0) * 100.0;
        engine.dispose();

        const double child0 = cpuSeconds(RUSAGE_CHILDREN);
        const double ran = runMpv({QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-context=x11egl"),
                                   QStringLiteral("--length=30"), QStringLiteral("--geometry=960x540"), hd},
                                  90000);
        const double theirCpu = ran > 0 ? (cpuSeconds(RUSAGE_CHILDREN) - child0) / (ran / 1000.0) * 100.0 : 0;
        out << "CPU while playing 720p for 30 s into a window: engine " << ourCpu << " %, mpv program " << theirCpu << " %, ratio "
            << (theirCpu > 0 ? ourCpu / theirCpu : 0) << Qt::endl;
    }

    // (d) the same without picture, to tell decoding from drawing (software GL under Xvfb is costly)
    {
        const int playMs = 20000;
        VideoEngine::Options headless = VideoEngine::defaultOptions();
        headless.headless = true;
        VideoEngine engine(headless, nullptr);
        auto opening = engine.open(hd);
        waitFor([&] { return engine.playing(); }, 20000);
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        pause(playMs);
        const double ourCpu = (cpuSeconds(RUSAGE_SELF) - cpu0) / (double(clock.elapsed()) / 1000.0) * 100.0;
        engine.dispose();
        const double child0 = cpuSeconds(RUSAGE_CHILDREN);
        const double ran = runMpv({QStringLiteral("--vo=null"), QStringLiteral("--length=20"), hd}, 90000);
        const double theirCpu = ran > 0 ? (cpuSeconds(RUSAGE_CHILDREN) - child0) / (ran / 1000.0) * 100.0 : 0;
        out << "CPU while playing 720p for 20 s without picture: engine " << ourCpu << " %, mpv program " << theirCpu
            << " %, ratio " << (theirCpu > 0 ? ourCpu / theirCpu : 0) << Qt::endl;
    }
    return 0;
}
