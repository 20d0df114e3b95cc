#pragma once

#include "devserver/update_signer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace vesnor::devserver {

// The desktop release the version answer offers, and the files served under "/update/" on both
// listeners (the version answer points at the HTTPS one): a test package made from the seed, its
// detached signature beside it ("<name>.sig", base64 text), and whatever tests add. Two path prefixes
// change how a file is sent: "/update/slow/<name>" in 64 KiB pieces every 40 ms, "/update/cut/<name>"
// with its full length announced but the connection cut half-way.
struct Release {
    QString versionName; // what "versions_name" says
    bool force = false;  // "is_update"
    UpdateSigner signer;
    QHash<QString, QByteArray> files;

    static inline const QString packageName = QStringLiteral("vesnor_amd64.deb");

    // The package (about 3 MiB) and its signature.
    void make(quint32 seed, const QString& version);
    [[nodiscard]] QByteArray package() const { return files.value(packageName); }
    // The "/VersionInfo/newIndex" payload for a server whose HTTPS base is apiBase: entries for
    // windows, mac and linux, and one for a platform no client knows.
    [[nodiscard]] QJsonObject versionAnswer(const QString& apiBase) const;
    // The entry of one platform, as versionAnswer writes it.
    [[nodiscard]] QJsonObject entry(const QString& download, const QString& sha256Hex) const;
};

} // namespace vesnor::devserver
