/*
 * Checks how an error becomes an entry in the crash file and how that entry later reaches the
 * analytics queue. Tests save crashes directly or let errors escape detached tasks, then read the
 * JSON back from disk instead of asking the reporter. A restart() between saving and uploading
 * plays the next program start, and the sensor service is started before the upload because the
 * crash events land in its queue. The profile is renewed before each test, and tests that look at
 * the log empty it first. One separate test covers the line buffer of UlogService.
 */
#include "telemetry_fixture.h"

#include "core/app_paths.h"
#include "core/detach.h"
#include "core/errors.h"
#include "core/registry.h"
#include "services/ulog_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

#include <QCoroTimer>

#include <stdexcept>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// A file that cannot be opened and an empty one both give an empty array, so a test that must tell
// them apart checks existence or size as well.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder first, because a fresh profile has no documents folder until a reporter
// starts. QVERIFY here returns from this helper only: the failure is recorded, but the calling
// test runs on. The content reaches the disk when the local QFile closes at the end.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Content that is not a JSON array, like a missing file, gives an empty list. An entry without a
// message still adds an empty string, so the list length matches the number of entries.
QStringList storedMessages(const QString& path) {
    QStringList messages;
    for (const auto& value : QJsonDocument::fromJson(readFile(path)).array())
        messages << value.toObject().value(QStringLiteral("errorMessage")).toString();
    return messages;
}

// Gives bare file names, so a caller has to join them with the folder of the crash file before
// opening one.
QStringList asideFiles(const QString& crashFile) {
    return QFileInfo(crashFile).absoluteDir().entryList({QStringLiteral("crash_events.damaged-*")}, QDir::Files);
}

} // namespace

class TestCrashReporter : public QObject {
    Q_OBJECT

    TelemetryFixture f;

    // Builds the path from the documents folder and the file name without asking the reporter,
    // which lets the first test compare it with crashLogPath().
    [[nodiscard]] QString crashFile() const {
        return QDir(AppPaths::documentsDir()).absoluteFilePath(CrashReporterService::fileName);
    }

private Q_SLOTS:
    void initTestCase() { f.startServer(); }
    void cleanupTestCase() { releaseTelemetryLog(); }
    void init() { f.freshProfile(); }
    void cleanup() { f.closeAll(); }

    void initCreatesTheFileWithItsFolder() {
        // Without this precondition the checks below could pass on a folder left from elsewhere,
        // not one the reporter made.
        QVERIFY(!QFileInfo::exists(AppPaths::documentsDir()));
        auto* reporter = f.startCrashReporter();
        QCOMPARE(reporter->crashLogPath(), crashFile());
        QVERIFY(QFileInfo::exists(crashFile()));
        // A start leaves zero bytes, not "[]", so an empty file is a normal state meaning that no
        // crash is stored.
        QCOMPARE(QFileInfo(crashFile()).size(), 0);
        // An existing file is left as it is.
        writeFile(crashFile(), R"([{"errorMessage":"m","errorStack":"s","timestamp":1,"additionalData":{}}])");
        f.restart();
        f.startCrashReporter();
        QCOMPARE(storedMessages(crashFile()), QStringList{"m"});
    }

    void twelveCrashesKeepTheNewestTen() {
        auto* reporter = f.startCrashReporter();
        // Lower bound for the first timestamp; the loop below then uses each event's time as the
        // bound for the next.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        for (int i = 1; i <= 12; ++i)
            reporter->saveCrashEvent({{QStringLiteral("n"), i}}, QStringLiteral("crash %1").arg(i), QStringLiteral("at %1").arg(i));
        // Read straight after the last save with no await: saveCrashEvent() has written the file
        // by the time it returns.
        const QJsonArray stored = QJsonDocument::fromJson(readFile(crashFile())).array();
        QCOMPARE(stored.size(), 10);
        qint64 previous = before;
        // The file runs from oldest to newest. Of crashes 1 to 12 the first two have gone, so
        // index 0 holds crash 3 and index 9 holds crash 12.
        for (int i = 0; i < 10; ++i) {
            const auto event = CrashEvent::fromJson(stored[i].toObject());
            QCOMPARE(event.errorMessage, QStringLiteral("crash %1").arg(i + 3));
            QCOMPARE(event.errorStack, QStringLiteral("at %1").arg(i + 3));
            QCOMPARE(event.additionalData, QJsonObject({{QStringLiteral("n"), i + 3}}));
            // Equal times are allowed, since several saves can fall within one millisecond.
            QVERIFY(event.timestamp >= previous && event.timestamp <= QDateTime::currentMSecsSinceEpoch());
            previous = event.timestamp;
        }
    }

