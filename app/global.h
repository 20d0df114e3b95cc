#pragma once

#include <QCoroTask>

#include <memory>

class QQuickWindow;

namespace vesnor {

class PackageInstaller;

// The start-up sequence: window first, then every service in its fixed order, then the stores and
// the API domains. Nothing is drawn before it completes.
class Global {
public:
    // installer: what opens a verified update package; null for the system's.
    static QCoro::Task<> init(QQuickWindow* window, std::shared_ptr<PackageInstaller> installer = nullptr);
    static void initWindow(QQuickWindow* window);
    static QCoro::Task<> getPutServices(QQuickWindow* window, std::shared_ptr<PackageInstaller> installer);
    static void getPut();
};

} // namespace vesnor
