#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "platform/web_view_runtime.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The shared environment of the in-app web view (the one-game page). At start-up it only asks
// whether a runtime is installed and settles where the profile keeps its data: the engine itself
// loads when the first web view is shown. It also holds the rules every web view of the client
// follows about where a page may go.
class WebViewService : public QObject, public Lifecycle, public Registered<WebViewService> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool runtimeAvailable READ runtimeAvailable NOTIFY environmentChanged)
    Q_PROPERTY(bool hasEnvironment READ hasEnvironment NOTIFY environmentChanged)
    // The profile of the environment ("" without one: a web view then keeps nothing on disk).
    Q_PROPERTY(QString storageName READ storageName NOTIFY environmentChanged)
    Q_PROPERTY(QString storagePath READ storagePath NOTIFY environmentChanged)
    Q_PROPERTY(QString cachePath READ cachePath NOTIFY environmentChanged)

public:
    WebViewService(std::shared_ptr<WebViewRuntime> runtime, QString userDataFolder, QObject* parent = nullptr);
    ~WebViewService() override;
    static WebViewService* create(QQmlEngine*, QJSEngine*);

    // Never fails: without a runtime, or when the environment cannot be made, there is simply none.
    QCoro::Task<> init();

    [[nodiscard]] const std::optional<QString>& runtimeVersion() const { return m_runtimeVersion; }
    [[nodiscard]] const std::optional<WebViewEnvironment>& environment() const { return m_environment; }
    [[nodiscard]] bool runtimeAvailable() const { return m_runtimeVersion.has_value(); }
    [[nodiscard]] bool hasEnvironment() const { return m_environment.has_value(); }
    [[nodiscard]] QString storageName() const { return m_environment ? m_environment->storageName : QString(); }
    [[nodiscard]] QString storagePath() const { return m_environment ? m_environment->storagePath : QString(); }
    [[nodiscard]] QString cachePath() const { return m_environment ? m_environment->cachePath : QString(); }

    // Where a web page may take the view: web pages only. A frame inside the page may also hold an
    // empty, inline or in-memory document (about:, data:, blob:). Local files and other schemes (an
    // app's own link, a mail or phone address) are refused and never handed to the system.
    Q_INVOKABLE static bool allowsNavigation(const QUrl& url, bool mainFrame);
    // A window a page asks for opens in the system's browser only when the viewer clicked for it
    // and it is a web address the client accepts.
    Q_INVOKABLE static bool allowsNewWindow(const QUrl& url, bool userInitiated);

Q_SIGNALS:
    void environmentChanged();

private:
    std::shared_ptr<WebViewRuntime> m_runtime;
    QString m_userDataFolder;
    std::optional<QString> m_runtimeVersion;
    std::optional<WebViewEnvironment> m_environment;
};

} // namespace vesnor
