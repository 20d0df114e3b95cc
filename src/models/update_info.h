#pragma once

#include "models/record_declare.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor {

// One desktop release as the version answer describes it. The six release members are required: a
// missing or mistyped one makes the whole answer unusable. The two checks of the package are
// optional: "signature" (base64 of the detached Ed25519 signature of the file; without it the
// signature is fetched from the download address + ".sig") and "sha256" (hex digest of the file).
struct UpdateInfo {
    QString contents;    // "update_details": release notes
    QString versionName; // "versions_name": compared with the running version
    qint64 version = 0;  // "versions": release number
    QString size;        // "size": package size as display text
    QString downloadUrl; // "download": address of the package
    bool force = false;  // "is_update": the update is mandatory
    std::optional<QString> signature; // "signature"
    std::optional<QString> sha256;    // "sha256"

    static UpdateInfo fromJson(const QJsonObject& json); // throws DecodeError
    static UpdateInfo fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const UpdateInfo&) const = default;
};

// The payload of "/VersionInfo/newIndex": one release per platform key. The platforms this client
// knows ("windows", "mac", "linux") must hold a readable release; a key it does not know belongs to
// some other client and is passed over.
struct UpdateInfoResponse {
    QHash<QString, UpdateInfo> entries;

    static UpdateInfoResponse fromJson(const QJsonObject& json); // throws DecodeError
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const UpdateInfoResponse&) const = default;

    // The entry for the platform this client runs on; none when the answer has none.
    [[nodiscard]] std::optional<UpdateInfo> updateInfo() const { return entry(platformKey()); }
    [[nodiscard]] std::optional<UpdateInfo> entry(const QString& platform) const;

    [[nodiscard]] static const QStringList& knownPlatforms();
    // "windows", "mac" or "linux": where this build's packages come from.
    [[nodiscard]] static QString platformKey();
};

} // namespace vesnor
