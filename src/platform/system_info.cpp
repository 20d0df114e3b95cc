/*
 * Collects the application's identity from build constants and the machine's from Qt, afresh on
 * each call. Version numbers come from Qt's version object on Windows and from parsing the kernel
 * release elsewhere; whatever cannot be determined stays 0.
 */
#include "platform/system_info.h"

#include "build_config.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

namespace vesnor {

namespace {

class OsSystemInfo final : public SystemInfo {
public:
    PackageInfo packageInfo() const override {
        return PackageInfo{QString::fromUtf8(build::kAppName), QStringLiteral("tv.vesnor.desktop"),
                           QString::fromUtf8(build::kAppVersion), QStringLiteral("1")};
    }

    DeviceInfo deviceInfo() const override {
        DeviceInfo info;
        // Qt returns an empty identifier when the system has none, and that is passed on
        // unchanged.
        info.deviceId = QString::fromLatin1(QSysInfo::machineUniqueId());
        info.productVersion = QSysInfo::prettyProductName();
#if defined(Q_OS_WIN)
        const auto os = QOperatingSystemVersion::current();
        // Qt reports an unknown version part as -1, which is raised to 0 here.
        info.majorVersion = qMax(0, os.majorVersion());
        info.minorVersion = qMax(0, os.minorVersion());
        info.buildNumber = qMax(0, os.microVersion());
        info.osName = QStringLiteral("WINDOWS");
#else
        // "6.1.0-18-amd64" -> 6, 1, 0
        static const QRegularExpression release(QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
        const auto m = release.match(QSysInfo::kernelVersion());
        if (m.hasMatch()) {
            // A part missing from the text is captured as empty and converts to 0, so "6.8" gives
            // 6, 8, 0.
            info.majorVersion = m.captured(1).toInt();
            info.minorVersion = m.captured(2).toInt();
            info.buildNumber = m.captured(3).toInt();
        }
#if defined(Q_OS_MACOS)
        info.osName = QStringLiteral("MACOS");
#else
        info.osName = QStringLiteral("LINUX");
#endif
#endif
        return info;
    }
};

} // namespace

std::shared_ptr<SystemInfo> makeSystemInfo() { return std::make_shared<OsSystemInfo>(); }

} // namespace vesnor
