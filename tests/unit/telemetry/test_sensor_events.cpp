/*
 * Checks the path of an analytics event from a push or track call through the in-memory queue and
 * its stored copy to the local backend. Tests push events, wait with whenSaved() for the disk or
 * with whenIdle() for sending to end, then compare the queue, the store, the log and the requests
 * the backend received. Faults on the analytics path make sends fail or hang, and restart() shows
 * what survives in the store. Timer intervals are passed to startSensor() so that one timer is
 * fast and the others stay out of the way. The page history is static state, reset around each
 * test.
 */
#include "telemetry_fixture.h"

#include "core/app_options.h"
#include "core/app_pages.h"
#include "core/detach.h"
#include "core/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>
#include <QWindow>

using namespace vesnor;
using namespace vesnor::test;
using namespace std::chrono_literals;

namespace {

// Reads the service's own queue; the overload below does the same for bodies the backend received.
QStringList namesOf(const QList<SensorEvent>& events) {
    QStringList names;
    for (const auto& e : events)
        names << e.event;
    return names;
}

// A body without an event name adds an empty string instead of being skipped, so it shows up in a
// comparison.
QStringList namesOf(const QList<QJsonObject>& bodies) {
    QStringList names;
    for (const auto& body : bodies)
        names << body.value(QStringLiteral("event")).toString();
    return names;
}

// A fault on the analytics path: an HTTP status, a delay before answering, for a number of requests.
devserver::Fault pushFault(int status, int delayMs, int times) {
    // The tests pass times -1 where the fault must last through all attempts, and status 0 with a
    // long delay where a request should hang, not fail.
    devserver::Fault fault;
    fault.path = TelemetryFixture::pushPath;
    fault.status = status;
    fault.delayMs = delayMs;
    fault.times = times;
    return fault;
}

// Port 0 lets the system pick a free port. Once the probe is gone nothing listens there, so a
// connection fails quickly instead of waiting for a timeout.
int closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace

class TestSensorEvents : public QObject {
    Q_OBJECT

    TelemetryFixture f;

private Q_SLOTS:
    void initTestCase() { f.startServer(); }
    void cleanupTestCase() { releaseTelemetryLog(); }
    void init() {
        f.freshProfile();
        AppPages::resetHistory();
    }
    // The page history lives outside the fixture, so closing the services does not clear it.
    // Without this reset the routes pushed by appStartProperties() would remain for whatever runs
    // next.
    void cleanup() {
        f.closeAll();
        AppPages::resetHistory();
    }

    // The twentieth event sends a batch of twenty at once; fewer wait for the periodic sender.
    void batchOfTwentyGoesAtOnce_data() {
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("sentAtOnce");
        QTest::newRow("19 wait for the timer") << 19 << 0;
        QTest::newRow("20 go at once") << 20 << 20;
        // The full batch of 20 starts the sending, and the other 5 follow in the same run without
        // waiting for the timer.
        QTest::newRow("25 send one batch, then the rest") << 25 << 25;
    }
    void batchOfTwentyGoesAtOnce() {
        QFETCH(int, pushed);
        QFETCH(int, sentAtOnce);
        f.startConfig();
        // The 400 ms timer is slow enough for the first count below to be taken before it fires,
        // and fast enough for the 19-event row to finish. The flush timer at one hour plays no
        // part.
        auto* sensor = f.startSensor({.sendInterval = 400ms, .flushInterval = 1h, .counterTick = 1s});
        for (int i = 0; i < pushed; ++i)
            sensor->pushEvent(QStringLiteral("e%1").arg(i), {{QStringLiteral("n"), i}});
        await(sensor->whenIdle());
        // Taken once nothing is being sent: with 19 events pushed, no request may have gone out
        // yet.
        QCOMPARE(f.sentEvents().size(), sentAtOnce);
        // In the 19-event row this waits for the timer; in the other rows it already holds.
        QTRY_COMPARE(f.sentEvents().size(), pushed);
        // The backend counts a request on arrival, before the service has handled the answer.
        // Waiting here lets the last events leave the queue and the store before both are checked
        // for being empty.
        await(sensor->whenIdle());

        const auto sent = f.sentEvents();
        for (int i = 0; i < pushed; ++i) {
            QCOMPARE(sent[i].value(QStringLiteral("event")).toString(), QStringLiteral("e%1").arg(i));
            // Without a signed-in user the device identifier, without braces, names the sender.
            QCOMPARE(sent[i].value(QStringLiteral("phone_key")).toString(), QStringLiteral("A1B2-C3"));
            // The properties travel as JSON text inside the JSON body, not as a nested object, so
            // propertiesOf() has to parse them a second time.
            QVERIFY(sent[i].value(QStringLiteral("properties")).isString());
            QCOMPARE(TelemetryFixture::propertiesOf(sent[i]), QJsonObject({{QStringLiteral("n"), i}}));
        }
        QVERIFY(sensor->queue().isEmpty());
        QVERIFY(TelemetryFixture::storedQueue().isEmpty());
    }

