// Resume and skip with the real engine: the position saved as playback goes, the resume point, the
// backend's and the viewer's own skip points, moving on at the end, and a kill in the middle.
#include "player_fixture.h"

#include "api/api_url.h"
#include "core/app_options.h"
#include "stores/user_store.h"

#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTextStream>

#include <csignal>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// A detail answer for every episode: points of the given source, setting allowed or not.
QJsonObject detail(int timeSource, int startAt, int endAt, bool allowSetting = false) {
    return QJsonObject{{"id", "1"},
                       {"vurl_id", "1"},
                       {"state", "1"},
                       {"vip", "0"},
                       {"type", "1"},
                       {"isNeedVip", "0"},
                       {"time_source", timeSource},
                       {"start_at", startAt},
                       {"end_at", endAt},
                       {"show_start_end_button", allowSetting}};
}

} // namespace

class TestResume : public PlayerFixture {
    Q_OBJECT

    QList<double> m_positions;
    QMetaObject::Connection m_positionLog;

    void logPositions() {
        m_positions.clear();
        disconnect(m_positionLog);
        m_positionLog = connect(engine(), &VideoEngine::positionChanged, this,
                                [this](double p) { m_positions << p; });
    }
    [[nodiscard]] bool seenBetween(double from, double to) const {
        return std::any_of(m_positions.begin(), m_positions.end(),
                           [&](double p) { return p >= from && p <= to; });
    }
    void setConfig(bool autoSkip, bool autoPlayNext) {
        await(UserConfigStore::to()->updateConfig(UserConfig{autoSkip, autoPlayNext}));
    }
    VideoHistory record(const devserver::Title& t, qint64 vurlId, qint64 position) {
        VideoHistory h;
        VodInfo info;
        info.vodId = QString::number(t.id);
        info.vodName = t.name;
        h.vodInfo = info;
        h.vurlId = vurlId;
        h.vurlName = t.episodes.first().name;
        h.playPosition = position;
        h.lastWatchTime = QDateTime::currentDateTime();
        return h;
    }
    [[nodiscard]] std::optional<qint64> savedPosition(const devserver::Title& t, qint64 vurlId) const {
        const auto found = HistoryStore::to()->find(QString::number(t.id), vurlId);
        return found ? found->playPosition : std::nullopt;
    }
    // Opens the title paused at its first episode's start with the engine loaded.
    void openPaused(const devserver::Title& t) {
        open(t);
        QTRY_VERIFY_WITH_TIMEOUT(engine()->duration() > 0, 15000);
        engine()->pause();
        QTRY_VERIFY(!engine()->playing());
        // The engine may still report where playback stopped; tests that feed positions themselves
        // start once it has been quiet for a moment (a slow run saw a late report land among them).
        QSignalSpy reports(engine(), &VideoEngine::positionChanged);
        for (int tries = 0; tries < 20; ++tries) {
            reports.clear();
            QTest::qWait(200);
            if (reports.isEmpty())
                break;
        }
        QVERIFY(reports.isEmpty());
    }

private Q_SLOTS:
    // Saved every 5 s of playback and after a seek back: the tick's table on an 8-second clip.
    void positionTickSaves() {
        const auto* t = series();
        QVERIFY(t);
        openPaused(*t);
        const qint64 episode = t->episodes.first().vurlId;
        VideoEngine* engine = this->engine();
        struct Step {
            double position;
            std::optional<qint64> saved;
        };
        // 4 s after the last save is not enough; 5 s is; going back a second or more saves, a landing a
        // hair before the saved second does not.
        const QList<Step> steps{{4.2, std::nullopt}, {5.1, 5}, {6.9, 5}, {2.3, 2}, {6.0, 2}, {7.4, 7}, {6.95, 7}};
        for (const Step& step : steps) {
            Q_EMIT engine->positionChanged(step.position);
            QTRY_COMPARE(savedPosition(*t, episode), step.saved);
            QTest::qWait(50);
            QCOMPARE(savedPosition(*t, episode), step.saved);
        }
        // What was saved is durable: a new store on the same file reads it.
        await(StorageService::to()->flush());
        const QString file = storeFile();
        openProfile(file);
        QCOMPARE(savedPosition(*t, episode), std::optional<qint64>(7));
    }

