#pragma once

#include <QString>

#include <memory>

namespace vesnor {

struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;     // e.g. 1.2.3
    QString buildNumber;
};

struct DeviceInfo {
    QString deviceId;      // the operating system's machine identifier, as the OS gives it
    int majorVersion = 0;  // operating-system version numbers, 0 when not available
    int minorVersion = 0;
    int buildNumber = 0;
    QString productVersion; // the platform's own version text, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString osName;         // what analytics send as the operating system: "WINDOWS", "LINUX", "MACOS"
};

// Package and device facts. On Windows the device identifier is the machine GUID and the version
// numbers are the NT version; on Linux the identifier is the systemd machine-id and the numbers are
// the kernel release.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    [[nodiscard]] virtual PackageInfo packageInfo() const = 0;
    [[nodiscard]] virtual DeviceInfo deviceInfo() const = 0;
};

std::shared_ptr<SystemInfo> makeSystemInfo();

} // namespace vesnor