    // An event is attempted four times, then dropped; the stored queue ends empty.
    void failingEventDroppedAfterFourAttempts_data() {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("backend answers an error") << false;
        QTest::newRow("backend unreachable") << true;
    }
    void failingEventDroppedAfterFourAttempts() {
        QFETCH(bool, unreachable);
        if (unreachable) {
            // The services are closed before the domain changes and started again after it, so
            // that none of them keeps the address of the running backend.
            f.closeAll();
            AppOptions options = AppOptionsHolder::get();
            options.apiDomains = {{QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), 1}};
            AppOptionsHolder::set(options);
            f.restart();
        } else {
            // Lasts for all attempts, so no retry can succeed.
            f.server->addFault(pushFault(400, 0, -1));
        }
        auto* sensor = f.startSensor();
        takeTelemetryLog();
        sensor->pushEvent(QStringLiteral("ViewMovieFailSvr"), {{QStringLiteral("vod_id"), 7}});
        // One flush goes through all four attempts: the retries follow each other and need no
        // timer.
        await(sensor->flush());
        await(sensor->whenIdle());

        const QStringList log = takeTelemetryLog();
        // Counted in the log because both rows write there: one line per failed attempt, then a
        // single line for the drop.
        QCOMPARE(log.filter(QStringLiteral("[SensorEventService] Failed to send event: ViewMovieFailSvr")).size(), 4);
        QCOMPARE(log.filter(QStringLiteral("[SensorEventService] Sensor event failed after max retries: "
                                           "ViewMovieFailSvr")).size(),
                 1);
        // An unreachable backend records nothing, so requests can be counted only in the other
        // row.
        if (!unreachable)
            QCOMPARE(f.sentEvents().size(), 4);
        QVERIFY(sensor->queue().isEmpty());
        QVERIFY(TelemetryFixture::storedQueue().isEmpty());
    }

    // A restart between failures keeps the event with its count; the count then runs out.
    void restartKeepsRetryCount() {
        // Faults are used up in the order they were added: requests one and two get the 400, the
        // third meets the delay added next.
        f.server->addFault(pushFault(400, 0, 2));
        // The third attempt hangs, so the test can restart while the event is in flight.
        f.server->addFault(pushFault(0, 3000, 1));
        auto* sensor = f.startSensor();
        sensor->pushEvent(QStringLiteral("BufferMovieSvr"));
        // Not awaited, because the flush cannot finish while the third request is held back.
        detach(sensor->flush());
        // The backend lists a request when it arrives, so the third counts although its answer is
        // still pending.
        QTRY_COMPARE(f.sentEvents().size(), 3);
        // Waits for the disk only. whenIdle() would sit out the hanging request, and the test
        // would lose the moment it wants to restart in.
        await(sensor->whenSaved());
        // The stored count covers the two failures so far. The attempt in flight has no result yet
        // and is not counted.
        QCOMPARE(TelemetryFixture::storedQueue(),
                 QList<SensorEvent>({SensorEvent{QStringLiteral("BufferMovieSvr"), {}, 2}}));

        f.restart();
        // Removes what is left of the delay, so that attempts after the restart fail at once.
        f.server->clearFaults();
        f.server->addFault(pushFault(400, 0, -1));
        sensor = f.startSensor();
        QCOMPARE(sensor->queue(), QList<SensorEvent>({SensorEvent{QStringLiteral("BufferMovieSvr"), {}, 2}}));
        takeTelemetryLog();
        await(sensor->flush());
        await(sensor->whenIdle());
        // Attempts three (count 2) and four (count 3, no longer stored), then dropped.
        QCOMPARE(f.sentEvents().size(), 5);
        // The backend saw three requests before the restart and two after it, five in all. The one
        // cut off by the restart never counted as a failure, so it was made again.
        QCOMPARE(takeTelemetryLog().filter(QStringLiteral("failed after max retries: BufferMovieSvr")).size(), 1);
        QVERIFY(TelemetryFixture::storedQueue().isEmpty());
    }

