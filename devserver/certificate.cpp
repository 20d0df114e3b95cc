/*
 * Supplies the server's certificate files, either by reusing those in the folder or by running
 * openssl three times: make the CA, make the server's key and request, sign the request. stillGood
 * decides on reuse at the start and checks the new files at the end, so both paths return under
 * the same conditions. Failures come back as an empty optional, with a message in error if the
 * caller passed one.
 */
#include "devserver/certificate.h"

#include "devserver/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QStandardPaths>

namespace vesnor::devserver {

namespace {

// Runs a program in workDir and waits up to 60 seconds. A failed start, a timeout, a crash and a
// non-zero exit code all count as failure. The channels are merged so that what openssl writes to
// stderr reaches the message.
bool run(const QString& program, const QStringList& arguments, const QString& workDir, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: %1").arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

// Checks that all three files are there and that both certificates parse. Only the server
// certificate's date is compared: it is signed for 825 days and the CA made with it for 3650, so
// it runs out first.
bool stillGood(const CertificateFiles& files)
{
    if (!QFile::exists(files.caFile) || !QFile::exists(files.keyFile))
        return false;
    const auto certs = QSslCertificate::fromPath(files.certFile);
    const auto ca = QSslCertificate::fromPath(files.caFile);
    if (certs.isEmpty() || ca.isEmpty())
        return false;
    return certs.first().expiryDate() > QDateTime::currentDateTimeUtc().addDays(7);
}

} // namespace

std::optional<CertificateFiles> ensureCertificate(const QString& dir, QString* error)
{
    const QDir folder(dir);
    // The values follow the member order of CertificateFiles: CA, certificate, key.
    const CertificateFiles files{folder.filePath(QStringLiteral("ca.pem")), folder.filePath(QStringLiteral("server.pem")),
                                 folder.filePath(QStringLiteral("server.key"))};
    if (stillGood(files))
        return files;

    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        if (error)
            *error = QStringLiteral("the openssl program is needed to make the local certificate");
        return std::nullopt;
    }
    // The folder must exist before openssl starts, because it is the process's working directory
    // and the file names below are relative to it.
    QDir().mkpath(dir);
    qCInfo(lcDevServer) << "making a local CA and server certificate in" << dir;
    // Shared by both key-making commands. -nodes leaves the keys unencrypted; otherwise openssl
    // would ask for a passphrase that nobody is there to type.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QStringList makeCa = QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new")} + ec +
                               QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                           QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("3650"),
                                           QStringLiteral("-subj"), QStringLiteral("/CN=Vesnor devserver local CA"),
                                           QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                           QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
    // The request names localhost and both loopback addresses, since a client compares the host it
    // connects to with these entries.
    const QStringList makeRequest =
        QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ec +
        QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1"), QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:FALSE"), QStringLiteral("-addext"),
                    QStringLiteral("extendedKeyUsage=serverAuth"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,digitalSignature")};
    // Extensions in a request are not carried over by default. Without copyall the signed
    // certificate would lack the host names and the usage limits asked for above.
    const QStringList sign{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                           QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                           QStringLiteral("-days"), QStringLiteral("825"), QStringLiteral("-copy_extensions"),
                           QStringLiteral("copyall")};
    // Each step needs the files of the one before, so the chain stops at the first failure and
    // error keeps that step's message.
    const bool ok = run(openssl, makeCa, dir, error) && run(openssl, makeRequest, dir, error) && run(openssl, sign, dir, error);
    // The cleanup comes before the check of ok, so the CA key is also removed when a later step
    // failed. Files that were never made are simply passed over.
    for (const char* leftover : {"ca.key", "server.csr", "ca.srl"})
        QFile::remove(folder.filePath(QString::fromLatin1(leftover)));
    if (!ok)
        return std::nullopt;
    QFile::setPermissions(files.keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Applies the same test as the next start will, so files returned here are ones that can be
    // reused then.
    if (!stillGood(files)) {
        if (error)
            *error = QStringLiteral("the new certificate could not be read back");
        return std::nullopt;
    }
    return files;
}

} // namespace vesnor::devserver
