#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace vesnor {

// What escaped a task that was started without waiting for it.
struct UncaughtError {
    QString message;
    QString stackTrace; // the frames where it was caught, innermost first (see captureStackTrace)
    bool fromHttpClient = false; // errors of the HTTP client are never written to the crash log
};

// Where escaped errors go. Until the crash reporter installs its handler they are logged.
using UncaughtErrorHandler = std::function<void(const UncaughtError&)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaught(const UncaughtError& error);
// Turns the exception currently being handled into an UncaughtError, with the stack where it is
// being handled, and reports it. Call it inside the catch block.
void reportCurrentException();

// Starts a task without waiting for it. Whatever escapes the task reaches the uncaught-error
// handler instead of being lost with the coroutine frame. This is the one way to start work
// "without waiting" in the program.
void detach(QCoro::Task<> task);

template <class T> void detach(QCoro::Task<T> task) {
    detach([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
}

} // namespace vesnor