    void loadStoredQueue_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QList<int>>("retryCounts");
        QTest::addColumn<bool>("logsFailure");
        // The entry without a retryCount loads with 0.
        QTest::newRow("counts below three load")
            << R"([{"event":"a","properties":{"x":1},"retryCount":0},{"event":"b","properties":{},"retryCount":2},
                  {"event":"c","properties":{}}])"
            << QStringList{"a", "b", "c"} << QList<int>{0, 2, 0} << false;
        // A count of three means that one attempt was left when it was written; such events are
        // passed over without a failure line.
        QTest::newRow("count three and above do not load")
            << R"([{"event":"a","properties":{},"retryCount":3},{"event":"b","properties":{},"retryCount":1},
                  {"event":"c","properties":{},"retryCount":7}])"
            << QStringList{"b"} << QList<int>{1} << false;
        QTest::newRow("not JSON") << "[{\"event\":" << QStringList{} << QList<int>{} << true;
        // Valid JSON that is no array is reported as a failure, just like broken text.
        QTest::newRow("not an array") << R"({"event":"a"})" << QStringList{} << QList<int>{} << true;
        // The number as event name and the bare string are skipped while "a" and "d" load, but the
        // failure is still logged.
        QTest::newRow("a bad entry costs only itself")
            << R"([{"event":"a","properties":{}},{"event":5},"x",{"event":"d","properties":{},"retryCount":1}])"
            << QStringList{"a", "d"} << QList<int>{0, 1} << true;
        // Empty text stands for no stored events and not for damage, so no failure is logged.
        QTest::newRow("empty text") << "" << QStringList{} << QList<int>{} << false;
    }
    void loadStoredQueue() {
        QFETCH(QString, stored);
        QFETCH(QStringList, loaded);
        QFETCH(QList<int>, retryCounts);
        QFETCH(bool, logsFailure);
        // Must be in the store before the service starts, since the queue is loaded then.
        QVERIFY(await(StorageService::to()->setString(StorageKeys::sensorEventQueue, stored)));
        f.restart();
        takeTelemetryLog();
        auto* sensor = f.startSensor();
        // Compared with no wait in between: startSensor() hands back a service whose queue is
        // already loaded.
        QCOMPARE(namesOf(sensor->queue()), loaded);
        QList<int> counts;
        for (const auto& e : sensor->queue())
            counts << e.retryCount;
        QCOMPARE(counts, retryCounts);
        const QStringList log = takeTelemetryLog();
        QCOMPARE(!log.filter(QStringLiteral("[SensorEventService] Failed to load events from storage: ")).isEmpty(),
                 logsFailure);
        // Expected after failures as well: broken text gives "Loaded 0 events from storage".
        // contains() on a list compares whole lines, so the wording must match exactly.
        if (!stored.isEmpty())
            QVERIFY(log.contains(QStringLiteral("[SensorEventService] Loaded %1 events from storage").arg(loaded.size())));
    }

    // Events pushed while a save runs are saved too: the running save writes again after itself.
    void pushDuringSaveIsNotLost() {
        auto* sensor = f.startSensor();
        // A bulky first event keeps the first save busy for a while.
        sensor->pushEvent(QStringLiteral("first"), {{QStringLiteral("blob"), QString(400000, QLatin1Char('x'))}});
        // The first save has taken its copy and is encoding on the worker; nothing pushed after
        // these two would save them, so only the save that runs again keeps them.
        sensor->pushEvent(QStringLiteral("during the save"));
        sensor->pushEvent(QStringLiteral("also during the save"));
        // Covers the repeated save too, not just the one that was running at the pushes.
        await(sensor->whenIdle());

        // Three events stay below a batch, so none is sent. After the restart the names can come
        // only from the store, which proves the last two were written.
        f.restart();
        sensor = f.startSensor();
        QCOMPARE(namesOf(sensor->queue()), QStringList({"first", "during the save", "also during the save"}));
    }

    // A restart while a batch is on the wire loses none of its events.
    void restartDuringBatchLosesNothing() {
        // Holds back the answers so that the batch is still under way at the restart.
        f.server->addFault(pushFault(0, 3000, -1));
        auto* sensor = f.startSensor();
        for (int i = 0; i < 20; ++i)
            sensor->pushEvent(QStringLiteral("e%1").arg(i));
        // True straight after the twentieth push, with no event loop in between: the push itself
        // starts the batch.
        QVERIFY(sensor->isProcessing());
        // Joins the queue behind the running batch and must be stored without waiting for that
        // batch to end.
        sensor->pushEvent(QStringLiteral("after the batch began"));
        await(sensor->whenSaved());
        // 20 events of the batch plus the later one. Events stay stored until their sending is
        // settled, which is why a restart loses none.
        QCOMPARE(TelemetryFixture::storedQueue().size(), 21);

        f.restart();
        f.server->clearFaults();
        sensor = f.startSensor();
        QCOMPARE(sensor->queue().size(), 21);
        // The late event is still last, so storing and loading keep the order.
        QCOMPARE(sensor->queue().last().event, QStringLiteral("after the batch began"));
    }

    // The sign-in token reaches neither the wire nor the stored queue, whoever puts it in.
    void tokenNeverInAnEvent() {
        const QString token = QStringLiteral("secret-token-5f2d9c");
        // Stored before any event is made, so the token to be masked is known from the store when
        // the events are built.
        QVERIFY(await(StorageStone::setToken(token)));
        f.startConfig();
        auto* sensor = f.startSensor();
        // Three ways in: as a whole value, within a longer text, and inside an array in a nested
        // object. Masking has to go through the whole structure, not just its top level.
        sensor->pushEvent(QStringLiteral("ViewMovieSvr"),
                          {{QStringLiteral("token"), token},
                           {QStringLiteral("note"), QStringLiteral("header token: ") + token},
                           {QStringLiteral("nested"), QJsonObject{{QStringLiteral("list"), QJsonArray{token, 3}}}}});
        await(sensor->trackAppStart());
        await(sensor->trackAppCrashed(CrashEvent{QStringLiteral("failed with ") + token, {}, 1, {}}));
        await(sensor->whenIdle());
        // Must come before the flush: afterwards the stored queue is empty and the check would
        // pass for any input.
        QVERIFY(!StorageService::to()->getString(StorageKeys::sensorEventQueue).contains(token));
        await(sensor->flush());
        await(sensor->whenIdle());
        // Takes the raw requests, so the search covers the complete body text, including the
        // properties packed inside it.
        const auto sent = f.server->requests(TelemetryFixture::pushPath);
        // One pushed event, one for the start and two for the crash.
        QCOMPARE(sent.size(), 4);
        for (const auto& request : sent)
            QVERIFY2(!request.body.contains(token.toUtf8()), request.body.constData());
        const QJsonObject first = TelemetryFixture::propertiesOf(sent[0].jsonBody());
        // The token alone is replaced. The text around it stays, and so does the number beside it
        // in the nested list, checked next.
        QCOMPARE(first.value(QStringLiteral("note")).toString(), QStringLiteral("header token: ***"));
        QCOMPARE(first.value(QStringLiteral("nested")).toObject().value(QStringLiteral("list")).toArray().at(1).toInt(), 3);
    }

    void appStartProperties_data() {
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<QString>("referrer");
        QTest::addColumn<QString>("screen");
        // With a single route in the history the page is its own referrer.
        QTest::newRow("right after start-up") << QStringList{"/root"} << "/root" << "/root";
        QTest::newRow("on a pushed page") << QStringList{"/root", "/video_player"} << "/root" << "/video_player";
        // With no history the referrer falls back to "/root" while screen name and title stay
        // empty.
        QTest::newRow("no route yet") << QStringList{} << "/root" << "";
    }
    void appStartProperties() {
        QFETCH(QStringList, routes);
        // Pushed in order, so the last route is the current screen and the one before it the
        // referrer.
        for (const auto& route : routes)
            RouteObservers::didPush(route);
        // Gives the size properties a known source: 800 by 600 is wider than high, hence
        // "landscape". The window has to live until the start event has been built.
        QWindow window;
        window.resize(800, 600);
        window.show();
        f.startConfig();
        auto* sensor = f.startSensor();
        await(sensor->trackAppStart());
        await(sensor->flush());
        await(sensor->whenIdle());
        const auto sent = f.sentEvents();
        QCOMPARE(namesOf(sent), QStringList{"AppStartSvr"});
        const QJsonObject p = TelemetryFixture::propertiesOf(sent[0]);
        QTEST(p.value(QStringLiteral("$referrer_title")).toString(), "referrer");
        QTEST(p.value(QStringLiteral("$screen_name")).toString(), "screen");
        QTEST(p.value(QStringLiteral("$title")).toString(), "screen");
        // Compared as a JSON value, so the type counts as well: the text "1" would fail.
        QCOMPARE(p.value(QStringLiteral("$app_id")), QJsonValue(1));
        QCOMPARE(p.value(QStringLiteral("$app_name")).toString(), QStringLiteral("Vesnor"));
        QCOMPARE(p.value(QStringLiteral("$app_version")).toString(), QStringLiteral("2.0.5.0"));
        QCOMPARE(p.value(QStringLiteral("$device_id")).toString(), QStringLiteral("A1B2-C3"));
        QCOMPARE(p.value(QStringLiteral("$city")).toString(), QStringLiteral("上海"));
        QCOMPARE(p.value(QStringLiteral("$province")).toString(), QStringLiteral("上海"));
        QCOMPARE(p.value(QStringLiteral("$carrier")).toString(), QStringLiteral("Vesnor Dev Network"));
        QCOMPARE(p.value(QStringLiteral("$ip")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(p.value(QStringLiteral("$os")).toString(), QStringLiteral("WINDOWS"));
        QCOMPARE(p.value(QStringLiteral("$os_version")).toString(), QStringLiteral("10.0.19045"));
        QCOMPARE(p.value(QStringLiteral("app_number")).toString(), QStringLiteral("A67"));
        // The property must be present as an empty array; a missing one would not compare equal.
        QCOMPARE(p.value(QStringLiteral("$lib_plugin_version")), QJsonValue(QJsonArray()));
        QCOMPARE(p.value(QStringLiteral("$is_login_id")), QJsonValue(false));
        QCOMPARE(p.value(QStringLiteral("$screen_width")).toDouble(), 800.0);
        QCOMPARE(p.value(QStringLiteral("$screen_height")).toDouble(), 600.0);
        QCOMPARE(p.value(QStringLiteral("$screen_orientation")).toString(), QStringLiteral("landscape"));
        // The offset depends on the machine running the test, so just its type is checked.
        QVERIFY(p.value(QStringLiteral("$timezone_offset")).isDouble());
    }

    // The first start is reported as such once; every later start, also after a restart, is not.
    void firstTimeFlagPersists() {
        f.startConfig();
        auto* sensor = f.startSensor();
        await(sensor->trackAppStart());
        await(sensor->trackAppStart());
        // The key is read as "is the next start the first", so false means that the first start
        // has been reported.
        QCOMPARE(StorageService::to()->getBool(StorageKeys::isFirstTimePushEvent), false);
        f.restart();
        f.startConfig();
        sensor = f.startSensor();
        await(sensor->trackAppStart());
        QList<bool> firstTime;
        // Nothing was flushed, so the queue holds the two events of the first run, loaded from the
        // store, followed by the one from after the restart.
        for (const auto& e : sensor->queue())
            firstTime << e.properties.value(QStringLiteral("$is_first_time")).toBool();
        QCOMPARE(firstTime, QList<bool>({true, false, false}));
    }

    void installAndAdEvents() {
        // Set before the install event is made, because its DL_url is taken from this stored
        // value.
        QVERIFY(await(StorageService::to()->setString(StorageKeys::resourceLink, QStringLiteral("https://x.test/d"))));
        f.startConfig();
        auto* sensor = f.startSensor();
        await(sensor->trackAppInstall());
        sensor->trackAdShow(QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("banner"));
        sensor->trackAdClick(QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("banner"));
        const auto queue = sensor->queue();
        QCOMPARE(namesOf(queue), QStringList({"AppInstall_svr", "adsvr_show", "adsvr_open"}));
        // Compares the whole object, so an additional property fails the test just as a missing
        // one does.
        QCOMPARE(queue[0].properties, QJsonObject({{"$ip", "127.0.0.1"},
                                                   {"app_number", "A67"},
                                                   {"$os", "WINDOWS"},
                                                   {"IOS_frame", "Qt Quick"},
                                                   {"$os_version", "10.0.19045"},
                                                   {"DL_url", "https://x.test/d"}}));
        // The ad events name the system twice, with and without the "$", and both spellings must
        // hold the same value.
        QCOMPARE(queue[2].properties, QJsonObject({{"adsvr_id", "12"},
                                                   {"adsvr_open_type", "2"},
                                                   {"adsvr_type", "banner"},
                                                   {"os", "WINDOWS"},
                                                   {"$os", "WINDOWS"},
                                                   {"os_version", "10.0.19045"},
                                                   {"$os_version", "10.0.19045"}}));
        await(sensor->whenIdle());
    }

    void signedInUserNamesTheSender() {
        f.startConfig();
        auto* sensor = f.startSensor();
        // Called after the service has started: the new sender applies to events made from then
        // on. Without an account the device identifier is used and $is_login_id is false.
        sensor->setAccount(QStringLiteral("u-4711"), true);
        await(sensor->trackAppStart());
        await(sensor->flush());
        await(sensor->whenIdle());
        const auto sent = f.sentEvents();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("phone_key")).toString(), QStringLiteral("u-4711"));
        QCOMPARE(TelemetryFixture::propertiesOf(sent[0]).value(QStringLiteral("$is_login_id")), QJsonValue(true));
    }

    void secondCounters() {
        // The counters count ticks, not clock time. At 10 ms a tick, a count of 3 is reached after
        // about 30 ms instead of three seconds.
        auto* sensor = f.startSensor({.sendInterval = 1h, .flushInterval = 1h, .counterTick = 10ms});
        // Asking for a name that was never started gives 0 and is no error.
        QCOMPARE(sensor->getEventDuration(QStringLiteral("never started")), 0);
        sensor->trackTimerStart(QStringLiteral("BufferMovieSvr"));
        QTRY_VERIFY(sensor->getEventDuration(QStringLiteral("BufferMovieSvr")) >= 3);
        sensor->trackTimerStop(QStringLiteral("BufferMovieSvr"));
        const int stopped = sensor->getEventDuration(QStringLiteral("BufferMovieSvr"));
        // Time for about six ticks, enough for a counter that was still running to move on.
        QTest::qWait(60);
        QCOMPARE(sensor->getEventDuration(QStringLiteral("BufferMovieSvr")), stopped);

        sensor->trackTimerStart(QStringLiteral("ViewMovieSvr"));
        QTRY_VERIFY(sensor->getEventDuration(QStringLiteral("ViewMovieSvr")) >= 3);
        // Takes no event name, unlike start and stop. The count reached so far is kept for the
        // resume below.
        sensor->trackTimerPause();
        const int paused = sensor->getEventDuration(QStringLiteral("ViewMovieSvr"));
        QTest::qWait(60);
        QCOMPARE(sensor->getEventDuration(QStringLiteral("ViewMovieSvr")), paused);
        sensor->trackTimerResume(); // continues, does not start over
        QTRY_VERIFY(sensor->getEventDuration(QStringLiteral("ViewMovieSvr")) >= paused + 3);
        // Starting again starts over.
        sensor->trackTimerStart(QStringLiteral("ViewMovieSvr"));
        // Read right after the start, before ticks can add up again. As paused is at least 3, a
        // count that merely went on would fail here.
        QVERIFY(sensor->getEventDuration(QStringLiteral("ViewMovieSvr")) < paused);
    }

    // The periodic flush sends everything, beyond one batch.
    void periodicFlushSendsAll() {
        // With the send timer at one hour and 19 events, one short of a batch, the flush timer is
        // left as the one thing that can send them.
        auto* sensor = f.startSensor({.sendInterval = 1h, .flushInterval = 200ms, .counterTick = 1s});
        for (int i = 0; i < 19; ++i)
            sensor->pushEvent(QStringLiteral("e%1").arg(i));
        QTRY_COMPARE(f.sentEvents().size(), 19);
        await(sensor->whenIdle());
        QVERIFY(TelemetryFixture::storedQueue().isEmpty());
    }
};

// Gives back the number of failed tests, 0 when all passed.
int runSensorEventTests(int argc, char** argv) {
    TestSensorEvents test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sensor_events.moc"
