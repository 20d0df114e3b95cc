#include "updates_test.h"

#include "api/api_paths.h"
#include "core/errors.h"
#include "services/config_service.h"
#include "services/update_dialogs.h"
#include "services/version_check_service.h"
#include "utils/version_utils.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

namespace vesnor::test {

namespace {

QString resultText(const std::optional<bool>& result) {
    return result ? (*result ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none");
}

// A version answer's Linux entry with one member replaced (or removed with an undefined value).
QJsonObject linuxEntry(const QString& versionName, bool force = false) {
    return {{"update_details", "notes"}, {"versions_name", versionName}, {"versions", 7}, {"size", "3MB"},
            {"download", "https://example.org/p.deb"}, {"is_update", force}};
}

int versionCalls(const BackendDevice& backend) {
    return backend.requestCount(ApiPaths::versionInfoNewIndex);
}

void expectCheckFailure() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^VersionCheckService: ")));
}

} // namespace

void TestUpdates::comparesVersions_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("compared"); // "1", "-1", "0" or "none"
    QTest::newRow("patch higher") << "1.2.3.0" << "1.2.4" << "-1";
    QTest::newRow("missing fourth part is 0") << "1.2.3.0" << "1.2.3" << "0";
    QTest::newRow("build part higher") << "1.2.3.0" << "1.2.3.1" << "-1";
    QTest::newRow("numbers, not texts") << "10.0.0" << "9.9.9" << "1";
    QTest::newRow("pre-release and build left out") << "2.0.0-beta+5" << "2.0.0.0" << "0";
    QTest::newRow("build metadata with a dash") << "2.0.1+exp-7" << "2.0.1" << "0";
    QTest::newRow("spaces around the parts") << " 1 . 2 . 3 " << "1.2.3.0" << "0";
    QTest::newRow("two parts") << "1.2" << "1.2.0" << "none";
    QTest::newRow("five parts") << "1.2.3.4.5" << "1.2.3" << "none";
    QTest::newRow("a letter") << "1.2.x" << "1.2.0" << "none";
    QTest::newRow("an empty part") << "1..3" << "1.0.3" << "none";
    QTest::newRow("a sign") << "1.+2.3" << "1.2.3" << "none";
    QTest::newRow("full-width digits") << QStringLiteral("１.２.３") << "1.2.3" << "none";
    QTest::newRow("empty") << "" << "1.2.3" << "none";
}

void TestUpdates::comparesVersions() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, compared);
    const auto result = VersionUtils::compareVersions(a, b);
    QCOMPARE(result ? QString::number(*result) : QStringLiteral("none"), compared);
    QCOMPARE(VersionUtils::isNewerVersion(a, b), compared == QLatin1String("-1"));
    // The other way round gives the opposite.
    const auto reversed = VersionUtils::compareVersions(b, a);
    QCOMPARE(reversed.has_value(), result.has_value());
    if (result)
        QCOMPARE(*reversed, -*result);
}

void TestUpdates::readsVersionAnswer_data() {
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("linuxVersion"); // the Linux entry's versions_name; "" none; "error" unusable
    const QJsonObject devserver = m_server->versionAnswer();
    QTest::newRow("the backend's answer, another client's platform in it") << devserver << devserver.value("linux")["versions_name"].toString();
    QTest::newRow("only mac") << QJsonObject{{"mac", linuxEntry("9.0.0")}} << "";
    QTest::newRow("unknown platform of any shape") << QJsonObject{{"linux", linuxEntry("3.0.0")}, {"tv", "soon"}, {"car", 5}}
                                                   << "3.0.0";
    QJsonObject noDownload = linuxEntry("3.0.0");
    noDownload.remove("download");
    QTest::newRow("a release member missing") << QJsonObject{{"linux", noDownload}} << "error";
    QJsonObject textForced = linuxEntry("3.0.0");
    textForced["is_update"] = "1";
    QTest::newRow("another known platform mistyped") << QJsonObject{{"linux", linuxEntry("3.0.0")}, {"windows", textForced}}
                                                     << "error";
    QTest::newRow("a known platform not an object") << QJsonObject{{"linux", "3.0.0"}} << "error";
    QJsonObject badSignature = linuxEntry("3.0.0");
    badSignature["signature"] = 5;
    QTest::newRow("signature not a text") << QJsonObject{{"linux", badSignature}} << "error";
}