    // The saved position minus 5 s; a finished episode (0) and a short one start at the beginning; a
    // position at or past the end seeks nowhere.
    void resumesFromTheLocalHistory_data() {
        QTest::addColumn<qint64>("saved");
        QTest::addColumn<qint64>("resumedAt");
        QTest::newRow("6 s → 1 s") << qint64(6) << qint64(1);
        QTest::newRow("3 s → 0") << qint64(3) << qint64(0);
        QTest::newRow("finished") << qint64(0) << qint64(0);
        QTest::newRow("beyond the end") << qint64(30) << qint64(-1);
    }
    void resumesFromTheLocalHistory() {
        QFETCH(qint64, saved);
        QFETCH(qint64, resumedAt);
        const auto* t = series();
        QVERIFY(t);
        HistoryStore::to()->setHistoryList({record(*t, t->episodes.first().vurlId, saved)});
        await(HistoryStore::to()->saveHistory());
        logPositions();
        open(*t);
        waitPlaying();
        if (resumedAt > 0) {
            QTRY_COMPARE(m_core->progress().lastSavedSecond(), resumedAt);
            QTest::qWait(500); // the landing point is not taken for a step back
            QCOMPARE(m_core->progress().lastSavedSecond(), resumedAt);
            QCOMPARE(savedPosition(*t, t->episodes.first().vurlId), std::optional<qint64>(saved));
            QVERIFY2(!seenBetween(0.2, resumedAt - 0.2), "playback jumped to the resume point");
            // Opened there: nothing before the resume point was ever played, not even its first frames.
            for (double p : std::as_const(m_positions))
                if (p > 0)
                    QVERIFY2(p >= double(resumedAt) - 0.3, qPrintable(QString::number(p)));
        } else {
            QVERIFY(m_core->progress().lastSavedSecond() == 0);
            QTRY_VERIFY(seenBetween(0.2, 1.5)); // from the start
        }
    }

    // Backend points (3 s and 6 s of 8): the opening is jumped over, the ending jumps to the end and
    // the next episode starts by itself.
    void serverPointsSkipAndMoveOn() {
        const auto* t = series();
        QVERIFY(t);
        setConfig(true, true);
        answerWith(ApiPaths::resourceVurlDetailShowOne, detail(1, 3, 6));
        logPositions();
        open(*t);
        QTRY_VERIFY_WITH_TIMEOUT(title().currentPlayUrlId() == t->episodes.at(1).vurlId, 20000);
        QVERIFY2(!seenBetween(1.2, 2.9), "the opening was played");
        QVERIFY2(!seenBetween(6.3, 7.6), "the ending was played");
        // The finished episode was saved at 0, so it starts from the beginning next time.
        QTRY_COMPARE(savedPosition(*t, t->episodes.first().vurlId), std::optional<qint64>(0));
    }