    // Errors escaping a detached task reach the file, except those of the HTTP client.
    void uncaughtErrorsAreRecorded_data() {
        QTest::addColumn<bool>("fromHttpClient");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("program error") << false << QStringList{"bad state"};
        QTest::newRow("HTTP client error") << true << QStringList{};
    }
    void uncaughtErrorsAreRecorded() {
        QFETCH(bool, fromHttpClient);
        f.startCrashReporter();
        // The flag is a parameter, not a capture: parameters are copied into the coroutine frame,
        // while captures live in the temporary lambda, which is gone when the task resumes after
        // its sleep.
        detach([](bool http) -> QCoro::Task<> {
            // Suspending first makes the error escape later, from the event loop, when detach()
            // has long returned.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (http)
                throw HttpClientError(QStringLiteral("connection reset"));
            throw std::runtime_error("bad state");
        }(fromHttpClient));
        // Runs the event loop well past the 1 ms sleep. The wait is fixed because the HTTP row
        // expects nothing to be written, which leaves no condition to poll for.
        QTest::qWait(50);
        QTEST(storedMessages(crashFile()), "recorded");
        // Once the reporter is gone, errors go to the log only.
        f.closeAll();
        // Checked with contains() and not against an empty list, because "bad state" from the
        // first row may still be in the file.
        reportUncaught({QStringLiteral("after close"), {}, false});
        QVERIFY(!storedMessages(crashFile()).contains(QStringLiteral("after close")));
    }

