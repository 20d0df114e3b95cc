/*
 * Forwards text reads and writes to Qt's clipboard, looked up anew on each call.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace vesnor {

namespace {

class SystemClipboard final : public Clipboard {
public:
    QString text() const override { return board()->text(); }
    void setText(const QString& text) override { board()->setText(text); }

private:
    static QClipboard* board() {
        // The cast gives null both without an application and with a plain QCoreApplication, so
        // either case throws here, at first use rather than at creation.
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app)
            throw std::runtime_error("no clipboard without a GUI application");
        return QGuiApplication::clipboard();
    }
};

} // namespace

std::shared_ptr<Clipboard> makeSystemClipboard() { return std::make_shared<SystemClipboard>(); }

} // namespace vesnor
