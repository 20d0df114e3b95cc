/*
 * Drives the real store against the local backend, or a scripted peer, through first start,
 * restart, sign-in, logout and expiry. Each test first writes the stored state it needs, then
 * registers the store, because the store takes up a stored token at registration and the stored
 * user record in restoreSession(). Results are checked from several sides: the store's values,
 * what storage holds, the requests the server received and the recorded events. Work that
 * continues after a call returns is awaited by polling, and fixed waits are used where nothing is
 * expected to happen.
 */
#include "session_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "storage/storage_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

namespace vesnor::test {

using devserver::Fault;

namespace {

const QStringList kAvatars{"assets/images/icon_avatar_1.png", "assets/images/icon_avatar_2.png",
                           "assets/images/icon_avatar_3.png", "assets/images/icon_avatar_4.png"};

// The mobile number is what makes the store treat this record as a signed-in user; the guest
// record in expiredSignIn_data() has an empty one.
const QString kPhoneUser =
    QStringLiteral(R"({"id":"9","username":"阿明","country_code":"886","mobile":"0912345678"})");

User storedUser() {
    return User::fromJson(QJsonDocument::fromJson(StorageStone::userInfo().toUtf8()).object());
}

// Returns -1 when nothing matches, so a check of the form "index > lastClear" also fails when the
// event is missing.
qsizetype firstWith(const QStringList& events, const QString& prefix) {
    for (qsizetype i = 0; i < events.size(); ++i)
        if (events.at(i).startsWith(prefix))
            return i;
    return -1;
}

// True when every "sync:" entry comes before the first "synced:" one: the syncs ran side by side.
bool syncsOverlap(const QStringList& events) {
    // For sync:a, sync:b, synced:b the last start is 1 and the first end is 2, which is an
    // overlap. For sync:a, synced:a, sync:b they are 2 and 1, which is not. With no end recorded
    // the result is false too.
    qsizetype lastStart = -1;
    for (qsizetype i = 0; i < events.size(); ++i)
        if (events.at(i).startsWith(QLatin1String("sync:")))
            lastStart = i;
    const qsizetype firstEnd = firstWith(events, QStringLiteral("synced:"));
    return lastStart >= 0 && firstEnd > lastStart;
}

// Call it before the action that logs. Qt Test fails the test if the line does not appear, and one
// call covers one message. The text is escaped because the expected lines contain brackets and
// quotes.
void expectLog(const QString& start) {
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
}

} // namespace

void TestSession::firstStartSignsTheDeviceInOnce() {
    const QString device = knownDevice();
    openServices(device);
    installRecordingParts();
    auto* store = putStore();
    QVERIFY(store->token().isEmpty());

    // Registering the store did not sign in, as the empty token above shows; the first frame
    // starts that work.
    Registry::markFirstFrameDrawn();
    // The sign-in runs in the event loop, so the request counts are read only after the avatar and
    // the four syncs have arrived.
    QTRY_VERIFY(!store->avatar().isEmpty());
    QTRY_COMPARE(events(QStringLiteral("synced:")).size(), 4);

    QCOMPARE(calls(ApiPaths::authenticationDeviceSignIn), 1);
    QCOMPARE(calls(ApiPaths::authenticationDeviceSignUp), 0);
    QCOMPARE(calls(ApiPaths::appUserShowOne), 1);
    const auto signIn =
        m_server->requests(QStringLiteral("/Pc") + ApiPaths::authenticationDeviceSignIn).first();
    QCOMPARE(signIn.jsonBody(), (QJsonObject{{"phone_type", 5}, {"uid", device}})); // 5 as a number

    QVERIFY(!store->token().isEmpty());
    QCOMPARE(StorageStone::token(), store->token());
    const auto profileCall = m_server->requests(QStringLiteral("/Pc") + ApiPaths::appUserShowOne).first();
    // The profile request must already carry the token that the sign-in just returned.
    QCOMPARE(QString::fromLatin1(profileCall.header("token")), store->token());
    QVERIFY(store->userInfo().id.has_value());
    QCOMPARE(store->userInfo().newDeviceId, device);
    QCOMPARE(storedUser(), store->userInfo());
    QVERIFY(!store->isUser());
    QVERIFY(!store->displayUsernameText().isEmpty());

    // The four syncs ran once, side by side, each seeing the new token in the store; nothing was cleared.
    QCOMPARE(events(QStringLiteral("sync:")),
             (QStringList{"sync:userConfig", "sync:collect", "sync:invite", "sync:adConfig"}));
    // The four starts must all be recorded before the first end; syncs run one after another would
    // fail here.
    QVERIFY(syncsOverlap(m_events));
    QCOMPARE(m_tokenMismatches, 0);
    QVERIFY(events(QStringLiteral("clear:")).isEmpty());

    // Any of the four avatars will do on a first start; which one was chosen matters only after
    // the restart, where it must be the same.
    QVERIFY(kAvatars.contains(store->avatar()));
    QCOMPARE(StorageStone::userAvatar(), store->avatar());
#ifdef VESNOR_TEST_WITH_ASSETS
    QVERIFY2(QFile::exists(QLatin1Char(':') + store->avatarUrl().path()),
             qPrintable(store->avatarUrl().toString()));
#endif

    // The next start keeps all of it and asks the backend for nothing.
    const QString token = store->token();
    const User user = store->userInfo();
    const QString avatar = store->avatar();
    store = restart(device);
    m_server->clearRequests();
    // The recorders outlive the restart, so the first run's events have to go before silence can
    // be checked.
    m_events.clear();
    Registry::markFirstFrameDrawn();
    // Polls because the avatar returns only after the first frame; the remaining values are
    // compared once it is there.
    QTRY_COMPARE(store->avatar(), avatar);
    QCOMPARE(store->token(), token);
    QCOMPARE(store->userInfo(), user);
    QCOMPARE(m_server->requests().size(), 0);
    QVERIFY(m_events.isEmpty());
}

// The keychain holds the account's token but does not answer at start (a keyring still unlocking, a
// stuck service): the device must not become a guest, whose token would replace the account's.
void TestSession::aSlowKeychainKeepsTheAccount() {
    QString token;
    const QString device = knownDevice(&token);
    const QString entry = StorageService::defaultKeychainKey(m_backend.storeFile());
    const auto keychain = m_backend.keychain();
    openServices(device);
    QVERIFY(await(StorageStone::setToken(token)));
    // Confirms the starting point: the account's token is in the keychain entry that the later
    // checks read again.
    QCOMPARE(keychain->entries.value(entry), token);

    // In the first pass the keychain recovers while the program runs; in the second it stays
    // silent to the end. Both passes must leave its entry untouched.
    for (const bool answersLater : {true, false}) {
        keychain->setMode(FakeKeychain::Mode::absent); // every call ends as a time-out does
        auto* store = restart(device);
        m_server->clearRequests();
        Registry::markFirstFrameDrawn();
        // Nothing can be polled for when the point is that no request is sent, so a fixed time is
        // allowed for a wrong sign-in to show up.
        QTest::qWait(400);
        QVERIFY(StorageService::to()->isTokenPending());
        QVERIFY(store->token().isEmpty());
        QCOMPARE(m_server->requests().size(), 0); // no guest sign-in, no sign-up
        if (answersLater) {
            // The keychain wakes up in this run: the account is back without a sign-in.
            keychain->setMode(FakeKeychain::Mode::answering);
            // The limit is longer than Qt Test's usual five seconds, as the token returns only
            // when storage asks the keychain again.
            QTRY_COMPARE_WITH_TIMEOUT(store->token(), token, 10000);
            QVERIFY(!StorageService::to()->isTokenPending());
            // Having the token in the store is not enough: a real request has to be accepted with
            // it and carry it in its header.
            QVERIFY(await(ApiProvider::to()->post(ApiPaths::appUserShowOne, {})).code == 200);
            QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::appUserShowOne).first().header("token"),
                     token.toLatin1());
        }
        QCOMPARE(calls(ApiPaths::authenticationDeviceSignIn), 0);
        QCOMPARE(calls(ApiPaths::authenticationDeviceSignUp), 0);
        QCOMPARE(keychain->entries.value(entry), token);
    }

    // The next start, with the keychain answering at once: the account's token is still the one.
    keychain->setMode(FakeKeychain::Mode::answering);
    auto* store = restart(device);
    Registry::markFirstFrameDrawn();
    QTest::qWait(200);
    QCOMPARE(store->token(), token);
    QCOMPARE(StorageStone::token(), token);
    QCOMPARE(keychain->entries.value(entry), token);
    QCOMPARE(calls(ApiPaths::authenticationDeviceSignIn), 0);
}

