#pragma once

#include <QString>

#include <memory>

namespace vesnor {

// Hands a downloaded and verified update package to the operating system. The updater calls it only
// after the package's publisher signature (Ed25519) has been checked; what the platform adds here
// is its own check of the package where it has one.
class PackageInstaller {
public:
    struct Opened {
        bool ok = false;
        QString message; // the system's reason when it did not open the package
    };

    virtual ~PackageInstaller() = default;

    // The name the package is saved under in the update folder (never taken from the server).
    [[nodiscard]] virtual QString packageFileName() const = 0;
    // The platform's own signature check of the package: empty when it passes (or the platform has
    // none), otherwise why it failed. Windows requires the publisher's code signature.
    [[nodiscard]] virtual QString checkPlatformSignature(const QString& filePath) = 0;
    // Opens the package with the system's installer.
    virtual Opened open(const QString& filePath) = 0;
    // Whether the client ends itself once the installer runs (it is about to be replaced), or leaves
    // the installation to the system's installer and keeps running.
    [[nodiscard]] virtual bool quitsAfterOpening() const = 0;
};

// Linux: a .deb opened with the desktop's default handler (the software installer); the client keeps
// running. Windows: an installer executable with a valid code signature of the publisher, started by
// the shell; the client then ends.
std::shared_ptr<PackageInstaller> makeSystemPackageInstaller();

} // namespace vesnor
