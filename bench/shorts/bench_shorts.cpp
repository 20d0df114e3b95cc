// Resident memory of the short-drama feed against one playing engine, in one process: the baseline
// engine plays a clip, is released, then the feed's pool is loaded around its third drama (one
// playing, four paused), then all five are made to play. Run: bench_shorts (no display needed). Headless engines (no picture, no sound), so
// the figures are the engines' own share. Each figure is the growth over the memory before it.
#include "bench_support.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "models/micro_video.h"
#include "platform/video_engine.h"
#include "player/short_player_core.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <memory>

using namespace vesnor;
using namespace vesnor::bench;

namespace {

double rssMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const auto fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Feed final : public ShortFeedSource {
public:
    QList<MicroVideo> items;
    const QList<MicroVideo>& feedItems() const override { return items; }
    void loadMoreFeed() override {}
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);

    // One 20-second clip made into a folder of its own (the demo's shared cache keeps its own lengths):
    // every drama's preview plays it, each under its own address.
    QTemporaryDir cache;
    devserver::DevServerOptions options;
    options.media = true;
    options.clipCount = 1;
    options.clipSeconds = 20;
    options.cacheDir = cache.path();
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
    VideoEngine::Options headless = VideoEngine::defaultOptions();
    headless.headless = true;
    VideoEngine::setDefaultOptions(headless);

    const QString http = server.httpBaseUrl().toString(QUrl::StripTrailingSlash);
    Feed feed;
    for (const auto* title : server.catalogue().shortDramas(std::nullopt)) {
        MicroVideo video;
        video.vodId = QString::number(title->id);
        video.previewPlayUrl = http + QStringLiteral("/media/p/%1/master.m3u8").arg(title->id);
        feed.items.append(video);
        if (feed.items.size() == 8)
            break;
    }

    pause(500);
    const double before = rssMiB();
    double one = 0;
    {
        VideoEngine engine(headless, nullptr);
        auto opening = engine.open(*feed.items.at(2).previewPlayUrl);
        waitFor([&] { return engine.playing() && engine.position() > 1; }, 20000);
        pause(4000);
        one = rssMiB() - before;
        engine.dispose();
    }
    pause(1500);
    const double between = rssMiB();

    ShortPlayerCore core(feed);
    core.initShortVideoPlayer();
    core.setViewportHeight(1000);
    core.onShortVideoPageEnter();
    core.scrollTo(2 * 1000);
    waitFor([&] { return !core.isAssigning() && core.playerCurrent()->playing(); }, 30000);
    pause(4000);
    const double feedOne = rssMiB() - between;
    for (int slot = 0; slot < ShortPlayerCore::kPoolSize; ++slot)
        core.player(ShortPlayerCore::Slot(slot))->play();
    waitFor([&] {
        for (int slot = 0; slot < ShortPlayerCore::kPoolSize; ++slot)
            if (!core.player(ShortPlayerCore::Slot(slot))->playing())
                return false;
        return true;
    }, 30000);
    pause(4000);
    const double feedFive = rssMiB() - between;

    out << "memory: one playing engine +" << one << " MiB; the feed (1 playing, 4 paused) +" << feedOne
        << " MiB, ratio " << (one > 0 ? feedOne / one : 0) << "; all five playing +" << feedFive << " MiB, ratio "
        << (one > 0 ? feedFive / one : 0) << Qt::endl;
    core.disposeShortVideoPlayer();
    return 0;
}