// Only two answers lead to a guest sign-up: the 403 for an unknown device and a token of the wrong
// type. A server error, a dropped connection, an unreadable body and an empty or missing token end
// the attempt signed out. An empty log column means no line is expected. After a sign-up no
// profile request is counted, unlike after a sign-in.
void TestSession::tryLoginOutcomes_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("signUps");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<QString>("log");
    QTest::newRow("known device") << "known" << true << 0 << 1 << "";
    QTest::newRow("device without an account (403)")
        << "unknown" << true << 1 << 0 << "登入失败: 用户不存在，尝试注册访客";
    QTest::newRow("sign-in answers 500") << "500" << false << 0 << 0 << "";
    QTest::newRow("connection dropped") << "drop" << false << 0 << 0 << "";
    QTest::newRow("answer is not JSON") << "malformed" << false << 0 << 0 << "";
    QTest::newRow("token is not text")
        << R"({"token":123})" << true << 1 << 0 << R"(登入失败: "token" is not a text)";
    QTest::newRow("token is empty") << R"({"token":""})" << false << 0 << 0 << "";
    QTest::newRow("token is missing") << R"({"user":"x"})" << false << 0 << 0 << "";
}

void TestSession::tryLoginOutcomes() {
    QFETCH(QString, scenario);
    QFETCH(int, signUps);
    QFETCH(int, profiles);
    QFETCH(QString, log);
    std::unique_ptr<TlsTestServer> scripted;
    // The backend does not know this id, so the "unknown" scenario needs no branch of its own
    // below.
    QString device = freshDevice();
    Fault fault;
    fault.path = QStringLiteral("/Pc") + ApiPaths::authenticationDeviceSignIn;
    if (scenario == QLatin1String("known")) {
        device = knownDevice();
    } else if (scenario == QLatin1String("500")) {
        fault.status = 500;
        m_server->addFault(fault);
    } else if (scenario == QLatin1String("drop")) {
        fault.drop = true;
        m_server->addFault(fault);
    } else if (scenario == QLatin1String("malformed")) {
        fault.malformed = true;
        m_server->addFault(fault);
    } else if (scenario.startsWith(QLatin1Char('{'))) {
        // Answers the local backend never gives: a peer that sends exactly these.
        scripted = std::make_unique<TlsTestServer>();
        QVERIFY2(scripted->listen(), qPrintable(TlsTestServer::certificateError()));
        // The scenario text becomes the data member: {"token":""} is sent as
        // {"code":200,"msg":"ok","data":{"token":""}}.
        const QByteArray envelope = R"({"code":200,"msg":"ok","data":)" + scenario.toUtf8() + '}';
        scripted->setReply("/Pc" + ApiPaths::authenticationDeviceSignIn.toUtf8(),
                           TlsTestServer::Reply::json(200, envelope));
        // Set for each scripted row, including those that expect no sign-up, so an unwanted one
        // would succeed and show in the count and the token.
        scripted->setReply(
            "/Pc" + ApiPaths::authenticationDeviceSignUp.toUtf8(),
            TlsTestServer::Reply::json(200, R"({"code":200,"msg":"ok","data":{"token":"guest-b"}})"));
        useBackend(scripted.get());
    }
    openServices(device);
    auto* store = putStore();
    if (!log.isEmpty())
        expectLog(log);

    QTEST(await(store->tryLogin()), "signedIn");

    // calls() sees only the local backend, so scripted rows are counted at the peer, where the
    // path needs its "/Pc" prefix.
    const auto count = [&](const QString& path) {
        return scripted ? scripted->count("/Pc" + path.toUtf8()) : calls(path);
    };
    // A lower bound, because this test does not fix how often a failing sign-in is tried; sign-ups
    // and profile requests are counted exactly.
    QVERIFY(count(ApiPaths::authenticationDeviceSignIn) >= 1);
    QCOMPARE(count(ApiPaths::authenticationDeviceSignUp), signUps);
    QCOMPARE(count(ApiPaths::appUserShowOne), profiles);
    QFETCH(bool, signedIn);
    QCOMPARE(store->token().isEmpty(), !signedIn);
    QCOMPARE(StorageStone::token(), store->token());
}