void TestUpdates::readsVersionAnswer() {
    QFETCH(QJsonObject, payload);
    QFETCH(QString, linuxVersion);
    if (linuxVersion == QLatin1String("error")) {
        QVERIFY_THROWS_EXCEPTION(DecodeError, UpdateInfoResponse::fromJson(payload));
        return;
    }
    const UpdateInfoResponse response = UpdateInfoResponse::fromJson(payload);
    const auto entry = response.updateInfo();
    QCOMPARE(entry ? entry->versionName : QString(), linuxVersion);
    // Only the platforms this client knows are kept, and they read back the same.
    for (const QString& key : response.entries.keys())
        QVERIFY(UpdateInfoResponse::knownPlatforms().contains(key));
    QCOMPARE(UpdateInfoResponse::fromJson(response.toJson()), response);
}

void TestUpdates::offersANewerVersionOncePerRun_data() {
    QTest::addColumn<QString>("offered"); // versions_name of the backend's release; this client is 2.0.5.0
    QTest::addColumn<bool>("newer");
    QTest::newRow("older") << "2.0.4" << false;
    QTest::newRow("the same") << "2.0.5" << false;
    QTest::newRow("the same, four parts") << "2.0.5.0" << false;
    QTest::newRow("one build later") << "2.0.5.1" << true;
    QTest::newRow("a minor version later") << "2.1.0" << true;
    QTest::newRow("a pre-release of a later one") << "2.0.6-beta+3" << true;
    QTest::newRow("unreadable") << "2.1" << false;
}

void TestUpdates::offersANewerVersionOncePerRun() {
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(ConfigService::to()->version(), QStringLiteral("2.0.5.0"));
    m_server->setRelease(offered);
    auto* check = VersionCheckService::to();
    auto* dialog = UpdateInfoAlert::to();
    QSignalSpy openings(dialog, &UpdateInfoAlert::isOpenChanged);

    QCoro::Task<std::optional<bool>> first = check->checkVersion();
    if (!newer) {
        QCOMPARE(resultText(await(std::move(first))), QStringLiteral("false"));
        QVERIFY(!dialog->isOpen());
        QCOMPARE(versionCalls(m_backend), 1);
        // Within the hour the answer stands: no request, the same result.
        QCOMPARE(resultText(await(check->checkVersion())), QStringLiteral("false"));
        QCOMPARE(versionCalls(m_backend), 1);
        QCOMPARE(openings.count(), 0);
        return;
    }
    QTRY_VERIFY(dialog->isOpen());
    QCOMPARE(dialog->versionName(), offered);
    QVERIFY(!dialog->force());
    QVERIFY(check->isChecking());
    // A check while the dialog is up does nothing: no request, no second dialog.
    QCOMPARE(resultText(await(check->checkVersion(true))), QStringLiteral("none"));
    QCOMPARE(versionCalls(m_backend), 1);
    dialog->cancel();
    QCOMPARE(resultText(await(std::move(first))), QStringLiteral("none"));
    QVERIFY(!check->isChecking());
    QVERIFY(check->dialogShown());

    // Declined: back in the foreground within the hour, nothing is asked and nothing shown.
    QCOMPARE(resultText(await(check->checkVersion())), QStringLiteral("none"));
    QCOMPARE(versionCalls(m_backend), 1);
    QVERIFY(!dialog->isOpen());
    // An hour later the backend is asked again, and the optional update still stays quiet.
    check->setClock([] { return QDateTime::currentDateTimeUtc().addSecs(VersionCheckService::kCacheSeconds + 5); });
    QCOMPARE(resultText(await(check->checkVersion())), QStringLiteral("none"));
    QCOMPARE(versionCalls(m_backend), 2);
    QVERIFY(!dialog->isOpen());

    // The about page's forced check asks again and offers it again; a click outside closes it.
    QCoro::Task<std::optional<bool>> forced = check->checkVersion(true);
    QTRY_VERIFY(dialog->isOpen());
    QCOMPARE(versionCalls(m_backend), 3);
    dialog->dismiss();
    QCOMPARE(resultText(await(std::move(forced))), QStringLiteral("none"));
    QCOMPARE(openings.count(), 4); // opened and closed twice: never two at once
}

