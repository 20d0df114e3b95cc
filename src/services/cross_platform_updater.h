#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/update_info.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vesnor {

class PackageInstaller;
class ProcessControl;

// Fetches an accepted update, checks it and hands it to the system's installer. The package comes
// over https only, into a private folder (mode 0700) inside the download folder, with a transfer
// time-out. Before anything opens it, its detached Ed25519 signature (the release's "signature"
// member, or the file at the download address + ".sig") must verify against the publisher key built
// into the client, and its SHA-256 must match when the release names one. A package that fails is
// deleted; a cancelled download is deleted too. Nothing unverified is ever opened.
class CrossPlatformUpdater : public QObject, public Lifecycle, public Registered<CrossPlatformUpdater> {
    Q_OBJECT

public:
    struct Options {
        std::shared_ptr<PackageInstaller> installer;
        std::shared_ptr<ProcessControl> process; // ends the client where the installer replaces it
        QByteArray publicKey;                    // raw 32-byte Ed25519 key; see publisherKey()
        int transferTimeoutMs = 30000;           // no data for this long ends a transfer
        qint64 maxPackageBytes = qint64(2) << 30;
        int quitDelayMs = 1000;                  // after the installer started, before the client ends
    };

    enum class Outcome {
        installerStarted,  // the installer runs and the client is ending
        handedToInstaller, // the system's installer has the package; the client keeps running
        cancelled,
        failed,
    };
    enum class Failure { none, notHttps, noFolder, download, signatureMissing, verification, open, busy };

    struct Result {
        Outcome outcome = Outcome::failed;
        Failure failure = Failure::none;
        QString detail; // the error as the network, the check or the system gave it (for the log)
    };

    using Progress = std::function<void(double fraction)>;

    explicit CrossPlatformUpdater(Options options, QObject* parent = nullptr);
    ~CrossPlatformUpdater() override;

    // Its own HTTP client: no base address, none of the API's interceptors.
    QCoro::Task<> init();
    void onClose() override; // a download in flight is cancelled

    // Downloads the release's package, verifies it and opens it. Progress goes from 0 to 1 for each
    // report with a known total; reports without one are skipped.
    QCoro::Task<Result> downloadAndInstall(Progress onProgress, UpdateInfo release);
    // Stops the download in flight; its partial file is deleted.
    void cancel();
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // The private folder packages are saved in: a sub-folder of the download folder.
    [[nodiscard]] QString updateFolder() const;
    [[nodiscard]] QString packagePath() const;

    // The publisher key in force: the one given with --update-key, otherwise the build's.
    [[nodiscard]] static QByteArray publisherKey();
    // The address when it is an https address parseHttpUrl accepts; none otherwise.
    [[nodiscard]] static std::optional<QUrl> httpsUrl(const QString& text);
    // The signature's address: the download address with ".sig" after its path.
    [[nodiscard]] static QUrl signatureUrl(const QUrl& download);

private:
    // None once the whole package is in the file; otherwise why it stopped.
    QCoro::Task<std::optional<Result>> _download(QUrl url, QString path, Progress onProgress);
    QCoro::Task<std::optional<QByteArray>> _fetchSignature(QUrl url, QString* error);
    [[nodiscard]] QString _preparePrivateFolder() const;
    [[nodiscard]] QNetworkReply* _get(const QUrl& url);

    Options m_options;
    QNetworkAccessManager* m_http = nullptr;
    QSslConfiguration m_ssl;
    QPointer<QNetworkReply> m_reply; // the transfer in flight
    bool m_cancelled = false;
    bool m_busy = false;
};

} // namespace vesnor
