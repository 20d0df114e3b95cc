#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vesnor {

// Where the in-app web view keeps its data: one profile shared by every web view of the client.
struct WebViewEnvironment {
    QString userDataFolder;
    QString storageName;     // the profile's name; never empty for a stored profile
    QString storagePath;     // cookies, local storage, service workers
    QString cachePath;       // the HTTP cache
};

// The platform's web-view runtime. Asking about it must stay cheap: the client starts without the
// engine loaded, and the first web view that is shown loads it.
class WebViewRuntime {
public:
    virtual ~WebViewRuntime() = default;
    // The version of the installed runtime, none when there is none.
    [[nodiscard]] virtual std::optional<QString> availableVersion() const = 0;
    // Prepares the shared environment with its data under userDataFolder. Throws std::runtime_error
    // when the folder cannot be used.
    [[nodiscard]] virtual WebViewEnvironment createEnvironment(const QString& userDataFolder) = 0;
};

// Qt WebEngine: its QML module and its helper process installed beside Qt. The view itself is the
// QML WebEngineView, with a WebEngineProfile made from the environment when it is first shown.
std::shared_ptr<WebViewRuntime> makeSystemWebViewRuntime();

} // namespace vesnor
