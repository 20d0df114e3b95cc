/*
 * Runs each player test on a clean profile, with real clips streamed from a local server. The
 * server starts once per test class, while the registry, services and player are rebuilt before
 * each test function or data row. openProfile() fills the registry first and makeCore() then
 * builds the player from it. The player gets those services as plain pointers, so it is always
 * destroyed before the registry is cleared. Tests choose a title from the server's catalogue, open
 * it through the player, and check the engine, the recorded toasts or the requests the server
 * logged.
 */
#pragma once

#include "api/api_paths.h"
#include "backend_device.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "platform/video_engine.h"
#include "player/playback_controller.h"
#include "player/player_core.h"
#include "player/progress_keeper.h"
#include "player/skip_points.h"
#include "player/title_state.h"
#include "player/video_title_source.h"
#include "services/ad_config_service.h"
#include "services/custom_video_config_service.h"
#include "services/history_service.h"
#include "services/sensor_event_service.h"
#include "services/user_config_service.h"
#include "storage/storage_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/history_store.h"
#include "stores/user_config_store.h"
#include "utils/loading.h"

#include "test_support.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vesnor::test {

// Resolutions of one episode as the backend would list them, all of them playable clips.
QJsonArray threeResolutions(const QString& http, qint64 vurlId);

// A player over the backend's long videos, with a fresh store and registry per test, against the
// local backend whose 8-second clips it plays through the real engine (headless). Test classes of
// the player's binary derive from it; its slots run around each of theirs.
class PlayerFixture : public QObject {
    Q_OBJECT

protected:
    // Eight-second clips, one set of them; the client's own request time-outs.
    static BackendDevice::Options backendOptions() {
        BackendDevice::Options options;
        options.server.media = true;
        options.server.clipCount = 1;
        options.server.clipSeconds = 8;
        options.timeouts = ApiTimeouts{};
        return options;
    }

    // Declared before m_core, so it is destroyed after it: the server outlives the player that
    // streams from it.
    BackendDevice m_backend{backendOptions()};
    // Points into m_backend and is null until initTestCase() has started the server.
    devserver::DevServer* m_server = nullptr; // the fixture's backend
    std::unique_ptr<PlayerCore> m_core;
    QStringList m_toasts;
    QMetaObject::Connection m_toastConnection;

    // The first match in catalogue order, or null when no title fits, so tests check the result
    // before using it.
    const devserver::Title* title(const std::function<bool(const devserver::Title&)>& pred) const {
        for (const auto& t : m_server->catalogue().titles)
            if (pred(t))
                return &t;
        return nullptr;
    }
    const devserver::Title* series() const {
        return title([](const devserver::Title& t) { return t.episodes.size() >= 3 && !t.hasPreview; });
    }
    // The path comes without its "/Pc" prefix: "/AppUser/showOne" is answered at
    // "/Pc/AppUser/showOne".
    void answerWith(const QString& path, const QJsonValue& data) {
        devserver::Fault fault;
        fault.path = QStringLiteral("/Pc") + path;
        fault.data = data;
        m_server->addFault(fault);
    }
    // Without a trailing slash, so that appending "/pic/ad/3.png" gives a single slash.
    QString http() const { return m_server->httpBaseUrl().toString(QUrl::StripTrailingSlash); }
    [[nodiscard]] static PlayRequest request(const devserver::Title& t) {
        PlayRequest request;
        request.vodId = QString::number(t.id);
        request.name = t.name;
        request.entrance = QStringLiteral("频道页");
        return request;
    }
    // Returns only when the open has finished. A test that must act while it is under way detaches
    // playback().open() instead.
    void open(const devserver::Title& t) { await(playback().open(request(t))); }
    // These accessors need a live m_core. makeCore() replaces it, so fetch them again afterwards.
    [[nodiscard]] VideoEngine* engine() const { return m_core->engine(); }
    [[nodiscard]] TitleState& title() const { return m_core->title(); }
    [[nodiscard]] PlaybackController& playback() const { return m_core->playback(); }
    void waitPlaying() {
        // The playing flag alone could be set before a frame has moved, so the position must also
        // pass 0.2 s.
        QTRY_VERIFY_WITH_TIMEOUT(engine()->playing() && engine()->position() > 0.2, 15000);
    }
    QList<QJsonObject> sentEvents(const QString& name) {
        // Events still queued in the client are not in the server's log yet, so they are sent
        // first.
        await(SensorEventService::to()->flush());
        QList<QJsonObject> found;
        for (const auto& request : m_server->requests()) {
            const QJsonObject body = request.jsonBody();
            // The properties arrive as JSON text inside the JSON body and need a second parse.
            // Text that does not parse still adds an empty object, so the count stays right.
            if (body.value("event").toString() == name)
                found << QJsonDocument::fromJson(body.value("properties").toString().toUtf8()).object();
        }
        return found;
    }

