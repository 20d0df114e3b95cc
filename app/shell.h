#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace vesnor {
class ContextFreeTranslator;
class NetworkImageFactory;
class PackageInstaller;
namespace devserver {
class DevServer;
}

// The running client: the demo backend when asked for, the QML engine and its window, and the
// start-up sequence that ends with the root frame drawn. The executable and the UI tests both use it.
class Shell {
public:
    Shell();
    ~Shell();

    // Reads the options in force (AppOptionsHolder), starts the demo backend when asked, loads the
    // window and starts Global.init without waiting. False with a reason when nothing can run.
    bool start(QString* error);
    // Tests that never play skip making the demo's video clips.
    void setDemoMedia(bool makeMedia) { m_demoMedia = makeMedia; }
    // Tests hand verified update packages to a recorder instead of the desktop's installer.
    void setPackageInstaller(std::shared_ptr<PackageInstaller> installer) { m_packageInstaller = std::move(installer); }
    // Completes once the root frame is being drawn (or start-up failed).
    QCoro::Task<bool> ready();

    // Start-up failed: the window says why, and the process ends with a non-zero code.
    [[nodiscard]] bool failed() const { return m_failed; }

    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    [[nodiscard]] QQmlApplicationEngine* engine() const { return m_engine.get(); }
    [[nodiscard]] devserver::DevServer* demoBackend() const { return m_demo.get(); }

    // Services close in reverse order; the store finishes its writes last.
    void shutdown();

private:
    QCoro::Task<> run();
    void showFailure(const QString& reason);

    std::unique_ptr<devserver::DevServer> m_demo;
    std::unique_ptr<NetworkImageFactory> m_imageFactory; // outlives the engine that uses it
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    bool m_demoMedia = true;
    std::shared_ptr<PackageInstaller> m_packageInstaller;
    bool m_started = false;
    bool m_failed = false;
    std::unique_ptr<ContextFreeTranslator> m_failureTranslator;
    static constexpr int kFailureShownMs = 10000;
};

} // namespace vesnor