void TestSession::loginAdoptsANewTokenOnly() {
    QString guestToken;
    const QString device = knownDevice(&guestToken);
    QString userToken; // another account's token stands in for what a phone sign-in returns
    knownDevice(&userToken);
    openServices(device);
    // Written before the store is registered, since registration is when the store picks the token
    // up, as the comparison below shows.
    writeStored(StorageKeys::token, guestToken);
    installRecordingParts();
    auto* store = putStore();
    QCOMPARE(store->token(), guestToken);

    // The token it already has: the profile is loaded, nothing else happens.
    await(store->login({{"token", guestToken}}));
    QCOMPARE(calls(ApiPaths::appUserShowOne), 1);
    const QString guestId = store->userInfo().id.value_or(QString());
    QVERIFY(!guestId.isEmpty());
    // An empty list means no token signal, no sync and no clear came from signing in with the same
    // token.
    QVERIFY(m_events.isEmpty());

    // A new token re-syncs the account without clearing anything first.
    await(store->login({{"token", userToken}}));
    QCOMPARE(store->token(), userToken);
    QCOMPARE(StorageStone::token(), userToken);
    QCOMPARE(calls(ApiPaths::appUserShowOne), 2);
    QCOMPARE(QString::fromLatin1(
                 m_server->requests(QStringLiteral("/Pc") + ApiPaths::appUserShowOne).last().header("token")),
             userToken);
    // A different id shows that the profile was replaced along with the token and is not left over
    // from the guest.
    QVERIFY(store->userInfo().id != guestId);
    QCOMPARE(storedUser(), store->userInfo());
    QTRY_COMPARE(events(QStringLiteral("synced:")).size(), 4);
    QVERIFY(events(QStringLiteral("clear:")).isEmpty());
    QCOMPARE(m_tokenMismatches, 0);

    // Unusable sign-in data is logged and changes nothing.
    const QList<QJsonObject> unusable{{{"token", 5}}, {{"token", ""}}, {}};
    for (const QJsonObject& data : unusable) {
        // Inside the loop because each expectation is used up by one message.
        expectLog(QStringLiteral("登录失败: "));
        await(store->login(data));
    }
    QCOMPARE(store->token(), userToken);
    QCOMPARE(calls(ApiPaths::appUserShowOne), 2);
    // Still the four from the accepted sign-in, so the rejected ones started no sync.
    QCOMPARE(events(QStringLiteral("sync:")).size(), 4);
}

