#include "core/detach.h"

#include "core/errors.h"
#include "platform/stack_trace.h"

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
    // Taken where the error is caught, inside the handler: the frames from here outwards name the
    // guarded step that let it escape. The HTTP client's errors are dropped, so theirs is not taken.
    if (!error.fromHttpClient)
        error.stackTrace = captureStackTrace(1);
    reportUncaught(error);
}

void detach(QCoro::Task<> task) {
    // QCoro tasks start eagerly; the guarded wrapper keeps running after its Task handle is dropped
    // and frees itself when done.
    guarded(std::move(task));
}

} // namespace vesnor