void TestUpdates::unusableAnswerOffersNothing_data() {
    QTest::addColumn<QString>("fault");   // "500", or the payload the backend answers with
    QTest::addColumn<bool>("remembered"); // the answer counts as the last check (no request within the hour)
    QTest::newRow("HTTP 500") << "500" << false;
    QTest::newRow("no entry for this platform")
        << R"({"mac":{"update_details":"n","versions_name":"9.0.0","versions":1,"size":"1MB","download":"https://example.org/m.dmg","is_update":true}})"
        << true;
    QTest::newRow("entry unreadable") << R"({"linux":{"versions_name":"9.0.0"}})" << false;
    QTest::newRow("payload not an object") << "[1,2]" << false;
}

void TestUpdates::unusableAnswerOffersNothing() {
    QFETCH(QString, fault);
    QFETCH(bool, remembered);
    m_server->setRelease(QStringLiteral("9.0.0"));
    if (fault == QLatin1String("500")) {
        m_backend.failWith(ApiPaths::versionInfoNewIndex, 500); // every retry too
    } else {
        const QJsonDocument payload = QJsonDocument::fromJson(fault.toUtf8());
        m_backend.answerWith(ApiPaths::versionInfoNewIndex,
                             payload.isObject() ? QJsonValue(payload.object()) : QJsonValue(payload.array()), 1);
        expectCheckFailure();
    }

    auto* check = VersionCheckService::to();
    QCOMPARE(resultText(await(check->checkVersion())), QStringLiteral("none"));
    QVERIFY(!check->isChecking());
    QVERIFY(!UpdateInfoAlert::to()->isOpen());
    const int calls = versionCalls(m_backend);
    QVERIFY(calls >= 1);
    m_server->clearFaults();

    // The next check: within the hour of a readable answer nothing is asked (and there is nothing
    // to offer); after a refusal the backend, now answering normally, is asked again.
    QCoro::Task<std::optional<bool>> next = check->checkVersion();
    if (remembered) {
        QCOMPARE(resultText(await(std::move(next))), QStringLiteral("none"));
        QCOMPARE(versionCalls(m_backend), calls);
        QVERIFY(!UpdateInfoAlert::to()->isOpen());
        return;
    }
    QTRY_VERIFY(UpdateInfoAlert::to()->isOpen());
    QCOMPARE(versionCalls(m_backend), calls + 1);
    UpdateInfoAlert::to()->cancel();
    QCOMPARE(resultText(await(std::move(next))), QStringLiteral("none"));
}

void TestUpdates::mandatoryUpdateIsOfferedEveryTime() {
    m_server->setRelease(QStringLiteral("3.0.0"), true);
    auto* check = VersionCheckService::to();
    auto* dialog = UpdateInfoAlert::to();
    auto* download = UpdateDownloadAlert::to();

    QCoro::Task<std::optional<bool>> first = check->checkVersion();
    QTRY_VERIFY(dialog->isOpen());
    QVERIFY(dialog->force());
    // No cancel and no closing from outside.
    dialog->cancel();
    dialog->dismiss();
    QTest::qWait(50);
    QVERIFY(dialog->isOpen());
    dialog->accept();
    QTRY_VERIFY(download->isOpen());
    QTRY_VERIFY(!download->working()); // the backend's package, fetched, checked and handed over
    QCOMPARE(m_installer->opened.size(), 1);
    download->close();
    QCOMPARE(resultText(await(std::move(first))), QStringLiteral("none"));

    // Within the hour, from the cached answer: offered again, still one dialog at a time.
    QSignalSpy openings(dialog, &UpdateInfoAlert::isOpenChanged);
    QCoro::Task<std::optional<bool>> second = check->checkVersion();
    QTRY_VERIFY(dialog->isOpen());
    QCOMPARE(versionCalls(m_backend), 1);
    QVERIFY(!check->isChecking()); // a cached answer sends nothing
    QCOMPARE(resultText(await(check->checkVersion())), QStringLiteral("none"));
    QCOMPARE(openings.count(), 1);
    dialog->accept();
    QTRY_VERIFY(download->isOpen());
    download->close();
    QCOMPARE(resultText(await(std::move(second))), QStringLiteral("none"));
}

