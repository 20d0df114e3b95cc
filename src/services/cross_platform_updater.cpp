/*
 * Downloads an update package into a private folder, checks its signature and passes it to the
 * platform's installer. init must run first, as it creates the HTTP client and the TLS settings.
 * downloadAndInstall then goes through the steps in order: address, folder, package, signature,
 * verification, opening. One run is allowed at a time through m_busy, while cancel sets
 * m_cancelled and aborts whichever reply m_reply points to. Since the object can be destroyed
 * during a wait, the coroutines test guarded pointers before they touch members again.
 */
#include "services/cross_platform_updater.h"

#include "build_config.h"
#include "core/app_options.h"
#include "platform/package_installer.h"
#include "platform/process_control.h"
#include "services/update_verifier.h"
#include "stores/download_store.h"
#include "utils/parse_utils.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTimer>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcUpdater, "vesnor.updater")

const QString kUpdateFolderName = QStringLiteral("vesnor-update");

// The execute bit on a folder is what lets its owner enter it; the package file itself does
// without.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

using Result = CrossPlatformUpdater::Result;
using Outcome = CrossPlatformUpdater::Outcome;
using Failure = CrossPlatformUpdater::Failure;

Result failed(Failure failure, QString detail) {
    return Result{Outcome::failed, failure, std::move(detail)};
}

// What one transfer shares with the reply's handlers; the handlers may outlive the awaiting step.
struct Transfer {
    QFile file;
    // The limit and the bytes written so far are both kept here so that a handler can decide about
    // a chunk before it writes it.
    qint64 limit = 0;
    qint64 written = 0;
    // This flag and writeError record why a handler aborted the reply. The network error alone
    // cannot tell: abort() gives the same OperationCanceledError for a user's cancel, a size limit
    // and a failed write.
    bool tooLarge = false;
    QString writeError;
};

} // namespace

CrossPlatformUpdater::CrossPlatformUpdater(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_ssl(QSslConfiguration::defaultConfiguration()) {}

CrossPlatformUpdater::~CrossPlatformUpdater() {
    // Aborts the transfer while the members are still whole; the HTTP client and its replies are
    // destroyed later, as children of this object.
    cancel();
}

QCoro::Task<> CrossPlatformUpdater::init() {
    // Until this is set, downloadAndInstall answers that the updater is not ready.
    m_http = new QNetworkAccessManager(this);
    // The same trust as the API: the system's, plus the CA given with --ca-file.
    const QString& caFile = AppOptionsHolder::get().caFile;
    if (!caFile.isEmpty()) {
        const auto extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (extra.isEmpty())
            qCWarning(lcUpdater).noquote() << "cannot read the CA file, it is not trusted:" << caFile;
        // Adds to the system's certificates and does not replace them; an unreadable file gives an
        // empty list, which changes nothing.
        m_ssl.addCaCertificates(extra);
    }
    // A server whose certificate does not validate ends the transfer with an error, and no package
    // is accepted from it.
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!UpdateVerifier(m_options.publicKey).hasKey())
        qCWarning(lcUpdater) << "no publisher key: downloaded updates cannot be verified and will not be opened";
    co_return;
}

void CrossPlatformUpdater::onClose() {
    cancel();
}

QByteArray CrossPlatformUpdater::publisherKey() {
    const QString& given = AppOptionsHolder::get().updateKey;
    const QString text = given.isEmpty() ? QString::fromLatin1(build::kUpdatePublicKey) : given;
    if (!given.isEmpty())
        qCInfo(lcUpdater) << "updates are verified with the key given on the command line";
    // A key given on the command line that cannot be decoded yields an empty key; it does not fall
    // back to the built-in one.
    return UpdateVerifier::decodePublicKey(text).value_or(QByteArray());
}

std::optional<QUrl> CrossPlatformUpdater::httpsUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    // Tested on the text itself, so an address without a scheme is refused here and not completed
    // by a later parser.
    if (!trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return std::nullopt;
    const auto parsed = ParseUtils::parseHttpUrl(trimmed);
    if (!parsed)
        return std::nullopt;
    const QUrl url(*parsed, QUrl::StrictMode);
    // Checked again on the parsed address, because that is what the request will use. QUrl keeps
    // the scheme in lower case, so a text that began with HTTPS can still match.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl CrossPlatformUpdater::signatureUrl(const QUrl& download) {
    QUrl url = download;
    // Changes the path alone, so a query stays behind it: /app.bin?v=1 becomes /app.bin.sig?v=1.
    // Appending to the whole address would put the suffix into the query.
    url.setPath(download.path() + QStringLiteral(".sig"));
    url.setFragment(QString());
    return url;
}

