#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"
#include "pages/root/root_controller.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/video_engine.h"
#include "services/sensor_event_service.h"
#include "services/storage_service.h"
#include "utils/loading.h"

#include "test_support.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// Resolutions of one episode as the backend would list them, all of them playable clips.
QJsonArray threeResolutions(const QString& http, qint64 vurlId) {
    const QString base = http + QStringLiteral("/media/v/%1/").arg(vurlId);
    return {QJsonObject{{"id", 11}, {"resolution", "360P"}, {"name", "流畅"}, {"url", base + "360p/index.m3u8"}},
            QJsonObject{{"id", 12}, {"resolution", "720P"}, {"name", "高清"}, {"url", base + "720p/index.m3u8"}},
            QJsonObject{{"id", 13}, {"resolution", "AUTO"}, {"name", "自动"}, {"url", base + "master.m3u8"}}};
}

} // namespace

class TestPlayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<devserver::DevServer> m_server;
    VideoPlayerController* m_player = nullptr;
    int m_profile = 0;
    QStringList m_toasts;
    QMetaObject::Connection m_toastConnection;

    const devserver::Title* title(const std::function<bool(const devserver::Title&)>& pred) const {
        for (const auto& t : m_server->catalogue().titles)
            if (pred(t))
                return &t;
        return nullptr;
    }
    const devserver::Title* series() const {
        return title([](const devserver::Title& t) { return t.episodes.size() >= 3 && !t.hasPreview; });
    }
    void answerWith(const QString& path, const QJsonValue& data) {
        devserver::Fault fault;
        fault.path = QStringLiteral("/Pc") + path;
        fault.data = data;
        m_server->addFault(fault);
    }
    QString http() const { return m_server->httpBaseUrl().toString(QUrl::StripTrailingSlash); }
    void open(const devserver::Title& t) {
        await(m_player->init(QVariantMap{{"id", QString::number(t.id)}, {"name", t.name}, {"entrance", "频道页"}}));
    }
    void waitPlaying() {
        QTRY_VERIFY_WITH_TIMEOUT(m_player->player()->playing() && m_player->player()->position() > 0.2, 15000);
    }
    QList<QJsonObject> sentEvents(const QString& name) {
        await(SensorEventService::to()->flush());
        QList<QJsonObject> found;
        for (const auto& request : m_server->requests()) {
            const QJsonObject body = request.jsonBody();
            if (body.value("event").toString() == name)
                found << QJsonDocument::fromJson(body.value("properties").toString().toUtf8()).object();
        }
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        devserver::DevServerOptions options;
        options.cacheDir = m_dir.filePath(QStringLiteral("cache"));
        options.clipCount = 1;
        options.clipSeconds = 8;
        m_server = std::make_unique<devserver::DevServer>(options);
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->isMediaReady(), 120000);
        VideoEngine::Options engine;
        engine.headless = true;
        VideoEngine::setDefaultOptions(engine);
    }

    void init() {
        Registry::clear();
        m_server->reset();
        AppOptions options;
        options.apiDomains << DomainOption{QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort()), 1};
        options.caFile = m_server->caFile();
        AppOptionsHolder::set(options);
        ApiUrl::initializeDomains();
        StorageService::Options storage;
        storage.filePath = m_dir.filePath(QStringLiteral("profile-%1/store.sqlite").arg(++m_profile));
        await(Registry::putAsync<StorageService>([storage]() -> QCoro::Task<std::unique_ptr<StorageService>> {
            auto s = std::make_unique<StorageService>(storage);
            co_await s->init();
            co_return s;
        }));
        await(Registry::putAsync<SensorEventService>([]() -> QCoro::Task<std::unique_ptr<SensorEventService>> {
            using namespace std::chrono_literals;
            auto s = std::make_unique<SensorEventService>(SensorEventService::Options{1h, 1h, 1s});
            co_await s->init();
            co_return s;
        }));
        Registry::put(std::make_unique<RootController>(nullptr));
        m_player = Registry::put(std::make_unique<VideoPlayerController>(nullptr));
        m_toasts.clear();
        m_toastConnection = connect(LoadingState::instance(), &LoadingState::changed, this, [this] {
            if (!LoadingState::instance()->text().isEmpty())
                m_toasts << LoadingState::instance()->text();
        });
    }

    void cleanup() {
        disconnect(m_toastConnection);
        QTest::qWait(100);
        Registry::clear();
    }

    // [A, B, C] starts on C; after choosing A the next episode keeps A's id.
    void resolutionFollowsTheViewerAcrossEpisodes() {
        const auto* t = series();
        QVERIFY(t);
        QJsonArray resources = threeResolutions(http(), t->episodes.first().vurlId);
        answerWith(ApiPaths::resourceVurlDetail, resources);
        open(*t);
        QTRY_VERIFY(m_player->currentResolution().has_value());
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(13));
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
        waitPlaying();
        QCOMPARE(m_player->player()->address(), resources.at(2).toObject().value("url").toString());

        await(m_player->changeResolution(11));
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(11));
        QCOMPARE(m_player->player()->address(), resources.at(0).toObject().value("url").toString());

        await(m_player->switchEpisode(m_player->playList().at(1)));
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.at(1).vurlId);
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(11));
        // The same answer for every episode: ids match, so the viewer's choice is kept.
        QCOMPARE(m_player->player()->address(), resources.at(0).toObject().value("url").toString());
        waitPlaying();
        // Resolutions are asked once per episode and opening.
        const int asked = int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size());
        await(m_player->switchEpisode(m_player->playList().at(0)));
        QCOMPARE(int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size()), asked);
    }

    void previewOnlyTitlePlaysItsPreview() {
        const auto* t = title([](const devserver::Title& t) { return t.previewOnly() && t.hasPreview; });
        QVERIFY(t);
        open(*t);
        const auto list = m_player->playList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().vurlId, std::optional<qint64>(0));
        QCOMPARE(list.first().name, std::optional<QString>(QStringLiteral("预览")));
        QCOMPARE(m_player->currentPlayUrlId(), 0);
        waitPlaying();
        QCOMPARE(m_player->player()->address(), list.first().url.value_or(QString()));
        // No episode id: neither detail nor resolutions are asked for.
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetailShowOne).size(), 0);
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size(), 0);
    }

    void nextAndPreviousSayWhereTheyGo() {
        const auto* t = series();
        open(*t);
        QTRY_COMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
        m_player->playPrevious();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有上一集"));
        m_player->playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放下一集"));
        QTRY_COMPARE(m_player->currentPlayUrlId(), t->episodes.at(1).vurlId);
        m_player->switchEpisodeAt(int(m_player->playList().size()) - 1);
        QTRY_VERIFY(m_player->isLastEpisode());
        m_player->playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有下一集"));
        m_player->playPrevious();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放上一集"));
    }

    void noAddressSaysSo() {
        const auto* t = series();
        answerWith(ApiPaths::resourceVurlDetail, QJsonArray{});
        QJsonObject list{{"page", "1"}, {"total_vod_vurl", "1"},
                         {"urls", QJsonArray{QJsonObject{{"name", "第1集"}, {"vurl_id", t->episodes.first().vurlId}}}}};
        answerWith(ApiPaths::resourceGetOnePlayList, list);
        open(*t);
        QTRY_VERIFY(m_toasts.contains(QStringLiteral("播放地址获取失败")));
        QVERIFY(m_player->player()->address().isEmpty());
    }

    // Several end signals within 100 ms are handled once: the episode is loaded again, paused at 0.
    void endOfEpisodeIsHandledOnce() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        QSignalSpy loads(m_player->player(), &VideoEngine::fileLoaded);
        m_player->onVideoCompleted();
        QTest::qWait(30);
        m_player->onVideoCompleted();
        QTest::qWait(30);
        m_player->onVideoCompleted();
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 5000);
        QTest::qWait(300);
        QCOMPARE(loads.size(), 1);
        QVERIFY(!m_player->player()->playing());
        QVERIFY(m_player->player()->position() < 0.5);
        QVERIFY(m_player->player()->duration() > 0);
    }

    void realEndOfAShortClipStopsAtItsStart() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        m_player->player()->seek(m_player->player()->duration() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->player()->playing() && m_player->player()->position() < 0.5, 10000);
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
    }

    void rateIsShownAsTheEngineReportsIt_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("icon");
        QTest::newRow("1.5") << "1.5" << "1.5" << "icon_speed_1_5_n.png";
        QTest::newRow("0.75") << "0.75" << "0.75" << "icon_speed_0_75_n.png";
        QTest::newRow("3.0") << "3.0" << "3.0" << "icon_speed_3_0_n.png";
        QTest::newRow("1.25 shows the 1.0 picture") << "1.25" << "1.25" << "icon_speed_1_0_n.png";
    }
    void rateIsShownAsTheEngineReportsIt() {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(QString, icon);
        open(*series());
        waitPlaying();
        await(m_player->changeRate(rate));
        QTRY_COMPARE(m_player->currentPlayRate(), shown);
        QVERIFY(m_player->rateIcon().endsWith(icon));
        QCOMPARE(m_player->player()->rate(), rate.toDouble());
    }

    void resetStopsUnlessPictureInPicture() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        RootController::to()->selectVideoPlayer(QVariantMap{{"id", QString::number(t->id)}});
        RootController::to()->startPictureInPicture(PipSource::videoPlayer);
        QVERIFY(RootController::to()->pipMode());
        await(m_player->reset());
        QVERIFY(m_player->player()->playing());
        QVERIFY(!m_player->playList().isEmpty());

        RootController::to()->dismissPictureInPicture();
        await(m_player->reset());
        QVERIFY(!m_player->player()->playing());
        QVERIFY(m_player->playList().isEmpty());
        QCOMPARE(m_player->currentPlayUrlId(), 0);
        QVERIFY(!m_player->videoInfo());
    }

    void engineErrorBecomesAFailureEvent() {
        const auto* t = series();
        QJsonArray broken{QJsonObject{{"id", 1}, {"name", "坏"}, {"url", http() + "/media/v/0/missing/index.m3u8"}}};
        answerWith(ApiPaths::resourceVurlDetail, broken);
        open(*t);
        QList<QJsonObject> failures;
        QTRY_VERIFY_WITH_TIMEOUT(!(failures = sentEvents(QStringLiteral("ViewMovieFailSvr"))).isEmpty(), 10000);
        const QJsonObject p = failures.first();
        QCOMPARE(p.value("movie_id").toString(), QString::number(t->id));
        QCOMPARE(p.value("movie_entrance").toString(), QStringLiteral("频道页"));
        QVERIFY(!p.value("fail_reason").toString().isEmpty());
        QVERIFY(p.contains("app_number") && p.contains("$os") && p.contains("IOS_frame"));
    }

    void leavingSendsTheViewingEvent() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        QTest::qWait(1200);
        await(m_player->reset());
        QList<QJsonObject> views;
        QTRY_VERIFY(!(views = sentEvents(QStringLiteral("ViewMovieSvr"))).isEmpty());
        const QJsonObject p = views.first();
        QCOMPARE(p.value("movie_id").toString(), QString::number(t->id));
        QCOMPARE(p.value("entrance").toString(), QStringLiteral("频道页"));
        QCOMPARE(p.value("movie_country").toString(), t->area);
        QCOMPARE(p.value("movie_episode").toString(), t->episodes.first().name);
        QCOMPARE(p.value("rating").toDouble(), QString::number(t->score, 'f', 1).toDouble());
        QCOMPARE(p.value("is_long_video").toBool(), false); // the clips are shorter than three minutes
        QCOMPARE(p.value("label").toString(), t->tags.join(','));
        QVERIFY(p.value("$event_duration").toInt() >= 1);
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_player.moc"