    // The stack where an escaped error was caught goes into the crash file and out with its events.
    // The test binary exports its symbols, so its own function is named in the frames.
    void escapedErrorCarriesItsStack() {
        auto* reporter = f.startCrashReporter();
        // Thrown before the task's first suspension: caught while this function is still on the stack.
        detach([]() -> QCoro::Task<> {
            throw std::runtime_error("broken at once");
            co_return; // a coroutine: the error escapes through the task, not the call
        }());
        // No event loop runs between detach() and this read, so the error has to be caught and
        // stored before detach() returns.
        const QList<CrashEvent> stored = decodeCrashFile(readFile(crashFile())).events;
        QCOMPARE(stored.size(), 1);
        const QString stack = stored[0].errorStack;
        const QStringList frames = stack.split(QLatin1Char('\n'));
        QVERIFY2(frames.size() >= 3, qPrintable(stack));
        // Matches a line such as "#0 0x00007f12ab34cd56 name": a frame number, then an address
        // padded to sixteen lower-case digits. A trailing newline in the stack would fail too, as
        // split() would add an empty last line.
        static const QRegularExpression frame(QStringLiteral("^#\\d+ 0x[0-9a-f]{16} "));
        for (const QString& line : frames)
            QVERIFY2(frame.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(stack.contains(QStringLiteral("TestCrashReporter::escapedErrorCarriesItsStack")), qPrintable(stack));
        QVERIFY2(stack.contains(QStringLiteral("vesnor::detach")), qPrintable(stack));
        // The stack has to begin below the capturing function itself, so that the top frame says
        // something about the error.
        QVERIFY(!frames.first().contains(QStringLiteral("captureStackTrace")));

        f.restart();
        reporter = f.startCrashReporter();
        auto* sensor = f.startSensor();
        await(reporter->checkAndUploadCrashEvent());
        const QList<SensorEvent> queued = sensor->queue();
        // One stored crash becomes two events, and both carry the reason and the full stack as
        // read back from the file.
        QCOMPARE(queued.size(), 2);
        for (const SensorEvent& event : queued) {
            QCOMPARE(event.properties.value(QStringLiteral("app_crashed_reason")).toString(), QStringLiteral("broken at once"));
            QCOMPARE(event.properties.value(QStringLiteral("errorStack")).toString(), stack);
        }
        await(sensor->whenIdle());
    }

    // A file that cannot be read is kept beside, never silently replaced.
    void damagedFileKeptAside() {
        auto* reporter = f.startCrashReporter();
        // Damaged after the reporter has started, so it is the save below that meets the broken
        // text, not the start.
        writeFile(crashFile(), "[{\"errorMessage\": tru");
        takeTelemetryLog();
        reporter->saveCrashEvent({}, QStringLiteral("new"), QString());
        QCOMPARE(storedMessages(crashFile()), QStringList{"new"});
        const QStringList aside = asideFiles(crashFile());
        QCOMPARE(aside.size(), 1);
        // The bytes set aside must equal the damaged input exactly, while the new crash goes into
        // a file of its own.
        QCOMPARE(readFile(QFileInfo(crashFile()).absoluteDir().filePath(aside[0])), QByteArray("[{\"errorMessage\": tru"));
        QVERIFY(!takeTelemetryLog().filter(aside[0]).isEmpty());
    }

    void tokenNeverInTheCrashFile() {
        const QString token = QStringLiteral("secret-token-a81c");
        QVERIFY(await(StorageStone::setToken(token)));
        auto* reporter = f.startCrashReporter();
        // The token sits in four places: as a whole value, inside a longer value under another
        // key, in the message and in the stack. Masking by key or by whole value alone would miss
        // some of them.
        reporter->saveCrashEvent({{QStringLiteral("token"), token}, {QStringLiteral("url"), QStringLiteral("x?t=") + token}},
                                 QStringLiteral("request with ") + token + QStringLiteral(" failed"),
                                 QStringLiteral("frame ") + token);
        const QByteArray content = readFile(crashFile());
        // Needed before the next check, which an unreadable or empty file would pass without
        // proving anything.
        QVERIFY(!content.isEmpty());
        QVERIFY(!content.contains(token.toUtf8()));
        QCOMPARE(storedMessages(crashFile()), QStringList{"request with *** failed"});
    }

    // Stored crashes go out at the next start as two analytics events each, then the file goes.
    void uploadAtNextStart() {
        auto* reporter = f.startCrashReporter();
        reporter->saveCrashEvent({}, QStringLiteral("first failure"), QStringLiteral("stack 1"));
        reporter->saveCrashEvent({}, QStringLiteral("second failure"), QStringLiteral("stack 2"));

        f.restart();
        reporter = f.startCrashReporter();
        f.startConfig();
        auto* sensor = f.startSensor();
        await(reporter->checkAndUploadCrashEvent());
        // The file goes once the events are queued and stored; sending them is not awaited. Two
        // crashes with two events each make the four checked next.
        QVERIFY(!QFileInfo::exists(crashFile()));
        // Queued and on disk before the file went.
        QCOMPARE(TelemetryFixture::storedQueue().size(), 4);
        await(sensor->flush());
        await(sensor->whenIdle());

        const auto sent = f.sentEvents();
        QStringList names, reasons;
        for (const auto& body : sent) {
            names << body.value(QStringLiteral("event")).toString();
            reasons << TelemetryFixture::propertiesOf(body).value(QStringLiteral("app_crashed_reason")).toString();
        }
        // Both events of one crash come before those of the next, and the server variant comes
        // first in each pair.
        QCOMPARE(names, QStringList({"AppCrashedSvr", "AppCrashed", "AppCrashedSvr", "AppCrashed"}));
        QCOMPARE(reasons, QStringList({"first failure", "first failure", "second failure", "second failure"}));
        const QJsonObject p = TelemetryFixture::propertiesOf(sent[0]);
        QCOMPARE(p.value(QStringLiteral("$city")).toString(), QStringLiteral("上海"));
        // Crash events carry fewer properties than the start event, which does include the carrier
        // and the system version.
        QVERIFY(!p.contains(QStringLiteral("$carrier")));
        QVERIFY(!p.contains(QStringLiteral("$os_version")));

        // The next crash starts a new file.
        reporter->saveCrashEvent({}, QStringLiteral("third failure"), QString());
        QCOMPARE(storedMessages(crashFile()), QStringList{"third failure"});
    }

    void uploadOfUnusualFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("sentReasons");
        QTest::addColumn<bool>("fileRemains");
        QTest::addColumn<bool>("keptAside");
        // This is the state a start without crashes leaves behind, so the upload has nothing to do
        // and lets the file stay.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << true << false;
        // Valid JSON of the wrong shape counts as holding no events: the file is removed without a
        // copy.
        QTest::newRow("object, not array") << QByteArray("{}") << QStringList{} << false << false;
        // Unparsable text stays in place and the failure is logged. Setting it aside happens when
        // the next crash is saved.
        QTest::newRow("not JSON") << QByteArray("[{") << QStringList{} << true << false;
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << false << false;
        // The second entry lacks its errorStack. The good one still goes out, giving "ok" twice,
        // and the file is moved aside so the bad entry is not lost.
        QTest::newRow("one bad entry")
            << QByteArray(R"([{"errorMessage":"ok","errorStack":"","timestamp":5,"additionalData":{}},
                             {"errorMessage":"no stack","timestamp":6,"additionalData":{}}])")
            << QStringList{"ok", "ok"} << false << true;
    }
    void uploadOfUnusualFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, sentReasons);
        QFETCH(bool, fileRemains);
        QFETCH(bool, keptAside);
        // Written before the reporter starts, which works because a start leaves an existing file
        // alone.
        writeFile(crashFile(), content);
        auto* reporter = f.startCrashReporter();
        auto* sensor = f.startSensor();
        takeTelemetryLog();
        await(reporter->checkAndUploadCrashEvent());
        QCOMPARE(QFileInfo::exists(crashFile()), fileRemains);
        QCOMPARE(asideFiles(crashFile()).size(), keptAside ? 1 : 0);
        QStringList reasons;
        for (const auto& e : sensor->queue())
            reasons << e.properties.value(QStringLiteral("app_crashed_reason")).toString();
        QCOMPARE(reasons, sentReasons);
        if (content == "[{")
            QVERIFY(!takeTelemetryLog()
                         .filter(QStringLiteral("[CrashReporterService] Failed to check and upload crash event: "))
                         .isEmpty());
        await(sensor->whenIdle());
    }

    void ulogLinesAndSwitch() {
        auto* ulog = Registry::put(std::make_unique<UlogService>(nullptr));
        QVERIFY(ulog->lines().isEmpty());
        QVERIFY(ulog->enabled());
        QSignalSpy linesChanged(ulog, &UlogService::linesChanged);
        QSignalSpy enabledChanged(ulog, &UlogService::enabledChanged);
        ulog->log(QStringLiteral("one"));
        ulog->setEnabled(false);
        // Switching off twice must signal once; with the switch back on that makes the two
        // enabledChanged signals counted below.
        ulog->setEnabled(false);
        ulog->log(QStringLiteral("ignored while off"));
        ulog->setEnabled(true);
        ulog->log(QStringLiteral("two"));
        QCOMPARE(ulog->lines(), QStringList({"one", "two"}));
        // Two signals for the two accepted lines: a line logged while off is neither kept nor
        // announced.
        QCOMPARE(linesChanged.size(), 2);
        QCOMPARE(enabledChanged.size(), 2);
        // With "one" and "two" already held, this goes past the limit by seven, so older lines
        // must give way while the newest, kMaxLines + 4, stays last.
        for (int i = 0; i < UlogService::kMaxLines + 5; ++i)
            ulog->log(QString::number(i));
        QCOMPARE(ulog->lines().size(), UlogService::kMaxLines);
        QCOMPARE(ulog->lines().last(), QString::number(UlogService::kMaxLines + 4));
    }
};

// qExec() returns the number of failed tests, so 0 means success.
int runCrashReporterTests(int argc, char** argv) {
    TestCrashReporter test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_reporter.moc"
