/*
 * Settles at start-up whether web views get an environment, and judges the addresses they ask for.
 * init fills the version and the environment in that order and then signals the properties; the
 * two rules are static and need neither.
 */
#include "services/web_view_service.h"

#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>

#include <exception>

namespace vesnor {

Q_LOGGING_CATEGORY(lcWebView, "vesnor.webview")

WebViewService::WebViewService(std::shared_ptr<WebViewRuntime> runtime, QString userDataFolder, QObject* parent)
    : QObject(parent)
    , m_runtime(std::move(runtime))
    , m_userDataFolder(std::move(userDataFolder)) {}

WebViewService::~WebViewService() = default;

WebViewService* WebViewService::create(QQmlEngine*, QJSEngine*) {
    auto* service = WebViewService::to();
    // Without this the QML engine would take ownership of the object and delete it, though it
    // belongs to the registry's side.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QCoro::Task<> WebViewService::init() {
    try {
        if (!m_runtime)
            co_return;
        m_runtimeVersion = m_runtime->availableVersion();
        if (m_runtimeVersion)
            m_environment = m_runtime->createEnvironment(m_userDataFolder);
    } catch (const std::exception& e) {
        // The version found before the failure is kept, so runtimeAvailable can be true while
        // hasEnvironment is false.
        m_environment.reset();
        qCWarning(lcWebView).noquote() << QStringLiteral("WebView2 環境初始化失敗：") + QString::fromUtf8(e.what());
    } catch (...) {
        m_environment.reset();
        qCWarning(lcWebView).noquote() << QStringLiteral("WebView2 環境初始化失敗：") + QStringLiteral("unknown error");
    }
    Q_EMIT environmentChanged();
}

bool WebViewService::allowsNavigation(const QUrl& url, bool mainFrame) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (mainFrame)
        return false;
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

bool WebViewService::allowsNewWindow(const QUrl& url, bool userInitiated) {
    // Judged as a main frame, so about:, data: and blob: are refused even after a click.
    return userInitiated && url.isValid() && ParseUtils::parseHttpUrl(url.toString(QUrl::FullyEncoded)).has_value() &&
           allowsNavigation(url, true);
}

} // namespace vesnor
