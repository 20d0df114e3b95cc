/*
 * Runs the update download from start to end against a local server and checks what becomes of the
 * package: opened, refused or deleted. The table-driven test prepares one variant of package,
 * signature or server behaviour per row, then awaits the updater and compares its result with what
 * the fake installer and process recorded. Other tests drive the download dialog, which uses the
 * same updater, and the store that supplies the download folder. Expected warnings have to be
 * registered before the call that logs them. Services are looked up through the registry, so a
 * test that swaps one has to rebuild it there.
 */
#include "updates_test.h"

#include "devserver/update_signer.h"
#include "services/cross_platform_updater.h"
#include "services/update_dialogs.h"
#include "storage/storage_service.h"
#include "stores/download_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vesnor::test {

namespace {

using Outcome = CrossPlatformUpdater::Outcome;
using Failure = CrossPlatformUpdater::Failure;

// Turns a failure into the text used in the failure column of the data table, so a mismatch prints
// a readable word rather than a number. The strings here and in the table have to stay identical.
QString failureName(Failure failure) {
    switch (failure) {
    case Failure::none: return QStringLiteral("");
    case Failure::notHttps: return QStringLiteral("notHttps");
    case Failure::noFolder: return QStringLiteral("noFolder");
    case Failure::download: return QStringLiteral("download");
    case Failure::signatureMissing: return QStringLiteral("signatureMissing");
    case Failure::verification: return QStringLiteral("verification");
    case Failure::open: return QStringLiteral("open");
    case Failure::busy: return QStringLiteral("busy");
    }
    return {};
}

// Gives the digest as lower-case hex, because QByteArray::toHex writes a to f in lower case.
QString sha256Of(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Registers one expected warning by its beginning. The text is escaped and anchored, so whatever
// follows it, such as a reason, may vary. Qt Test fails the test if a registered message never
// arrives, so this also asserts that the warning is logged.
void expectUpdaterWarning(const char* start) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(start))));
}

} // namespace

void TestUpdates::onlyAVerifiedPackageIsOpened_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("failure"); // "" when the package is opened
    QTest::newRow("signature file beside the package") << "valid" << "";
    QTest::newRow("signature in the release") << "member signature" << "";
    QTest::newRow("sha256 given and matching") << "sha256 matching" << "";
    QTest::newRow("one byte flipped") << "flipped" << "verification";
    QTest::newRow("signed with another key") << "wrong key" << "verification";
    QTest::newRow("sha256 not matching") << "sha256 other" << "verification";
    QTest::newRow("release signature of another file") << "member signature of another file" << "verification";
    QTest::newRow("no signature anywhere") << "unsigned" << "signatureMissing";
    QTest::newRow("signature file not a signature") << "garbled signature" << "signatureMissing";
    QTest::newRow("download cut half-way") << "truncated" << "download";
    QTest::newRow("server stalls") << "stalled" << "download";
    QTest::newRow("no such package") << "absent" << "download";
    QTest::newRow("system refuses to open it") << "no handler" << "open";
}