QString CrossPlatformUpdater::updateFolder() const {
    const auto* store = Registry::tryFind<DownloadStore>();
    QString base = store ? store->downloadPath() : QString();
    // Covers both a missing store and a store without a path. If the default is empty too, the
    // empty result makes downloadAndInstall stop with noFolder.
    if (base.isEmpty())
        base = DownloadStore::defaultDownloadPath();
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(kUpdateFolderName);
}

QString CrossPlatformUpdater::packagePath() const {
    const QString folder = updateFolder();
    // Empty when there is no folder or no installer, since the installer decides the file name.
    return folder.isEmpty() || !m_options.installer ? QString()
                                                    : QDir(folder).filePath(m_options.installer->packageFileName());
}

QString CrossPlatformUpdater::_preparePrivateFolder() const {
    const QString folder = updateFolder();
    if (folder.isEmpty())
        return {};
    const QFileInfo info(folder);
    // Only a real folder of our own: a link could lead the package somewhere others can write.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return {};
    if (!QDir().mkpath(folder))
        return {};
    // Applied to an existing folder as well, which may have been left with wider permissions.
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder))
        return {};
#ifndef Q_OS_WIN
    // Read back from a new QFileInfo, because some file systems accept the call without applying
    // it and the earlier object may hold cached values. A single bit for group or others refuses
    // the folder.
    if ((QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::WriteOther | QFile::ExeOther)) != 0)
        return {};
#endif
    return folder;
}

QNetworkReply* CrossPlatformUpdater::_get(const QUrl& url) {
    QNetworkRequest request(url);
    // Package and signature requests both come through here, so they share the same certificates,
    // time-out and redirect rules.
    request.setSslConfiguration(m_ssl);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    // Redirects may move the package to another https host, never down to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return m_http->get(request);
}

