#include "platform/url_opener.h"

#include <QDesktopServices>

namespace vesnor {

namespace {

class SystemUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override {
        // Addresses come from the backend: nothing but a web page with a host is handed on, so a
        // file or custom-scheme address can never start a local program.
        return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
               !url.host().isEmpty();
    }
    bool open(const QUrl& url) override { return canOpen(url) && QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_shared<SystemUrlOpener>(); }

} // namespace vesnor
