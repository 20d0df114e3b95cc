#pragma once

#include "backend_device.h"
#include "fake_platform.h"
#include "models/update_info.h"
#include "platform/package_installer.h"
#include "test_support.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vesnor::test {

// Stands for the system's installer: records which packages it was handed, with their bytes at that
// moment, and opens nothing.
class RecordingInstaller final : public PackageInstaller {
public:
    QString packageFileName() const override { return QStringLiteral("vesnor-update.deb"); }
    QString checkPlatformSignature(const QString&) override { return platformProblem; }
    Opened open(const QString& filePath) override;
    bool quitsAfterOpening() const override { return quits; }

    QStringList opened;
    QList<QByteArray> openedBytes;
    QString platformProblem; // what the platform's own check says ("" passes)
    bool refuse = false;     // the system has no handler
    bool quits = false;      // the Windows behaviour: the client ends once the installer runs
};

// The version check, the update dialogs and the updater against the local backend over loopback,
// with the real store in a temporary profile and the download folder in a temporary folder. Each test
// starts signed in as a fresh device guest running version 2.0.5.0.
class TestUpdates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // versions and answers (test_version_check.cpp)
    void comparesVersions_data();
    void comparesVersions();
    void readsVersionAnswer_data();
    void readsVersionAnswer();
    void offersANewerVersionOncePerRun_data();
    void offersANewerVersionOncePerRun();
    void unusableAnswerOffersNothing_data();
    void unusableAnswerOffersNothing();
    void mandatoryUpdateIsOfferedEveryTime();
    void offerWaitsForAnOpenDialog();
    void checksOnTheFirstFrameAndInTheForeground();

    // the updater (test_updater.cpp)
    void onlyAVerifiedPackageIsOpened_data();
    void onlyAVerifiedPackageIsOpened();
    void refusesAddressesThatAreNotHttps_data();
    void refusesAddressesThatAreNotHttps();
    void cancelDeletesThePartialFile();
    void downloadDialogFollowsTheUpdater();
    void endsTheClientOnlyWhereTheInstallerReplacesIt();
    void downloadFolderDefaultsToThePlatforms();

private:
    // Storage, configuration, the download store on the test's folder, the version check, the
    // updater (trusting keyBase64, the backend's key by default) and the two dialogs, joined as
    // start-up joins them.
    void openServices(const QString& keyBase64 = {});
    // The release as the backend's version answer gives it for Linux, with its addresses on name.
    [[nodiscard]] UpdateInfo releaseFor(const QString& name) const;
    [[nodiscard]] QString packageUrl(const QString& name) const;
    [[nodiscard]] QString packagePath() const;

    BackendDevice m_backend{{.devicePrefix = QStringLiteral("updates-device")}};
    devserver::DevServer* m_server = nullptr;
    std::unique_ptr<QTemporaryDir> m_downloads;
    std::shared_ptr<RecordingInstaller> m_installer;
    std::shared_ptr<FakeProcessControl> m_process;
};

} // namespace vesnor::test
