#pragma once

#include <QString>

#include <memory>

namespace vesnor {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    [[nodiscard]] virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The system clipboard; needs a QGuiApplication.
std::shared_ptr<Clipboard> makeSystemClipboard();

} // namespace vesnor
