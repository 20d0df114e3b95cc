/*
 * Holds the shared set-up, the helpers and the entry point of the preference tests. One backend
 * serves the whole run, while each test gets fresh data, its own services and stores and a newly
 * signed-in device. Tests reach client objects through the registry, which cleanup() and restart()
 * empty.
 */
#include "preferences_test.h"

#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/custom_video_config_service.h"
#include "services/user_config_service.h"
#include "storage/storage_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"
#include "wiring.h"

#include <QCoreApplication>

namespace vesnor::test {

void TestPreferences::initTestCase() {
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_server = &m_backend.server();
}

// The sign-in needs the services, and its own requests are cleared last so that calls() starts
// from nothing in each test.
void TestPreferences::init() {
    m_backend.fresh();
    openServices();
    signInFreshDevice();
    m_server->clearRequests();
}

void TestPreferences::cleanup() {
    Registry::clear();
}

// Storage is opened before the stores are made, as they must come up with what was stored earlier.
void TestPreferences::openServices() {
    m_backend.pointClient();
    m_backend.openStorage();
    m_backend.openConfig();
    // The start-up order of the client: the services, then the stores.
    Registry::put(std::make_unique<UserConfigService>());
    Registry::put(std::make_unique<CustomVideoConfigService>());
    Registry::put(std::make_unique<UserConfigStore>());
    Registry::put(std::make_unique<CustomVideoConfigStore>());
}

// Connects both preference services to the session, so that logout and a new token reach them.
// Tests that don't call this have no such link.
UserStore* TestPreferences::putSession() {
    UserStore* session = m_backend.putUserStore();
    session->followAccount(UserStore::AccountPart::userConfig, *UserConfigService::to());
    session->followAccount(UserStore::AccountPart::customVideoConfig, *CustomVideoConfigService::to());
    return session;
}

// Leaves out fresh() and the sign-in, so stored values and the server's data survive.
void TestPreferences::restart() {
    Registry::clear();
    openServices();
}

QString TestPreferences::signInFreshDevice() {
    return m_backend.signInDevice();
}

QString TestPreferences::stored(const QString& key) const {
    return StorageService::to()->getString(key);
}

// A failed check returns from this helper only; the calling test is marked failed but runs on.
void TestPreferences::writeStored(const QString& key, const QString& value) {
    QVERIFY(await(StorageService::to()->setString(key, value)));
}

QList<devserver::RecordedRequest> TestPreferences::calls(const QString& path) const {
    return m_backend.requests(path);
}

void TestPreferences::addFault(const QString& path, devserver::Fault fault) {
    m_backend.addFault(path, std::move(fault));
}

// Only the first episode's points are looked at. The skip count drops for suitable titles alone:
// with skip 1 the first match is passed over and the second returned.
QString TestPreferences::titleWithoutPoints(qint64* vurlId, int skip) const {
    for (const devserver::Title& title : m_server->catalogue().titles) {
        if (!title.customSkipAllowed || title.episodes.isEmpty())
            continue;
        const devserver::Episode& first = title.episodes.first();
        if (first.openingAt != 0 || first.endingAt != 0)
            continue;
        if (skip-- > 0)
            continue;
        if (vurlId)
            *vurlId = first.vurlId;
        return QString::number(title.id);
    }
    qFatal("the catalogue has no title without skip points");
}

} // namespace vesnor::test

int main(int argc, char** argv) {
    // The failure lines of these stores are debug lines, and these tests check them.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    // Appended after rules already set, because the last matching rule wins in Qt. It has to
    // happen before the application object is made, when the rules are read.
    rules += rules.isEmpty() ? "" : ";";
    rules += "vesnor.userconfig.debug=true;vesnor.customskip.debug=true";
    qputenv("QT_LOGGING_RULES", rules);
    QCoreApplication app(argc, argv);
    vesnor::test::TestPreferences test;
    return QTest::qExec(&test, argc, argv);
}