void CrossPlatformUpdater::cancel() {
    // Set before abort(), which emits finished at once and can resume the waiting coroutine; that
    // step must already see the flag. With no reply in flight, the flag still stops a run at its
    // next check.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

QCoro::Task<Result> CrossPlatformUpdater::downloadAndInstall(Progress onProgress, UpdateInfo release) {
    // Returned without finish: clearing m_busy here would release the run that is already under
    // way.
    if (m_busy)
        co_return failed(Failure::busy, QStringLiteral("an update is already being downloaded"));
    if (!m_http || !m_options.installer)
        co_return failed(Failure::download, QStringLiteral("the updater is not ready"));
    QPointer<CrossPlatformUpdater> guard(this);
    m_busy = true;
    // Clears a cancel left from an earlier run, or from a call made while nothing was running.
    m_cancelled = false;
    // Every exit that should release m_busy goes through this. It captures the guard and not this,
    // because the updater may be gone by then.
    const auto finish = [guard](Result result) {
        if (guard)
            guard->m_busy = false;
        return result;
    };

    // Refused before a folder is made or a request is sent.
    const auto url = httpsUrl(release.downloadUrl);
    if (!url) {
        qCWarning(lcUpdater) << "an update address that is not https is refused";
        co_return finish(failed(Failure::notHttps, QStringLiteral("not an https address")));
    }
    const QString folder = _preparePrivateFolder();
    if (folder.isEmpty()) {
        qCWarning(lcUpdater) << "no private update folder in the download folder";
        co_return finish(failed(Failure::noFolder, QStringLiteral("the update folder cannot be made private")));
    }
    const QString path = QDir(folder).filePath(m_options.installer->packageFileName());

    // Tasks are made in statements of their own: g++ 12 destroys temporaries inside a co_await
    // expression twice.
    auto downloading = _download(*url, path, onProgress);
    const std::optional<Result> stopped = co_await std::move(downloading);
    // A value in stopped is the reason the transfer ended early; none means the package is
    // complete. If the updater was destroyed after a complete transfer, the result is cancelled
    // and the file goes too.
    if (stopped || !guard) {
        QFile::remove(path);
        co_return finish(stopped.value_or(Result{Outcome::cancelled, Failure::none, {}}));
    }

    // The signature: the release's own, or the file beside the package.
    std::optional<QByteArray> signature;
    QString signatureError;
    if (release.signature) {
        signature = UpdateVerifier::decodeSignature(release.signature->toLatin1());
        // A signature named by the release is final: if it cannot be decoded, the run fails and
        // the .sig file is not tried.
        if (!signature)
            signatureError = QStringLiteral("the release's signature is not readable");
    } else {
        auto fetching = _fetchSignature(signatureUrl(*url), &signatureError);
        signature = co_await std::move(fetching);
        if (!guard) {
            QFile::remove(path);
            co_return failed(Failure::signatureMissing, signatureError);
        }
    }
    // Asked before the missing signature, because a cancelled fetch also returns none and would
    // otherwise be reported as signatureMissing.
    if (m_cancelled) {
        QFile::remove(path);
        co_return finish(Result{Outcome::cancelled, Failure::none, {}});
    }
    if (!signature) {
        QFile::remove(path);
        qCWarning(lcUpdater).noquote() << "update package deleted, no signature:" << signatureError;
        co_return finish(failed(Failure::signatureMissing, signatureError));
    }

    // An empty text means the check passed. The platform's own check comes second and runs only on
    // a package that the publisher key has verified.
    QString problem = UpdateVerifier(m_options.publicKey).verify(path, *signature, release.sha256);
    if (problem.isEmpty())
        problem = m_options.installer->checkPlatformSignature(path);
    if (!problem.isEmpty()) {
        QFile::remove(path);
        qCWarning(lcUpdater).noquote() << "update package deleted, it failed its check:" << problem;
        co_return finish(failed(Failure::verification, problem));
    }

    const PackageInstaller::Opened opened = m_options.installer->open(path);
    if (!opened.ok) {
        qCWarning(lcUpdater).noquote() << "the installer could not be opened:" << opened.message;
        co_return finish(failed(Failure::open, opened.message));
    }
    // Where the installer works beside the client, the run ends here and the client stays open.
    if (!m_options.installer->quitsAfterOpening()) {
        qCInfo(lcUpdater) << "the update package was handed to the system installer";
        co_return finish(Result{Outcome::handedToInstaller, Failure::none, {}});
    }
    // The installer replaces this client: end in order, so that pending saves and events are written.
    qCInfo(lcUpdater) << "the installer runs; the client ends";
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(m_options.quitDelayMs);
    // The event loop keeps running during this wait, 1000 ms by default, so the updater can be
    // destroyed meanwhile; the guard is tested again before the options are read. m_busy stays set
    // until the wait is over.
    co_await pause;
    if (guard && m_options.process)
        m_options.process->exit(0);
    co_return finish(Result{Outcome::installerStarted, Failure::none, {}});
}

// The parameters are taken by value so that the coroutine's frame owns them across the wait. On a
// failure the partial file is left to the caller, which removes it.
QCoro::Task<std::optional<Result>> CrossPlatformUpdater::_download(QUrl url, QString path, Progress onProgress) {
    auto transfer = std::make_shared<Transfer>();
    transfer->limit = m_options.maxPackageBytes;
    transfer->file.setFileName(path);
    // A package left by an earlier run would make the NewOnly open below fail.
    QFile::remove(path);
    // NewOnly: a file that appeared in between is never written through.
    if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return failed(Failure::noFolder, transfer->file.errorString());
    // Narrowed before the request starts, so no byte of the package is ever in a file with wider
    // permissions.
    transfer->file.setPermissions(kOwnerOnlyFile);

    QNetworkReply* reply = _get(url);
    m_reply = reply;
    QPointer<QNetworkReply> replyGuard(reply);
    const auto drain = [transfer, reply] {
        if (!reply->isOpen()) // aborted: nothing more to read
            return;
        const QByteArray chunk = reply->readAll();
        // Once a limit or a write has failed, later chunks are dropped, so the first reason stays
        // the one reported.
        if (chunk.isEmpty() || transfer->tooLarge || !transfer->writeError.isEmpty())
            return;
        // Tested before writing, so the file never passes the limit. With a limit of 100 and 90
        // written, a chunk of 10 is accepted, while one of 20 makes 110 and aborts with the file
        // still at 90.
        if (transfer->written + chunk.size() > transfer->limit) {
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        if (transfer->file.write(chunk) != chunk.size()) {
            transfer->writeError = transfer->file.errorString();
            reply->abort();
            return;
        }
        transfer->written += chunk.size();
    };
    // The reply is also the context object, so the handlers are disconnected when it is destroyed.
    connect(reply, &QNetworkReply::readyRead, reply, drain);
    connect(reply, &QNetworkReply::downloadProgress, reply, [onProgress](qint64 received, qint64 total) {
        // The total is -1 when the server gives no length, and such reports are skipped. Otherwise
        // 3 of 12 bytes gives 0.25; min keeps the fraction at 1 if more arrives than announced.
        if (total > 0 && onProgress)
            onProgress(std::min(1.0, static_cast<double>(received) / static_cast<double>(total)));
    });
    if (!reply->isFinished())
        co_await reply;
    // The reply is destroyed along with the HTTP client, and so with the updater. Nothing of this
    // may be touched in that case.
    if (!replyGuard)
        co_return Result{Outcome::cancelled, Failure::none, QStringLiteral("the transfer was dropped")};
    // Bytes that arrived with the end of the transfer may still be unread. Without this call the
    // file could lack its tail.
    drain();
    reply->deleteLater();
    transfer->file.close();

    // The order matters from here on: a cancel, the size limit and a write error all leave
    // OperationCanceledError on the reply, so they are ruled out first.
    if (m_cancelled)
        co_return Result{Outcome::cancelled, Failure::none, {}};
    if (transfer->tooLarge)
        co_return failed(Failure::download, QStringLiteral("the package is larger than %1 bytes").arg(transfer->limit));
    if (!transfer->writeError.isEmpty())
        co_return failed(Failure::download, transfer->writeError);
    // With the other causes excluded above, this code stands for the transfer time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        co_return failed(Failure::download, QStringLiteral("no data for %1 ms").arg(m_options.transferTimeoutMs));
    if (reply->error() != QNetworkReply::NoError)
        co_return failed(Failure::download, reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other success codes are refused too: a 204 has no body and a 206 is only a part.
    if (status != 200)
        co_return failed(Failure::download, QStringLiteral("HTTP status %1").arg(status));
    co_return std::nullopt;
}

// The error text is written through the pointer after a wait, so it must outlive this task; the
// caller keeps it in its own coroutine frame.
QCoro::Task<std::optional<QByteArray>> CrossPlatformUpdater::_fetchSignature(QUrl url, QString* error) {
    QNetworkReply* reply = _get(url);
    m_reply = reply;
    QPointer<QNetworkReply> replyGuard(reply);
    // A signature is a few bytes: anything much larger is not one and is not kept in memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > UpdateVerifier::kMaxSignatureFileBytes)
            reply->abort();
    });
    if (!reply->isFinished())
        co_await reply;
    if (!replyGuard) {
        *error = QStringLiteral("the transfer was dropped");
        co_return std::nullopt;
    }
    reply->deleteLater();
    // Zero when no HTTP answer came, as with a failed connection; the message below then uses the
    // network's error text in place of a status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_cancelled) {
        *error = QStringLiteral("cancelled");
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        *error = QStringLiteral("no signature at the package's address + .sig (%1)")
                     .arg(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
        co_return std::nullopt;
    }
    // One byte more than allowed is asked for, so that a file of exactly the limit passes and a
    // longer one shows itself without being read whole.
    const QByteArray data = reply->read(UpdateVerifier::kMaxSignatureFileBytes + 1);
    if (data.size() > UpdateVerifier::kMaxSignatureFileBytes) {
        *error = QStringLiteral("the signature file is too large");
        co_return std::nullopt;
    }
    auto signature = UpdateVerifier::decodeSignature(data);
    if (!signature)
        *error = QStringLiteral("the signature file is not a signature");
    co_return signature;
}

} // namespace vesnor