void TestSession::logoutClearsTheAccountAndSignsTheGuestIn() {
    QString userToken;
    knownDevice(&userToken);
    // A second device, so the guest who signs in after the logout has another token than the
    // account that left.
    const QString device = knownDevice();
    openServices(device);
    writeStored(StorageKeys::token, userToken);
    writeStored(StorageKeys::userInfo, kPhoneUser);
    writeStored(StorageKeys::userAvatar, kAvatars.at(2));
    installRecordingParts();
    // A part whose reset fails does not keep the others or the guest sign-in from running.
    auto& invite = part(UserStore::AccountPart::invite);
    // Replaced before putStore(), and without a pause; it still writes both events, so the total
    // of four ends holds.
    invite.onSync = [this]() -> QCoro::Task<> {
        m_events << QStringLiteral("sync:invite") << QStringLiteral("synced:invite");
        co_return;
    };
    invite.onClear = [this]() -> QCoro::Task<> {
        m_events << QStringLiteral("clear:invite");
        // The co_return below is not reached but is needed: it makes the lambda a coroutine, so
        // the exception travels in the task and surfaces when that is awaited.
        throw std::runtime_error("invite reset failed");
        co_return;
    };

    auto* store = putStore();
    await(store->restoreSession());
    QVERIFY(store->isUser());
    QCOMPARE(store->displayUsernameText(), QStringLiteral("阿明"));
    RecordingListener listener;
    // Started after the session is restored, so the listener hears only what the logout causes.
    listener.start(this);

    struct AtClear {
        QString token, userInfo, expireTime;
        bool expireTimeKept = false, profileEmpty = false;
    };
    // Filled inside the signal for the empty token, which captures the state at that moment,
    // before the guest sign-in writes new values. It stays unset if the signal does not come.
    std::optional<AtClear> atClear;
    connect(store, &UserStore::tokenChanged, this, [&](const QString& token) {
        if (token.isEmpty())
            atClear =
                AtClear{StorageStone::token(), StorageStone::userInfo(),
                        StorageService::to()->getString(StorageKeys::expireTime),
                        StorageService::to()->contains(StorageKeys::expireTime), store->userInfo() == User{}};
    });
    m_server->clearRequests();
    m_events.clear();
    expectLog(QStringLiteral("清除本地账户数据 (invite) 失败: invite reset failed"));

    await(store->logout());
    // The syncs may still be running when logout() returns, so their ends are polled for.
    QTRY_COMPARE(events(QStringLiteral("synced:")).size(), 4);

    // The stored session was emptied (present, empty) before the token went.
    QVERIFY(atClear.has_value());
    QCOMPARE(atClear->token, QString());
    QCOMPARE(atClear->userInfo, QString());
    QCOMPARE(atClear->expireTime, QString());
    // Distinguishes a key kept with an empty value from one that was removed.
    QVERIFY(atClear->expireTimeKept);
    QVERIFY(atClear->profileEmpty);

    // Every part cleared in order, then the guest signed in, then the syncs.
    QCOMPARE(events(QStringLiteral("clear:")), (QStringList{"clear:collect", "clear:invite", "clear:history",
                                                            "clear:userConfig", "clear:customVideoConfig"}));
    const qsizetype lastClear = m_events.indexOf(QStringLiteral("clear:customVideoConfig"));
    // The guest's token must not appear until the last part is cleared; otherwise a clear could
    // wipe data that already belongs to the guest.
    QVERIFY(m_events.indexOf(QStringLiteral("token:set")) > lastClear);
    QVERIFY(firstWith(m_events, QStringLiteral("sync:")) > lastClear);
    QCOMPARE(listener.calls, (QStringList{"cleared", "changed"}));

    QCOMPARE(calls(ApiPaths::authenticationDeviceSignIn), 1);
    QVERIFY(!store->token().isEmpty());
    QVERIFY(store->token() != userToken);
    QCOMPARE(StorageStone::token(), store->token());
    QVERIFY(!store->isUser());
    QCOMPARE(store->userInfo().newDeviceId, device);
    QCOMPARE(store->avatar(), kAvatars.at(2)); // the avatar belongs to the installation
    QCOMPARE(StorageStone::userAvatar(), kAvatars.at(2));
    QCOMPARE(m_tokenMismatches, 0);

    // A listener that stopped hears nothing more.
    listener.stop();
    m_events.clear();
    // The invite part throws on this logout as well, so its message has to be announced again.
    expectLog(QStringLiteral("清除本地账户数据 (invite) 失败: "));
    await(store->logout());
    QTRY_COMPARE(events(QStringLiteral("synced:")).size(), 4);
    QCOMPARE(listener.calls, (QStringList{"cleared", "changed"}));
}