// A start-up pop-up or the sign-in dialog that is open goes first: the offer comes once it has
// closed, and not at all when an update dialog opened meanwhile.
void TestUpdates::offerWaitsForAnOpenDialog() {
    m_server->setRelease(QStringLiteral("2.1.0"));
    auto* check = VersionCheckService::to();
    auto* dialog = UpdateInfoAlert::to();
    bool otherOpen = true;
    check->setOtherDialogOpen([&otherOpen] { return otherOpen; }, std::chrono::milliseconds(20));

    QCoro::Task<std::optional<bool>> first = check->checkVersion();
    QTRY_COMPARE(versionCalls(m_backend), 1);
    QTest::qWait(200);
    QVERIFY(!dialog->isOpen());
    QVERIFY(check->isChecking());
    otherOpen = false;
    QTRY_VERIFY(dialog->isOpen());
    dialog->cancel();
    QCOMPARE(resultText(await(std::move(first))), QStringLiteral("none"));

    // An update dialog that opened meanwhile is not joined by a second one.
    otherOpen = true;
    QSignalSpy openings(dialog, &UpdateInfoAlert::isOpenChanged);
    QCoro::Task<std::optional<bool>> forced = check->checkVersion(true);
    QTRY_COMPARE(versionCalls(m_backend), 2);
    QTest::qWait(100);
    UpdateInfo other;
    other.versionName = QStringLiteral("2.2.0");
    other.downloadUrl = packageUrl(QStringLiteral("other.deb"));
    QCoro::Task<std::optional<bool>> shown = dialog->show(other);
    QVERIFY(dialog->isOpen());
    otherOpen = false;
    QTest::qWait(150);
    QCOMPARE(dialog->versionName(), QStringLiteral("2.2.0"));
    dialog->cancel();
    QCOMPARE(resultText(await(std::move(forced))), QStringLiteral("none"));
    await(std::move(shown));
    QVERIFY(!dialog->isOpen());
    QCOMPARE(openings.count(), 2);
    check->setOtherDialogOpen({});
}

void TestUpdates::checksOnTheFirstFrameAndInTheForeground() {
    m_server->setRelease(QStringLiteral("2.0.5"));
    auto* check = VersionCheckService::to();
    // The window turns active while the client starts: that is not a return to the foreground.
    check->didChangeAppLifecycleState(Qt::ApplicationActive);
    QTest::qWait(100);
    QCOMPARE(versionCalls(m_backend), 0);
    check->onReady();
    QTRY_COMPARE(versionCalls(m_backend), 1);
    QTRY_VERIFY(!check->isChecking());
    // Back in the foreground within the hour: the cached answer; later, the backend again.
    check->didChangeAppLifecycleState(Qt::ApplicationInactive);
    check->didChangeAppLifecycleState(Qt::ApplicationActive);
    QTest::qWait(100);
    QCOMPARE(versionCalls(m_backend), 1);
    check->setClock([] { return QDateTime::currentDateTimeUtc().addSecs(2 * VersionCheckService::kCacheSeconds); });
    check->didChangeAppLifecycleState(Qt::ApplicationActive);
    QTRY_COMPARE(versionCalls(m_backend), 2);
    QTRY_VERIFY(!check->isChecking());
}

} // namespace vesnor::test
