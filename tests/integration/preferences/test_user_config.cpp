/*
 * Checks the two playback switches from the parsing of single JSON values up to logout and app
 * entry. The value lives in three places: the store in memory, the stored text and the account on
 * the server. A toggle runs from memory to storage to server, while a sync runs the other way and
 * overwrites the device. Tests therefore seed device and server with different values where they
 * need to see which one won, and clear the recorded requests after seeding.
 */
#include "preferences_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "services/custom_video_config_service.h"
#include "services/user_config_service.h"
#include "storage/storage_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

namespace vesnor::test {

using devserver::Fault;

namespace {

const QString kFlag = QStringLiteral("auto_play_next");

// Text that is not a JSON object ends up as an empty object, and missing keys read as yes. A
// broken or absent stored text therefore looks like both switches on, so a comparison with allOn()
// through this helper proves little.
UserConfig configOf(const QString& text) {
    return UserConfig::fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// Wraps the text in a list so that a bare value can be parsed as a document: 0.5 becomes [0.5],
// and element 0 is taken out again.
QJsonValue jsonValue(const QString& text) {
    return QJsonDocument::fromJson(("[" + text + "]").toUtf8()).array().at(0);
}

void expectLog(QtMsgType type, const QString& start) {
    QTest::ignoreMessage(type, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
}

// Posts straight to the API, past the service and the store, so the server's value changes while
// the device keeps its own. The post is recorded like any other, so tests that count sends clear
// the requests afterwards.
void setServerConfig(bool autoSkip, bool autoPlayNext) {
    const ApiResult result = await(ApiProvider::to()->post(
        ApiPaths::configSetUserConfig, {{QStringLiteral("configs"), UserConfig{autoSkip, autoPlayNext}.toJson()}}));
    QCOMPARE(result.code, 200);
}

} // namespace

// The third result, "absent", matters because it later falls back to yes, whereas "no" switches
// the flag off.
void TestPreferences::readsFlags_data() {
    QTest::addColumn<QString>("value"); // the JSON text of "auto_play_next"; "" leaves the key out
    QTest::addColumn<QString>("parsed");
    QTest::newRow("key absent") << "" << "absent";
    QTest::newRow("null") << "null" << "absent";
    QTest::newRow("true") << "true" << "yes";
    QTest::newRow("false") << "false" << "no";
    QTest::newRow("integer 1") << "1" << "yes";
    QTest::newRow("integer 0") << "0" << "no";
    // Of the whole numbers just 1 means yes; 2 and -1 are not treated as true.
    QTest::newRow("integer 2") << "2" << "no";
    QTest::newRow("integer -1") << "-1" << "no";
    QTest::newRow("text true") << R"("true")" << "yes";
    QTest::newRow("text false") << R"("false")" << "no";
    QTest::newRow("text 1") << R"("1")" << "yes";
    QTest::newRow("text 0") << R"("0")" << "no";
    // Texts are compared exactly: "true" and "1" mean yes, and other texts, even "TRUE" or an
    // empty one, mean no rather than absent.
    QTest::newRow("text yes") << R"("yes")" << "no";
    QTest::newRow("text TRUE") << R"("TRUE")" << "no";
    QTest::newRow("empty text") << R"("")" << "no";
    // A number that is not whole is unreadable, not "no", and so are lists and objects.
    QTest::newRow("real 0.5") << "0.5" << "absent";
    QTest::newRow("list") << "[1]" << "absent";
    QTest::newRow("object") << R"({"v":1})" << "absent";
}

void TestPreferences::readsFlags() {
    QFETCH(QString, value);
    QFETCH(QString, parsed);
    // An empty row value leaves the key out, so the lookup below gets an undefined value, which is
    // a different case from null.
    const QJsonObject json = value.isEmpty() ? QJsonObject() : QJsonObject{{kFlag, jsonValue(value)}};
    const std::optional<bool> flag = UserConfig::parseBool(json.value(kFlag));
    QCOMPARE(flag.has_value() ? (*flag ? "yes" : "no") : "absent", parsed);
    // Whatever cannot be read counts as yes, and the other key, absent here, too.
    QCOMPARE(UserConfig::fromJson(json), (UserConfig{true, parsed != QLatin1String("no")}));
}

void TestPreferences::writesFlagsAsTexts() {
    const UserConfig config{true, false};
    QCOMPARE(config.toJson(), (QJsonObject{{"auto_skip_intro_outro", "1"}, {"auto_play_next", "0"}}));
    QCOMPARE(config.toString(), QStringLiteral("UserConfig(autoSkip: true, autoPlayNext: false)"));
    // All four combinations go through JSON and back, so swapped keys or a lost flag would show.
    for (const UserConfig& c : {UserConfig{false, false}, UserConfig{false, true}, UserConfig{true, false},
                                UserConfig{true, true}})
        QCOMPARE(UserConfig::fromJson(c.toJson()), c);
    // An empty optional keeps the old flag: (true, false) with only the second one given as true
    // becomes (true, true).
    QCOMPARE(config.copyWith(std::nullopt, true), UserConfig::allOn());
    QCOMPARE(config.copyWith(false, std::nullopt), (UserConfig{false, false}));
    QCOMPARE(qHash(config.copyWith(std::nullopt, std::nullopt)), qHash(config));
}

void TestPreferences::loadsStoredCopy_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("autoPlayNext");
    QTest::addColumn<QString>("error"); // "": the copy is read
    // With nothing stored both switches start off, but a stored empty object gives both on,
    // because its missing keys are read as yes. Unreadable text behaves like nothing stored.
    QTest::newRow("nothing stored") << "" << false << false << "";
    QTest::newRow("text and integer") << R"({"auto_skip_intro_outro": "0", "auto_play_next": 1})" << false << true
                                      << "";
    QTest::newRow("keys missing") << "{}" << true << true << "";
    QTest::newRow("not JSON") << R"({"auto_skip_intro_outro": "0")" << false << false << "加载用户配置失败: ";
    QTest::newRow("not an object") << "[1]" << false << false << "加载用户配置失败: not a JSON object";
}

void TestPreferences::loadsStoredCopy() {
    QFETCH(QString, text);
    QFETCH(bool, autoSkip);
    QFETCH(bool, autoPlayNext);
    QFETCH(QString, error);
    // For an empty row the key is not written at all, which differs from storing an empty text.
    if (!text.isEmpty())
        writeStored(StorageKeys::userConfig, text);
    // Both lines come while the store loads, so they are registered ahead of restart(): first the
    // failure, then the note on where the text was kept.
    if (!error.isEmpty()) {
        expectLog(QtDebugMsg, error);
        expectLog(QtWarningMsg, "The unreadable stored value of user_config was kept under user_config.unreadable");
    }
    restart();
    QCOMPARE(UserConfigStore::to()->userConfig(), (UserConfig{autoSkip, autoPlayNext}));
    if (error.isEmpty()) {
        // Text that can be read, or no text, must not leave a second key behind.
        QVERIFY(!StorageService::to()->contains(StorageKeys::userConfig + ".unreadable"));
        return;
    }
    // A later save does not take the unreadable text with it.
    await(UserConfigStore::to()->updateConfig(UserConfig::allOn()));
    // The second start reads the newly saved value, and the old text must still be under its own
    // key.
    restart();
    QCOMPARE(UserConfigStore::to()->userConfig(), UserConfig::allOn());
    QCOMPARE(stored(StorageKeys::userConfig + ".unreadable"), text);
}

void TestPreferences::syncOverwritesLocal_data() {
    QTest::addColumn<QString>("answer"); // "server": the account's own value; "500", "drop"; else the data
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("autoPlayNext");
    QTest::newRow("the account's value") << "server" << false << true;
    // A failed fetch does not keep the device's value: it sets both switches on.
    QTest::newRow("HTTP 500") << "500" << true << true;
    QTest::newRow("connection dropped") << "drop" << true << true;
    QTest::newRow("answer not JSON") << "malformed" << true << true;
    QTest::newRow("a boolean, the other key missing") << R"({"auto_skip_intro_outro": true})" << true << true;
    QTest::newRow("unknown text") << R"({"auto_play_next": "yes"})" << true << false;
    QTest::newRow("integers") << R"({"auto_skip_intro_outro": 0, "auto_play_next": 1})" << false << true;
    // Data of the wrong type is no failed request, so it ends with both switches on but without
    // the failure line.
    QTest::newRow("data not an object") << "[]" << true << true;
}

void TestPreferences::syncOverwritesLocal() {
    QFETCH(QString, answer);
    QFETCH(bool, autoSkip);
    QFETCH(bool, autoPlayNext);
    // Starts from the opposite of both expected flags, so a sync that left either one alone would
    // fail. In the HTTP 500 row the device goes from (false, false) to (true, true).
    await(UserConfigStore::to()->updateConfig({!autoSkip, !autoPlayNext}));
    Fault fault;
    if (answer == QLatin1String("server"))
        setServerConfig(autoSkip, autoPlayNext);
    else if (answer == QLatin1String("500"))
        fault.status = 500;
    else if (answer == QLatin1String("drop"))
        fault.drop = true;
    else if (answer == QLatin1String("malformed"))
        fault.malformed = true;
    else
        fault.data = jsonValue(answer);
    // The "server" row gets no fault, so the fetch returns what setServerConfig() stored for the
    // account.
    if (answer != QLatin1String("server"))
        addFault(ApiPaths::configGetUserConfig, fault);
    if (fault.status || fault.drop || fault.malformed)
        expectLog(QtDebugMsg, "获取用户配置失败: ");
    // Drops the post made by setServerConfig(), which would otherwise count as a write by the
    // sync.
    m_server->clearRequests();

    await(UserConfigService::to()->syncFromRemote());

    const UserConfig expected{autoSkip, autoPlayNext};
    QCOMPARE(UserConfigStore::to()->userConfig(), expected);
    QVERIFY(!calls(ApiPaths::configGetUserConfig).isEmpty());
    QVERIFY(calls(ApiPaths::configSetUserConfig).isEmpty()); // a sync never writes back
    // A restart shows that the synced value was stored and not just held in memory.
    restart();
    QCOMPARE(UserConfigStore::to()->userConfig(), expected);
}

void TestPreferences::toggleStoresThenSends_data() {
    QTest::addColumn<QString>("answer"); // "ok", "500", "drop"
    QTest::newRow("server takes it") << "ok";
    QTest::newRow("server answers 500") << "500";
    QTest::newRow("server unreachable") << "drop";
}

void TestPreferences::toggleStoresThenSends() {
    QFETCH(QString, answer);
    await(UserConfigStore::to()->updateConfig(UserConfig::allOn()));
    Fault fault;
    fault.delayMs = 150; // long enough to look at the switch while the request is out
    // Zero leaves the status alone, so in the "ok" row the fault does nothing but delay the
    // answer.
    fault.status = answer == QLatin1String("500") ? 500 : 0;
    fault.drop = answer == QLatin1String("drop");
    addFault(ApiPaths::configSetUserConfig, fault);
    if (answer != QLatin1String("ok"))
        expectLog(QtDebugMsg, "更新用户配置失败: 更新用户配置失败");
    // Set up after the seeding above, so that change is not counted.
    QSignalSpy changed(UserConfigStore::to(), &UserConfigStore::userConfigChanged);

    // The task starts running at the call and comes back at its first suspension, so the checks
    // that follow see the state before any answer. It is kept in a variable to be awaited later.
    QCoro::Task<> toggling = UserConfigService::to()->updateAutoSkipAsync(false);
    // The switch moves and the device keeps the choice before the server has said anything.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(UserConfigStore::to()->userConfig(), (UserConfig{false, true}));
    // Once the request has arrived and its answer is still held back, the stored text must already
    // have the new value; this fixes the order of storing before sending.
    QTRY_VERIFY(!calls(ApiPaths::configSetUserConfig).isEmpty());
    QCOMPARE(configOf(stored(StorageKeys::userConfig)), (UserConfig{false, true}));
    await(std::move(toggling));

    // The whole record is sent although one switch moved. The first request is taken because a
    // refused one may be repeated.
    QCOMPARE(calls(ApiPaths::configSetUserConfig).first().jsonBody(),
             (QJsonObject{{"configs", QJsonObject{{"auto_skip_intro_outro", "0"}, {"auto_play_next", "1"}}}}));
    QCOMPARE(changed.count(), 1); // the answer moves nothing
    QCOMPARE(UserConfigStore::to()->userConfig(), (UserConfig{false, true}));
    QCOMPARE(configOf(stored(StorageKeys::userConfig)), (UserConfig{false, true}));
    QCOMPARE(QJsonDocument::fromJson(stored(StorageKeys::userConfig).toUtf8()).object().value("auto_skip_intro_outro"),
             QJsonValue("0"));

    // Nothing re-sends a refused value; the next sync puts the server's value back.
    m_server->clearFaults();
    await(UserConfigService::to()->syncFromRemote());
    // If the server took the value, the sync returns (false, true). If not, the account still has
    // both on, and the choice made on the device is lost.
    QCOMPARE(UserConfigStore::to()->userConfig(),
             (answer == QLatin1String("ok") ? UserConfig{false, true} : UserConfig::allOn()));
}

void TestPreferences::quickTogglesKeepEveryChange_data() {
    // Switch changes made one after the other without waiting: "s0" turns auto-skip off, "n1" turns
    // auto-play-next on, ...; every change starts from (yes, yes).
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("delayMs"); // the server's delay for each send
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("autoPlayNext");
    QTest::newRow("both switches off") << QStringList{"s0", "n0"} << 150 << false << false;
    QTest::newRow("both switches off, quick server") << QStringList{"s0", "n0"} << 0 << false << false;
    // Ends where it began, so the last send has to carry the switch back on even if an earlier one
    // turned it off.
    QTest::newRow("one switch off and on again") << QStringList{"s0", "s1"} << 150 << true << true;
    // Runs from (yes, yes) over (yes, no) and (no, no) to (no, yes).
    QTest::newRow("three changes") << QStringList{"n0", "s0", "n1"} << 100 << false << true;
}

void TestPreferences::quickTogglesKeepEveryChange() {
    QFETCH(QStringList, changes);
    QFETCH(int, delayMs);
    QFETCH(bool, autoSkip);
    QFETCH(bool, autoPlayNext);
    await(UserConfigStore::to()->updateConfig(UserConfig::allOn()));
    // Gives the server the same start as the device, so the final sync can return the expected
    // value only if the sends reached it.
    setServerConfig(true, true);
    if (delayMs > 0) {
        Fault slow;
        slow.delayMs = delayMs;
        addFault(ApiPaths::configSetUserConfig, slow);
    }
    m_server->clearRequests();

    // Holds the running tasks so that they overlap; awaiting each one in the loop would hide a
    // change lost between two of them.
    std::vector<QCoro::Task<>> toggles;
    for (const QString& change : changes) {
        // The last character gives the new state and the first one picks the switch, so "n1" calls
        // updateAutoPlayNextAsync(true).
        const bool on = change.endsWith(QLatin1Char('1'));
        toggles.push_back(change.startsWith(QLatin1Char('s')) ? UserConfigService::to()->updateAutoSkipAsync(on)
                                                               : UserConfigService::to()->updateAutoPlayNextAsync(on));
    }
    const UserConfig expected{autoSkip, autoPlayNext};
    // Nothing has been awaited yet, so each change must have been applied to memory at its call,
    // on top of the one before.
    QCOMPARE(UserConfigStore::to()->userConfig(), expected);
    for (auto& toggle : toggles)
        await(std::move(toggle));

    // Sends went one at a time, each with the whole record; the last one holds every change.
    const auto sends = calls(ApiPaths::configSetUserConfig);
    QVERIFY(!sends.isEmpty());
    // Changes made while a send is out may share the next one, so three changes can need fewer
    // than three sends, but not more.
    QVERIFY(sends.size() <= changes.size());
    QCOMPARE(sends.last().jsonBody().value("configs").toObject(), expected.toJson());
    QCOMPARE(UserConfigStore::to()->userConfig(), expected);
    QCOMPARE(configOf(stored(StorageKeys::userConfig)), expected);
    // The server agrees: a sync keeps the value.
    await(UserConfigService::to()->syncFromRemote());
    QCOMPARE(UserConfigStore::to()->userConfig(), expected);
}

void TestPreferences::logoutClearsAndNewTokenResyncs() {
    const QString title = titleWithoutPoints();
    setServerConfig(false, false);
    // Differs from the server's (false, false) and from the cleared (true, true), so the clearing
    // and the later sync each show as a change.
    await(UserConfigStore::to()->updateConfig({true, false}));
    await(CustomVideoConfigService::to()->updateOpeningConfig(title, 30));
    QCOMPARE(CustomVideoConfigStore::to()->configList().size(), 1);
    // The session is connected after the seeding, and from here on logout and sign-in act on both
    // preference services.
    auto* users = putSession();
    QVERIFY(!users->token().isEmpty());

    // The guest's sign-in after the logout fails, so the cleared state stays to be looked at.
    Fault refused;
    refused.status = 500;
    addFault(ApiPaths::authenticationDeviceSignIn, refused);
    m_server->clearRequests();
    await(users->logout());
    QTRY_VERIFY(!calls(ApiPaths::authenticationDeviceSignIn).isEmpty());
    // Clearing sets both switches on in memory and removes the key, whereas a start with no key
    // gives both off. The wait is needed because the clearing may finish after logout() returns.
    QTRY_COMPARE(UserConfigStore::to()->userConfig(), UserConfig::allOn());
    QVERIFY(!StorageService::to()->contains(StorageKeys::userConfig));
    QVERIFY(CustomVideoConfigStore::to()->configList().isEmpty());
    QVERIFY(!StorageService::to()->contains(StorageKeys::customVideoConfig));
    QVERIFY(users->token().isEmpty());

    // Signed in again, the preferences follow the account from the server; the custom points come
    // back only with the details of episodes.
    m_server->clearFaults();
    QVERIFY(await(users->tryLogin()));
    // The sync set off by the new token is not part of the awaited sign-in, so the value is polled
    // for.
    QTRY_COMPARE(UserConfigStore::to()->userConfig(), (UserConfig{false, false}));
    QTRY_COMPARE(configOf(stored(StorageKeys::userConfig)), (UserConfig{false, false}));
    QVERIFY(CustomVideoConfigStore::to()->configList().isEmpty());
}

void TestPreferences::enteringTheAppSyncsThePreferences() {
    setServerConfig(false, true);
    // Both flags are the reverse of the server's, so a sync that took over just one of them would
    // be noticed.
    await(UserConfigStore::to()->updateConfig({true, false}));
    putSession();
    await(ConfigService::to()->enterApp());
    QTRY_COMPARE(UserConfigStore::to()->userConfig(), (UserConfig{false, true}));
    // enterApp's status check runs on its own; let it end before the services close.
    QTRY_COMPARE(m_server->requests(QStringLiteral("/index/v1App")).size(), 1);
    // A recorded request shows that it reached the server, not that the client has handled the
    // answer, hence the extra wait before cleanup() empties the registry.
    QTest::qWait(200);
}

} // namespace vesnor::test