void TestSession::lateProfileOfAnEarlierAccountIsDropped() {
    QString userToken;
    knownDevice(&userToken);
    const QString device = knownDevice();
    openServices(device);
    writeStored(StorageKeys::token, userToken);
    writeStored(StorageKeys::userInfo, kPhoneUser);
    auto* store = putStore();
    await(store->restoreSession());

    // The user's profile is still on its way when the user logs out and the guest signs in.
    Fault slow;
    slow.path = QStringLiteral("/Pc") + ApiPaths::appUserShowOne;
    slow.delayMs = 400;
    // Only the first profile request is held back; the guest's request goes through at once and
    // overtakes it.
    slow.times = 1;
    m_server->addFault(slow);
    // A QCoro task starts running when it is called, so this request is already under way, with
    // the user's token, when the logout begins.
    QCoro::Task<bool> lateProfile = store->getProfile();
    await(store->logout());
    QTRY_COMPARE(store->userInfo().newDeviceId, device); // the guest's own profile
    const User guest = store->userInfo();

    // The late answer arrives with the guest signed in, so the load reports false and must change
    // neither the store nor the stored record.
    QVERIFY(!await(std::move(lateProfile)));
    QCOMPARE(store->userInfo(), guest);
    QCOMPARE(storedUser(), guest);
    // One request for the user and one for the guest: the late one was really sent, and its result
    // was dropped.
    QCOMPARE(calls(ApiPaths::appUserShowOne), 2);
}