    // A fresh registry over the store file: storage, analytics, the watch history, the playback
    // preferences and custom skip points; and a player over them.
    void openProfile(const QString& storeFile) {
        // The old player goes first, as it holds pointers to services that the next line destroys.
        m_core.reset();
        Registry::clear();
        m_server->reset();
        m_backend.pointClient();
        m_backend.openStorage(storeFile);
        // Waits until init() has completed, so the service is ready before the player is given it.
        await(
            Registry::putAsync<SensorEventService>([]() -> QCoro::Task<std::unique_ptr<SensorEventService>> {
                using namespace std::chrono_literals;
                auto s = std::make_unique<SensorEventService>(SensorEventService::Options{1h, 1h, 1s});
                co_await s->init();
                co_return s;
            }));
        Registry::put(std::make_unique<HistoryService>(nullptr));
        Registry::put(std::make_unique<UserConfigService>(nullptr));
        Registry::put(std::make_unique<CustomVideoConfigService>(nullptr));
        Registry::put(std::make_unique<HistoryStore>(nullptr));
        Registry::put(std::make_unique<UserConfigStore>(nullptr));
        Registry::put(std::make_unique<CustomVideoConfigStore>(nullptr));
        // Looks its services up in the registry, so it must follow the registrations above.
        makeCore();
        m_toasts.clear();
        // A second openProfile() in one test would otherwise record each toast twice. On the first
        // call the connection is empty and this does nothing.
        disconnect(m_toastConnection);
        m_toastConnection = connect(LoadingState::instance(), &LoadingState::changed, this, [this] {
            if (!LoadingState::instance()->text().isEmpty())
                m_toasts << LoadingState::instance()->text();
        });
    }
    [[nodiscard]] QString storeFile() const { return m_backend.storeFile(); }
    // A new player over the registered services, with the in-player ads of this service when given.
    void makeCore(AdConfigService* ads = nullptr) {
        // Assigning alone would build the new player while the old one still existed.
        m_core.reset();
        PlayerServices services;
        services.history = HistoryService::to();
        services.userConfig = UserConfigStore::to();
        services.customPoints = CustomVideoConfigStore::to();
        services.customPointsService = CustomVideoConfigService::to();
        services.events = SensorEventService::to();
        // Null unless a test passes a service, which must then outlive the player.
        services.ads = ads;
        m_core = std::make_unique<PlayerCore>(std::make_unique<VideoTitleSource>(services.history), services);
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_backend.start(&error), qPrintable(error));
        m_server = &m_backend.server();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->isMediaReady(), 120000);
        // Set before init() builds the first player, so that its engine already starts headless.
        VideoEngine::Options engine;
        engine.headless = true;
        VideoEngine::setDefaultOptions(engine);
    }

    void init() {
        m_backend.fresh();
        openProfile(storeFile());
    }

    void cleanup() {
        // Texts shown during teardown are no longer recorded.
        disconnect(m_toastConnection);
        // Keeps the event loop running briefly, so pending callbacks can arrive while the player
        // and services still exist.
        QTest::qWait(100);
        m_core.reset();
        Registry::clear();
    }
};

} // namespace vesnor::test
