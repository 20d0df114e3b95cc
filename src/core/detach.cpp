#include "core/detach.h"

#include "core/errors.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace vesnor {

Q_LOGGING_CATEGORY(lcGuard, "vesnor.guard")

namespace {

UncaughtErrorHandler& handlerSlot() {
    static UncaughtErrorHandler handler;
    return handler;
}

QCoro::Task<> guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) { handlerSlot() = std::move(handler); }

void reportUncaught(const UncaughtError& error) {
    if (auto& handler = handlerSlot()) {
        handler(error);
        return;
    }
    qCWarning(lcGuard).noquote() << "uncaught error:" << error.message;
}

void reportCurrentException() {
    UncaughtError error;
    try {
        throw;
    } catch (const HttpClientError& e) {
        error.message = QString::fromUtf8(e.what());
        error.fromHttpClient = true;
    } catch (const std::exception& e) {
        error.message = QString::fromUtf8(e.what());
    } catch (...) {
        error.message = QStringLiteral("unknown exception");
    }
    reportUncaught(error);
}

void detach(QCoro::Task<> task) {
    // QCoro tasks start eagerly; the guarded wrapper keeps running after its Task handle is dropped
    // and frees itself when done.
    guarded(std::move(task));
}

} // namespace vesnor