void TestSession::expiredSignIn_data() {
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<bool>("signedOut");
    QTest::newRow("phone user") << kPhoneUser << true;
    QTest::newRow("guest") << QStringLiteral(R"({"id":"9","username":"","mobile":""})") << false;
}

void TestSession::expiredSignIn() {
    QFETCH(QString, userInfo);
    QFETCH(bool, signedOut);
    QString accountToken;
    knownDevice(&accountToken);
    // The services run on a different device from the one the token belongs to, so a guest sign-in
    // would bring a visibly different token.
    openServices(knownDevice());
    writeStored(StorageKeys::token, accountToken);
    writeStored(StorageKeys::userInfo, userInfo);
    installRecordingParts();
    auto* store = putStore();
    await(store->restoreSession());
    QCOMPARE(store->isUser(), signedOut);
    await(ConfigService::to()->enterApp());

    Fault expired;
    expired.path = QStringLiteral("/Pc") + ApiPaths::indexCategoryList;
    expired.code401 = true;
    // One expired answer is enough to set off the reaction, and later calls to this path are
    // answered normally.
    expired.times = 1;
    m_server->addFault(expired);
    const ApiResult result = await(ApiProvider::to()->post(ApiPaths::indexCategoryList, {{"pid", 1}}));
    QCOMPARE(result.code, 401);

    if (signedOut) {
        // For a phone user the expired answer acts like a logout: five parts are cleared, the
        // guest signs in and four parts sync.
        QTRY_COMPARE(events(QStringLiteral("synced:")).size(), 4);
        QCOMPARE(events(QStringLiteral("clear:")).size(), 5);
        QVERIFY(!store->token().isEmpty());
        QVERIFY(store->token() != accountToken);
        QVERIFY(!store->isUser());
    } else {
        // The logout would have run before the call returned.
        QCOMPARE(store->token(), accountToken);
        // A guest keeps its token, in the store and in storage, and no part is cleared or synced.
        QCOMPARE(StorageStone::token(), accountToken);
        QVERIFY(m_events.isEmpty());
    }
    // enterApp's status check runs on its own; let it end before the services close.
    QTRY_COMPARE(m_server->requests(QStringLiteral("/index/v1App")).size(), 1);
    QTest::qWait(200);
}

// Three stages of failure: text that is cut off, valid JSON that is not an object, and an object
// with a member of the wrong type.
void TestSession::storedUserInfoUnreadable_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("not JSON") << R"({"id":"4)";
    QTest::newRow("a list") << "[1,2]";
    QTest::newRow("id as number") << R"({"id":42,"username":"x"})";
}

void TestSession::storedUserInfoUnreadable() {
    QFETCH(QString, stored);
    QString token;
    openServices(knownDevice(&token));
    writeStored(StorageKeys::token, token);
    writeStored(StorageKeys::userInfo, stored);
    auto* store = putStore();
    expectLog(QStringLiteral("解析本地用户信息失败: "));
    await(store->restoreSession());
    QCOMPARE(store->userInfo(), User{});
    // The empty record has neither id nor username, so it counts as still loading and has no name
    // to show.
    QVERIFY(store->isUserLoading());
    QCOMPARE(store->displayUsernameText(), QString());
    QCOMPARE(StorageStone::userInfo(), stored); // kept, not erased
    // restoreSession() does not fetch a replacement profile itself.
    QCOMPARE(calls(ApiPaths::appUserShowOne), 0);
}

} // namespace vesnor::test
