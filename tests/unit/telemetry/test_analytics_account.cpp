#include "telemetry_fixture.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "core/app_pages.h"
#include "core/registry.h"
#include "stores/user_store.h"
#include "wiring.h"

#include <QJsonDocument>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// The device identifier of the fake platform, without braces.
const QString kDevice = QStringLiteral("A1B2-C3");

QJsonObject deviceBody(const QString& uid) {
    return {{QStringLiteral("phone_type"), 5}, {QStringLiteral("uid"), uid}};
}

} // namespace

// Analytics name the account of the real user session, signed in against the local backend and
// connected the way start-up connects it.
class TestAnalyticsAccount : public QObject {
    Q_OBJECT

    TelemetryFixture f;

    // The sender and the "$is_login_id" of the one start event sent now.
    std::pair<QString, QJsonValue> sendStartEvent(SensorEventService* sensor) {
        f.server->clearRequests();
        await(sensor->trackAppStart());
        await(sensor->flush());
        await(sensor->whenIdle());
        const auto sent = f.sentEvents();
        if (sent.size() != 1)
            return {QStringLiteral("<%1 events sent>").arg(sent.size()), QJsonValue()};
        return {sent[0].value(QStringLiteral("phone_key")).toString(),
                TelemetryFixture::propertiesOf(sent[0]).value(QStringLiteral("$is_login_id"))};
    }

    // A token of a backend account other than this device's guest.
    QString otherAccountToken() {
        const ApiResult result = await(ApiProvider::instance()->post(
            ApiPaths::authenticationDeviceSignUp, deviceBody(QStringLiteral("phone-owner"))));
        return result.dataJson().value(QStringLiteral("token")).toString();
    }

private Q_SLOTS:
    void initTestCase() { f.startServer(); }
    void cleanupTestCase() { releaseTelemetryLog(); }
    void init() {
        f.freshProfile();
        AppPages::resetHistory();
    }
    void cleanup() { f.closeAll(); }

    void phoneUserNamesTheEventsUntilLogout_data() {
        QTest::addColumn<bool>("deviceKnown");
        // A device the backend does not know signs up as a new guest, whose profile nobody loads.
        QTest::newRow("new guest without a profile") << false;
        // A known device signs in as its guest and loads the guest's profile.
        QTest::newRow("known guest with a profile") << true;
    }
    void phoneUserNamesTheEventsUntilLogout() {
        QFETCH(bool, deviceKnown);
        auto* requests = ApiProvider::instance();
        connectStoredToken(*requests, *StorageService::to());
        connectClientFacts(*requests, *f.startConfig());
        auto* sensor = f.startSensor();

        // The local backend binds no phone numbers: the phone user's session comes back from the
        // store, as on a start after a phone sign-in, over a real account of the backend.
        const QString token = otherAccountToken();
        QVERIFY(!token.isEmpty());
        QVERIFY(await(StorageStone::setToken(token)));
        const ApiResult profile = await(requests->post(ApiPaths::appUserShowOne));
        QCOMPARE(profile.code, 200);
        QJsonObject phoneUser = profile.dataJson();
        const QString userId = phoneUser.value(QStringLiteral("id")).toString();
        QVERIFY(!userId.isEmpty());
        phoneUser.insert(QStringLiteral("mobile"), QStringLiteral("0912345678"));
        QVERIFY(await(StorageStone::setUserInfo(QString::fromUtf8(QJsonDocument(phoneUser).toJson()))));
        if (deviceKnown)
            QCOMPARE(await(requests->post(ApiPaths::authenticationDeviceSignUp, deviceBody(kDevice))).code,
                     200);

        auto* session = Registry::put(std::make_unique<UserStore>(nullptr));
        connectSessionToRequests(*requests, *session);
        connectSessionToAnalytics(*sensor, *session);
        await(session->restoreSession());
        QVERIFY(session->isUser());

        const auto asUser = sendStartEvent(sensor);
        QCOMPARE(asUser.first, userId);
        QCOMPARE(asUser.second, QJsonValue(true));

        await(session->logout());
        QTRY_VERIFY(!session->token().isEmpty()); // the device's guest took over
        if (deviceKnown)
            QTRY_VERIFY(session->userInfo().id.has_value());
        QVERIFY(!session->isUser());

        const auto asGuest = sendStartEvent(sensor);
        // The guest's own id when its profile is known, else the device.
        QCOMPARE(asGuest.first, deviceKnown ? *session->userInfo().id : kDevice);
        QVERIFY(asGuest.first != userId);
        QCOMPARE(asGuest.second, QJsonValue(false));
    }
};

int runAnalyticsAccountTests(int argc, char** argv) {
    TestAnalyticsAccount test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_analytics_account.moc"
