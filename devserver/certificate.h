#pragma once

#include <QString>

#include <optional>

namespace vesnor::devserver {

struct CertificateFiles {
    QString caFile;   // what the client trusts with --ca-file
    QString certFile; // the server's certificate for 127.0.0.1, ::1 and localhost
    QString keyFile;
};

// Reuses the certificate in `dir` while it is valid for at least another week, otherwise makes a new
// local CA and server certificate with the openssl program. The CA's private key is deleted as soon
// as the server certificate is signed, so nothing else can ever be issued under it.
std::optional<CertificateFiles> ensureCertificate(const QString& dir, QString* error);

} // namespace vesnor::devserver
