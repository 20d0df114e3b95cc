/*
 * Holds the fixture for the update tests: one local backend for the whole run, and a fresh set of
 * storage, services and fakes for each test. init() creates the fakes first, since openServices()
 * hands them to the updater, and cleanup() empties the registry. Small helpers build releases and
 * the path at which the downloaded package is expected.
 */
#include "updates_test.h"

#include "core/registry.h"
#include "services/cross_platform_updater.h"
#include "services/update_dialogs.h"
#include "services/version_check_service.h"
#include "storage/storage_service.h"
#include "stores/download_store.h"
#include "wiring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vesnor::test {

// Stands in for the system's installer. A refusal returns before anything is recorded; otherwise
// the content is read immediately, and an unreadable file adds an empty entry so both lists stay
// the same length.
PackageInstaller::Opened RecordingInstaller::open(const QString& filePath) {
    if (refuse)
        return {false, QStringLiteral("no handler for this package")};
    QFile file(filePath);
    opened << filePath;
    openedBytes << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    return {true, {}};
}

void TestUpdates::initTestCase() {
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_server = &m_backend.server();
}

void TestUpdates::init() {
    m_backend.fresh();
    m_downloads = std::make_unique<QTemporaryDir>();
    m_installer = std::make_shared<RecordingInstaller>();
    m_process = std::make_shared<FakeProcessControl>();
    openServices();
    m_backend.signInDevice();
    // Comes last so that requests made during setup and sign-in are not counted by a test.
    m_server->clearRequests();
}

void TestUpdates::cleanup() {
    Registry::clear();
}

// An empty key means the server's own. The download folder is stored before DownloadStore is
// created, and the updater exists before the dialog that takes a reference to it.
void TestUpdates::openServices(const QString& keyBase64) {
    m_backend.openStorage();
    m_backend.openConfig();
    // The download folder the viewer has; the updater's private folder goes inside it.
    QVERIFY(await(StorageStone::setDownloadPath(m_downloads->path())));
    auto* versionCheck = Registry::put(std::make_unique<VersionCheckService>());
    await(versionCheck->init());
    CrossPlatformUpdater::Options options;
    options.installer = m_installer;
    options.process = m_process;
    options.publicKey = QByteArray::fromBase64(
        (keyBase64.isEmpty() ? m_server->updatePublicKey() : keyBase64).toLatin1());
    // Shorter than the 4000 ms stall in the tests, yet it keeps that row quick.
    options.transferTimeoutMs = 1500;
    options.quitDelayMs = 50;
    auto* updater = Registry::put(std::make_unique<CrossPlatformUpdater>(std::move(options)));
    await(updater->init());
    Registry::put(std::make_unique<DownloadStore>());
    auto* info = Registry::put(std::make_unique<UpdateInfoAlert>(nullptr));
    auto* download = Registry::put(std::make_unique<UpdateDownloadAlert>(*updater));
    connectUpdateDialogs(*versionCheck, *info, *download);
}

// The name may include a folder that selects server behaviour: "slow/a.deb" becomes
// "/update/slow/a.deb".
QString TestUpdates::packageUrl(const QString& name) const {
    return m_server->apiBaseUrl().toString() + QStringLiteral("/update/") + name;
}

UpdateInfo TestUpdates::releaseFor(const QString& name) const {
    UpdateInfo release =
        UpdateInfo::fromJson(m_server->versionAnswer().value(QStringLiteral("linux")).toObject());
    release.downloadUrl = packageUrl(name);
    // Without a digest the signature alone decides; tests that need one set it afterwards.
    release.sha256.reset();
    return release;
}

// The local name is fixed, whatever the package is called on the server.
QString TestUpdates::packagePath() const {
    return QDir(m_downloads->path()).filePath(QStringLiteral("vesnor-update/vesnor-update.deb"));
}

} // namespace vesnor::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vesnor::test::TestUpdates test;
    return QTest::qExec(&test, argc, argv);
}
