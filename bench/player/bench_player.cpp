// Card click to first drawn video frame in the whole client (page switch, three parallel loads over
// loopback TLS, episode and resolution choice, engine open, HLS fetch, decode, draw), against two
// baselines on the address the client chose: the client's own engine opening it on the shown player
// page until its first drawn frame (what the click path adds), and the mpv program started on it,
// trusting the same CA, until its first frame. Then the same click with a pre-roll configured, until
// the ad's first drawn frame.
#include "shell.h"

#include "core/app_options.h"
#include "core/detach.h"
#include "pages/category/category_controller.h"
#include "pages/root/root_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "player/title_state.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/video_engine.h"
#include "services/ad_config_service.h"

#include "../bench_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;
using vesnor::bench::ExternalBackend;
using vesnor::bench::median;
using vesnor::bench::mpvFirstFrameMs;
using vesnor::bench::pause;
using vesnor::bench::waitFor;

namespace {

// One call of the backend's admin hooks; false when it was refused.
bool admin(const ExternalBackend& backend, const QString& action, const QJsonObject& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend.admin + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Admin-Key", backend.adminKey);
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()) {
        std::fprintf(stderr, "the mpv program is needed as the baseline\n");
        return 2;
    }
    // The backend in a process of its own, as in production: the answers and the HLS segments are
    // not served from the client's main thread. Its media stay in its cache between runs.
    std::printf("starting the local backend (the first run makes its media)...\n");
    std::fflush(stdout);
    ExternalBackend backend;
    if (!backend.start(QStringLiteral(DEVSERVER), {})) {
        std::fprintf(stderr, "vesnor-devserver did not get ready (%s)\n", DEVSERVER);
        return 1;
    }
    QTemporaryDir profile;
    AppOptions options;
    options.profile = profile.path();
    options.apiDomains = {{backend.api, 1}};
    options.caFile = backend.caFile;
    options.statusUrl = backend.status;
    options.geoUrl = backend.geo;
    AppOptionsHolder::set(options);
    Shell shell;
    QString error;
    if (!shell.start(&error)) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(error));
        return 1;
    }
    waitFor([] { return Registry::isRegistered<SideBarController>() && !SideBarController::to()->channels().isEmpty(); },
            30000);
    auto* sideBar = SideBarController::to();
    for (int i = 0; i < sideBar->channels().size(); ++i) {
        const Channel& channel = sideBar->channels().at(i);
        if (!channel.isGame() && !channel.isOneGame()) {
            sideBar->onSelectChannelAt(i);
            break;
        }
    }
    waitFor([] { return Registry::isRegistered<CategoryController>() && CategoryController::to()->hasCategory(); },
            30000);
    auto* page = CategoryController::to();
    auto* player = VideoPlayerController::to();
    VideoEngine* engine = player->player();
    bool drawn = false;
    QObject::connect(engine, &VideoEngine::frameDrawn, [&] { drawn = true; });
    const QString caFile = AppOptionsHolder::get().caFile;

    // The ads of the player page: the backend's guest configuration carries a pre-roll. The first
    // series runs with no ad configured (the click path as it is without ads); the second with that
    // pre-roll, timed to the ad's first drawn frame.
    AdConfigService* ads = AdConfigService::to();
    waitFor([&] { return ads->hasLoaded(); }, 30000);
    const QList<PlayAd> guestPreRolls = ads->playAds().preRollAd;
    const auto serveAds = [&](const QJsonArray& preRolls) {
        admin(backend, QStringLiteral("ads"),
              {{"path", QStringLiteral("/Ad/playAdInfo")}, {"data", QJsonObject{{"play", preRolls}}}});
        bool reloaded = false;
        detach([](AdConfigService* service, bool& done) -> QCoro::Task<> {
            co_await service->reloadConfig();
            done = true;
        }(ads, reloaded));
        waitFor([&] { return reloaded; }, 30000);
    };
    serveAds({});
    if (!ads->playAds().preRollAd.isEmpty()) {
        std::fprintf(stderr, "the backend still configures a pre-roll\n");
        return 1;
    }

    std::vector<double> ours, engineAlone, theirs;
    for (int round = 0; round < rounds; ++round) {
        RootController::to()->selectCategory();
        waitFor([&] { return !engine->playing() && engine->duration() == 0; }, 10000);
        pause(300);
        drawn = false;
        QElapsedTimer clock;
        clock.start();
        page->onClickItemAt(0, round % 4);
        if (!waitFor([&] { return drawn; }, 30000)) {
            std::fprintf(stderr, "round %d: no frame (page %d, playing %d, position %.1f, window %d)\n", round + 1,
                         RootController::to()->currentIndex(), engine->playing(), engine->position(),
                         shell.window()->isExposed());
            continue;
        }
        const double a = double(clock.nsecsElapsed()) / 1e6;
        const QString address = player->core().title().currentMediaUrl();
        RootController::to()->selectCategory(); // stops the client's player before the baselines run
        waitFor([&] { return !engine->playing() && engine->duration() == 0; }, 10000);

        // The engine alone: the player page shown with nothing open, then the same address.
        RootController::to()->selectVideoPlayer();
        pause(500);
        drawn = false;
        clock.restart();
        detach(engine->open(address));
        const double c = waitFor([&] { return drawn; }, 30000) ? double(clock.nsecsElapsed()) / 1e6 : -1;
        RootController::to()->selectCategory();
        waitFor([&] { return !engine->playing() && engine->duration() == 0; }, 10000);

        const double b = mpvFirstFrameMs(address, caFile);
        backend.drain();
        std::printf("round %d: client %.1f ms, engine alone %.1f ms, mpv %.1f ms\n", round + 1, a, c, b);
        std::fflush(stdout);
        ours.push_back(a);
        if (c > 0)
            engineAlone.push_back(c);
        if (b > 0)
            theirs.push_back(b);
    }
    const double mOurs = median(ours), mEngine = median(engineAlone), mTheirs = median(theirs);
    std::printf("no ad configured: card click to first drawn frame, median: client %.1f ms, engine alone %.1f ms "
                "(ratio %.2f), mpv program %.1f ms (ratio %.2f)\n",
                mOurs, mEngine, mEngine > 0 ? mOurs / mEngine : 0.0, mTheirs, mTheirs > 0 ? mOurs / mTheirs : 0.0);

    // With the guest's pre-roll: the click to the ad's first drawn frame, against the mpv program on
    // the ad's clip.
    if (guestPreRolls.isEmpty() || !guestPreRolls.first().vodUrl) {
        std::fprintf(stderr, "the backend's guest configuration has no pre-roll clip\n");
        return 1;
    }
    const QString adClip = *guestPreRolls.first().vodUrl;
    serveAds({QJsonObject{{"id", guestPreRolls.first().id}, {"play_ad_type", 1}, {"vod_url", adClip},
                          {"count_down_time", 5}, {"play_ad_show", 0}}});
    VideoEngine* adEngine = ads->getAdPlayer(PlayAdType::preRoll);
    bool adDrawn = false;
    QObject::connect(adEngine, &VideoEngine::frameDrawn, [&] { adDrawn = true; });
    std::vector<double> toAd, adTheirs;
    for (int round = 0; round < rounds; ++round) {
        RootController::to()->selectCategory();
        waitFor([&] { return !engine->playing() && engine->duration() == 0 && !adEngine->playing(); }, 10000);
        pause(300);
        adDrawn = false;
        QElapsedTimer clock;
        clock.start();
        page->onClickItemAt(0, round % 4);
        if (!waitFor([&] { return adDrawn && player->isAdPlaying(); }, 30000)) {
            std::fprintf(stderr, "round %d: no ad frame (ad %d, ad playing %d)\n", round + 1, player->isAdPlaying(),
                         adEngine->playing());
            continue;
        }
        const double a = double(clock.nsecsElapsed()) / 1e6;
        RootController::to()->selectCategory();
        waitFor([&] { return !engine->playing() && !adEngine->playing(); }, 10000);
        const double b = mpvFirstFrameMs(adClip, caFile);
        backend.drain();
        std::printf("pre-roll round %d: client to the ad's frame %.1f ms, mpv on the ad clip %.1f ms\n", round + 1, a,
                    b);
        std::fflush(stdout);
        toAd.push_back(a);
        if (b > 0)
            adTheirs.push_back(b);
    }
    const double mToAd = median(toAd), mAdTheirs = median(adTheirs);
    std::printf("with a pre-roll: card click to the ad's first drawn frame, median: client %.1f ms, mpv program on "
                "the ad clip %.1f ms (ratio %.2f)\n",
                mToAd, mAdTheirs, mAdTheirs > 0 ? mToAd / mAdTheirs : 0.0);
    shell.shutdown();
    return 0;
}