void TestUpdates::onlyAVerifiedPackageIsOpened() {
    QFETCH(QString, variant);
    QFETCH(QString, failure);
    const QByteArray package = m_server->updatePackage();
    const QString name = m_server->updatePackageName();
    UpdateInfo release = releaseFor(name);
    devserver::UpdateSigner otherKey;

    if (variant == QLatin1String("member signature")) {
        // With no signature file served for this name, the signature carried in the release is the
        // one thing that can make the row pass.
        m_server->putUpdateFile(QStringLiteral("member.deb"), package); // no .sig beside it
        release = releaseFor(QStringLiteral("member.deb"));
        release.signature = QString::fromLatin1(m_server->signUpdate(package).toBase64());
    } else if (variant == QLatin1String("member signature of another file")) {
        // The signature is genuine but covers just the first 100 bytes. The package name is the
        // one the "valid" row installs successfully, so this failure shows that a signature in the
        // release is not overridden by a good one beside the package.
        release.signature = QString::fromLatin1(m_server->signUpdate(package.left(100)).toBase64());
    } else if (variant == QLatin1String("sha256 matching")) {
        // Upper case checks that the comparison of digests ignores the case of the hex digits.
        release.sha256 = sha256Of(package).toUpper();
    } else if (variant == QLatin1String("sha256 other")) {
        // The signature still fits the package here, so a wrong digest alone has to be enough to
        // refuse it.
        release.sha256 = sha256Of(package + "x");
    } else if (variant == QLatin1String("flipped")) {
        QByteArray flipped = package;
        // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The length stays the
        // same, so the download itself succeeds and the signature check has to notice the change.
        flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x01);
        m_server->putUpdateFile(QStringLiteral("flipped.deb"), flipped);
        m_server->putUpdateFile(QStringLiteral("flipped.deb.sig"), m_server->signUpdate(package).toBase64());
        release = releaseFor(QStringLiteral("flipped.deb"));
    } else if (variant == QLatin1String("wrong key")) {
        // The updater gets its public key when it is constructed, so the services are dropped and
        // opened again with the other key. The server goes on signing with its own, and the two no
        // longer match.
        Registry::clear();
        openServices(otherKey.publicKeyBase64());
    } else if (variant == QLatin1String("unsigned")) {
        m_server->putUpdateFile(QStringLiteral("unsigned.deb"), package);
        release = releaseFor(QStringLiteral("unsigned.deb"));
    } else if (variant == QLatin1String("garbled signature")) {
        m_server->putUpdateFile(QStringLiteral("garbled.deb"), package);
        // Text that cannot be read as a signature counts as a missing one, not as a failed
        // verification.
        m_server->putUpdateFile(QStringLiteral("garbled.deb.sig"), "not a signature\n");
        release = releaseFor(QStringLiteral("garbled.deb"));
    } else if (variant == QLatin1String("truncated")) {
        release = releaseFor(QStringLiteral("cut/") + name);
    } else if (variant == QLatin1String("stalled")) {
        devserver::Fault stall;
        stall.path = QStringLiteral("/update/stalled.deb");
        // Has to stay longer than the transfer timeout of 1500 ms set in openServices, so that the
        // updater gives up before the server answers.
        stall.delayMs = 4000;
        m_server->addFault(stall);
        release = releaseFor(QStringLiteral("stalled.deb"));
    } else if (variant == QLatin1String("absent")) {
        release = releaseFor(QStringLiteral("absent.deb"));
    } else if (variant == QLatin1String("no handler")) {
        m_installer->refuse = true;
    }
    // Both kinds of refusal end in the same deletion warning. It is registered now because the
    // download below logs it.
    if (failure == QLatin1String("verification") || failure == QLatin1String("signatureMissing"))
        expectUpdaterWarning("update package deleted");
    if (failure == QLatin1String("open"))
        expectUpdaterWarning("the installer could not be opened");

    QList<double> progress;
    auto* updater = CrossPlatformUpdater::to();
    const CrossPlatformUpdater::Result result =
        await(updater->downloadAndInstall([&progress](double f) { progress << f; }, release));
    // The updater has to be free again after every outcome, or the next attempt would be turned
    // away as busy.
    QVERIFY(!updater->isBusy());
    QCOMPARE(failureName(result.failure), failure);

    // The folder is the download folder's private one.
    const QFileInfo folder(QFileInfo(packagePath()).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QDir(m_downloads->path()).filePath(QStringLiteral("vesnor-update")));
    // Qt reports the current user's rights in addition to the owner's, so the user bits are masked
    // out first. What remains must be exactly read, write and execute for the owner; a single
    // group or other bit fails the comparison.
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A package the system refuses to open was still downloaded completely and verified, so its
    // progress has to look like that of a successful run.
    if (failure.isEmpty() || failure == QLatin1String("open")) {
        // Fetched whole, with progress up to 1, and checked.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        // Equal neighbours are allowed; a value lower than the one before it is not.
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
    }
    if (failure.isEmpty()) {
        QCOMPARE(int(result.outcome), int(Outcome::handedToInstaller));
        QCOMPARE(m_installer->opened, QStringList{packagePath()});
        // Compares the bytes the installer read at the moment it was called, not what lies on disk
        // afterwards.
        QCOMPARE(m_installer->openedBytes.first(), package);
        QVERIFY(QFile::exists(packagePath())); // the installer reads it from there
        QVERIFY(m_process->exitCodes.isEmpty()); // and the client keeps running
        return;
    }
    QCOMPARE(int(result.outcome), int(Outcome::failed));
    // When opening fails, the package had already passed its check, so the deletion rules below do
    // not apply to that row.
    if (failure != QLatin1String("open")) {
        // Nothing unverified is opened, and nothing of it is left.
        QVERIFY(m_installer->opened.isEmpty());
        QVERIFY(!QFile::exists(packagePath()));
        // Looks at the whole folder, so a leftover signature or partial file under another name
        // would fail too.
        QVERIFY(QDir(folder.absoluteFilePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

void TestUpdates::refusesAddressesThatAreNotHttps_data() {
    QTest::addColumn<QString>("address"); // "@" stands for the backend's plain HTTP address
    QTest::newRow("plain http") << "@/update/vesnor_amd64.deb";
    QTest::newRow("no scheme") << "127.0.0.1/update/vesnor_amd64.deb";
    QTest::newRow("scheme-relative") << "//127.0.0.1/update/vesnor_amd64.deb";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://127.0.0.1/vesnor_amd64.deb";
    // The scheme is right here, so looking at the scheme alone would not be enough to refuse this
    // address.
    QTest::newRow("https without a host") << "https:///update.deb";
}

void TestUpdates::refusesAddressesThatAreNotHttps() {
    QFETCH(QString, address);
    // Rows without the placeholder pass through unchanged.
    address.replace(QLatin1Char('@'), m_server->httpBaseUrl().toString());
    UpdateInfo release = releaseFor(m_server->updatePackageName());
    // Everything else in the release stays valid, so the address is the sole reason for a refusal.
    release.downloadUrl = address;
    expectUpdaterWarning("an update address that is not https is refused");
    const auto result = await(CrossPlatformUpdater::to()->downloadAndInstall({}, release));
    QCOMPARE(failureName(result.failure), QStringLiteral("notHttps"));
    // The refusal has to come before any network traffic. The fixture clears the request log
    // before each test, so a request found here would be from this call.
    QVERIFY(m_server->requests(QStringLiteral("/update/vesnor_amd64.deb")).isEmpty());
    QVERIFY(m_installer->opened.isEmpty());
}

// Cancels a slow download midway, then reuses the same dialog for a complete one. The task
// returned by show() stays pending while the dialog is open, so it is kept in a variable and
// awaited after close().
void TestUpdates::cancelDeletesThePartialFile() {
    auto* dialog = UpdateDownloadAlert::to();
    const UpdateInfo release = releaseFor(QStringLiteral("slow/") + m_server->updatePackageName());
    QCoro::Task<> shown = dialog->show(release);
    QVERIFY(dialog->isOpen());
    QVERIFY(dialog->working());
    QCOMPARE(dialog->statusText(), QStringLiteral("正在下载更新..."));
    // Part of the package has arrived.
    QTRY_VERIFY(dialog->progress() > 0.05);
    QVERIFY(dialog->progress() < 1);
    // The partial data already lies under the final package name, which is why its absence after
    // cancelling proves the cleanup.
    QVERIFY(QFileInfo(packagePath()).size() > 0);
    QVERIFY(dialog->statusText().startsWith(QStringLiteral("下载中... ")));

    dialog->close(); // "取消"
    await(std::move(shown));
    QVERIFY(!dialog->isOpen());
    // Closing the dialog does not have to stop the updater at once, so the test waits for it to
    // become idle before looking for the file.
    QTRY_VERIFY(!CrossPlatformUpdater::to()->isBusy());
    QVERIFY(!QFile::exists(packagePath()));
    QVERIFY(m_installer->opened.isEmpty());
    // The closed dialog is not updated any more.
    const QString last = dialog->statusText();
    // Leaves time for a late progress report, which would change the text if the closed dialog
    // still listened.
    QTest::qWait(200);
    QCOMPARE(dialog->statusText(), last);

    // A new attempt starts over and completes.
    QCoro::Task<> again = dialog->show(releaseFor(m_server->updatePackageName()));
    QTRY_VERIFY(!dialog->working());
    QVERIFY(dialog->succeeded());
    QCOMPARE(dialog->progress(), 1.0);
    // The cancelled attempt left this list empty, so the single entry belongs to the second one.
    QCOMPARE(m_installer->opened.size(), 1);
    dialog->close();
    await(std::move(again));
}

void TestUpdates::downloadDialogFollowsTheUpdater() {
    // The progress text in whole percent, at most 100.
    QCOMPARE(UpdateDownloadAlert::progressText(0), QStringLiteral("下载中... 0%"));
    // The percentage is cut off, not rounded: 0.999 gives 99.9 and shows as 99%, so 100% does not
    // appear early.
    QCOMPARE(UpdateDownloadAlert::progressText(0.999), QStringLiteral("下载中... 99%"));
    QCOMPARE(UpdateDownloadAlert::progressText(1), QStringLiteral("下载中... 100%"));
    QCOMPARE(UpdateDownloadAlert::progressText(1.5), QStringLiteral("下载中... 100%"));

    // A package that fails its check: the viewer is told, and the dialog stays until closed.
    auto* dialog = UpdateDownloadAlert::to();
    m_server->putUpdateFile(QStringLiteral("unsigned.deb"), m_server->updatePackage());
    // Two warnings are expected, one from the updater and one from the dialog, and both have to be
    // registered before show() starts the work.
    expectUpdaterWarning("update package deleted");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UpdateDownloadAlert: ")));
    QCoro::Task<> shown = dialog->show(releaseFor(QStringLiteral("unsigned.deb")));
    QTRY_VERIFY(!dialog->working());
    QVERIFY(!dialog->succeeded());
    QCOMPARE(dialog->statusText(), QStringLiteral("安装包校验失败，已删除下载的文件"));
    QVERIFY(dialog->isOpen());
    // A second dialog is not stacked on it.
    await(dialog->show(releaseFor(m_server->updatePackageName())));
    QCOMPARE(dialog->statusText(), QStringLiteral("安装包校验失败，已删除下载的文件"));
    dialog->close();
    await(std::move(shown));
    QVERIFY(m_installer->opened.isEmpty());
}

// Covers an installer that replaces the running client. The exit request goes to the fake process
// control, which records the code, so the test program itself keeps running.
void TestUpdates::endsTheClientOnlyWhereTheInstallerReplacesIt() {
    m_installer->quits = true;
    const auto result =
        await(CrossPlatformUpdater::to()->downloadAndInstall({}, releaseFor(m_server->updatePackageName())));
    QCOMPARE(int(result.outcome), int(Outcome::installerStarted));
    QCOMPARE(m_installer->opened.size(), 1);
    // Through the event loop, so services close and the store writes what is pending.
    QCOMPARE(m_process->exitCodes, QList<int>{0});

    // Its own signature check failing stops it like the publisher's.
    m_installer->platformProblem = QStringLiteral("the installer has no valid code signature");
    expectUpdaterWarning("update package deleted, it failed its check: the installer has no valid code signature");
    const auto refused =
        await(CrossPlatformUpdater::to()->downloadAndInstall({}, releaseFor(m_server->updatePackageName())));
    QCOMPARE(failureName(refused.failure), QStringLiteral("verification"));
    // The recorders are not reset between the two runs, so a count still at 1 means the refused
    // package was neither opened nor followed by a second exit.
    QCOMPARE(m_installer->opened.size(), 1);
    QCOMPARE(m_process->exitCodes.size(), 1);
    QVERIFY(!QFile::exists(packagePath()));
}

void TestUpdates::downloadFolderDefaultsToThePlatforms() {
    // Set up by the fixture: the stored folder is used.
    QCOMPARE(DownloadStore::to()->downloadPath(), m_downloads->path());
    // Nothing stored: the platform's download folder, stored for the next start.
    Registry::remove<DownloadStore>();
    // The key has to be gone before the new store is created, otherwise the fixture's folder would
    // be found again.
    QVERIFY(await(StorageService::to()->remove(StorageKeys::downloadPath)));
    auto* store = Registry::put(std::make_unique<DownloadStore>());
    QString expected = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Mirrors the fallback expected of the store when the platform names no download folder.
    if (expected.isEmpty())
        expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(store->downloadPath(), expected);
    QVERIFY(expected != QDir::tempPath());
    // Writing the default back may finish after the store is constructed, so the stored value is
    // polled.
    QTRY_COMPARE(StorageStone::downloadPath(), expected);
}

} // namespace vesnor::test