    // Without backend points the viewer's own opening (3 s) is jumped over, unless a point was just set.
    void customOpeningUnlessJustSet_data() {
        QTest::addColumn<bool>("justSet");
        QTest::newRow("custom opening") << false;
        QTest::newRow("point just set") << true;
    }
    void customOpeningUnlessJustSet() {
        QFETCH(bool, justSet);
        const auto* t = series();
        QVERIFY(t);
        setConfig(false, false);
        answerWith(ApiPaths::resourceVurlDetailShowOne, detail(0, 0, 0, true));
        CustomVideoConfig config;
        config.vodId = QString::number(t->id);
        config.skipTag.opening = std::chrono::seconds(3);
        CustomVideoConfigStore::to()->setConfigList({config});
        open(*t);
        waitPlaying();
        if (justSet) {
            await(m_core->skipPoints().customSkipEndingSetting(7.5));
            QVERIFY(m_core->skipPoints().isSettingCustomSkipTag());
            QCOMPARE(m_core->skipPoints().customOpening(), 3.0); // the ending was added, the opening kept
            QCOMPARE(m_core->skipPoints().customEnding(), 7.0);
        }
        setConfig(true, false);
        logPositions();
        engine()->seek(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(engine()->position() > 3.5, 15000);
        QCOMPARE(seenBetween(1.2, 2.8), justSet);
    }

    // The preview clip is never saved nor skipped.
    void previewIsNeitherSavedNorSkipped() {
        const auto* t = title([](const devserver::Title& t) { return t.previewOnly() && t.hasPreview; });
        QVERIFY(t);
        setConfig(true, true);
        CustomVideoConfig config;
        config.vodId = QString::number(t->id);
        config.skipTag.opening = std::chrono::seconds(3);
        CustomVideoConfigStore::to()->setConfigList({config});
        logPositions();
        open(*t);
        QCOMPARE(title().currentPlayUrlId(), qint64(0));
        waitPlaying();
        Q_EMIT engine()->positionChanged(5.5);
        QTRY_VERIFY_WITH_TIMEOUT(engine()->position() > 3.5, 15000);
        QVERIFY(seenBetween(1.2, 2.8));
        QVERIFY(HistoryStore::to()->historyList().isEmpty());
    }

    // At the end without moving on, the episode waits paused at its start; the last one says so.
    void endWithoutMovingOn_data() {
        QTest::addColumn<bool>("last");
        QTest::addColumn<bool>("autoPlayNext");
        QTest::addColumn<QString>("toast");
        QTest::newRow("auto-next off") << false << false << "";
        QTest::newRow("last episode, auto-next on") << true << true << "没有下一集";
        QTest::newRow("last episode, auto-next off") << true << false << "没有下一集";
    }
    void endWithoutMovingOn() {
        QFETCH(bool, last);
        QFETCH(bool, autoPlayNext);
        QFETCH(QString, toast);
        const auto* t = series();
        QVERIFY(t);
        setConfig(false, autoPlayNext);
        open(*t);
        waitPlaying();
        if (last) {
            playback().switchEpisodeAt(int(title().playList().size()) - 1);
            QTRY_VERIFY(title().isLastEpisode());
            waitPlaying();
        }
        const qint64 episode = title().currentPlayUrlId();
        m_toasts.clear();
        engine()->seek(engine()->duration() - 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(!engine()->playing() && engine()->duration() > 0 &&
                                     engine()->position() < 0.5,
                                 15000);
        QTest::qWait(300);
        QCOMPARE(title().currentPlayUrlId(), episode);
        QVERIFY(!engine()->playing());
        if (!toast.isEmpty())
            QTRY_VERIFY(m_toasts.contains(toast));
        else
            QVERIFY(!m_toasts.contains(QStringLiteral("没有下一集")));
    }

    // The episode named by the server's history replaces the first one chosen.
    void serverHistoryPicksTheEpisode() {
        const auto* t = series();
        QVERIFY(t);
        Registry::put(std::make_unique<UserStore>(nullptr)); // not signed in: the answer comes from the fault
        const auto& third = t->episodes.at(2);
        answerWith(ApiPaths::userHistoryIndex,
                   QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "9"},
                                                               {"vod_id", QString::number(t->id)},
                                                               {"episode", third.name},
                                                               {"nowtime", "4"}}}}});
        open(*t);
        QTRY_COMPARE(title().currentPlayUrlId(), third.vurlId);
    }

    // A kill during playback loses at most the last 5 s, and the next start resumes from what was kept.
    void killDuringPlaybackKeepsThePosition() {
        const auto* t = series();
        QVERIFY(t);
        const QString file = storeFile();
        Registry::clear(); // the child owns the store while it plays
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VESNOR_RESUME_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("VESNOR_RESUME_STORE"), file);
        env.insert(QStringLiteral("VESNOR_RESUME_API"),
                   QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort()));
        env.insert(QStringLiteral("VESNOR_RESUME_CA"), m_server->caFile());
        env.insert(QStringLiteral("VESNOR_RESUME_TITLE"), QString::number(t->id));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        double last = 0;
        QByteArray pending;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                pending += child.readAllStandardOutput();
                for (const QByteArray& line : pending.split('\n'))
                    if (line.startsWith("position "))
                        last = std::max(last, line.mid(9).toDouble());
                return last >= 6.5;
            }(),
            30000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        openProfile(file);
        const auto kept = savedPosition(*t, t->episodes.first().vurlId);
        QVERIFY(kept.has_value());
        QVERIFY2(double(*kept) >= last - 5, qPrintable(QStringLiteral("kept %1 of %2").arg(*kept).arg(last)));
        open(*t);
        waitPlaying();
        QCOMPARE(m_core->progress().lastSavedSecond(), std::max<qint64>(*kept - 5, 0));
    }
};

std::unique_ptr<QObject> makeResumeTests() {
    return std::make_unique<TestResume>();
}

// The killed process: plays the title's first episode from a fresh start and reports its position.
int resumeChildMain() {
    VideoEngine::Options engine;
    engine.headless = true;
    VideoEngine::setDefaultOptions(engine);
    AppOptions options;
    options.apiDomains << DomainOption{qEnvironmentVariable("VESNOR_RESUME_API"), 1};
    options.caFile = qEnvironmentVariable("VESNOR_RESUME_CA");
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    StorageService::Options storage;
    storage.filePath = qEnvironmentVariable("VESNOR_RESUME_STORE");
    putStorage(storage);
    Registry::put(std::make_unique<HistoryService>(nullptr));
    Registry::put(std::make_unique<HistoryStore>(nullptr));
    Registry::put(std::make_unique<UserConfigStore>(nullptr));
    Registry::put(std::make_unique<CustomVideoConfigStore>(nullptr));
    PlayerServices services;
    services.history = HistoryService::to();
    services.userConfig = UserConfigStore::to();
    services.customPoints = CustomVideoConfigStore::to();
    PlayerCore player(std::make_unique<VideoTitleSource>(services.history), services);
    QTextStream out(stdout);
    QObject::connect(player.engine(), &VideoEngine::positionChanged,
                     [&out](double p) { out << "position " << p << Qt::endl; });
    PlayRequest request;
    request.vodId = qEnvironmentVariable("VESNOR_RESUME_TITLE");
    request.entrance = QStringLiteral("频道页");
    await(player.playback().open(request));
    return QCoreApplication::exec();
}

#include "test_resume.moc"
