#pragma once

#include <QUrl>

#include <memory>

namespace vesnor {

// Hands a web address to the system's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether there is something that can open the address (only http and https are offered).
    [[nodiscard]] virtual bool canOpen(const QUrl& url) const = 0;
    // False when the system refused it.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's default browser.
std::shared_ptr<UrlOpener> makeSystemUrlOpener();

} // namespace vesnor
