/*
 * Supplies the libmpv functions the engine links against and forwards them to a library loaded at
 * run time. The C functions at the end go through call(), which makes sure load() has run and then
 * jumps through the matching pointer in one shared Loader. The first caller does the load under a
 * mutex, and the outcome, good or bad, stays for the rest of the process. loadInBackground() moves
 * that work to a pool thread, and loaded() is announced through a notifier object on the UI
 * thread.
 */
#include "mpv_library.h"

#include "video_engine_private.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QThreadPool>

#include <mpv/render_gl.h>

#include <atomic>
#include <mutex>
#include <type_traits>

namespace vesnor {
namespace {

// The functions of the libmpv API the engine uses, with the types of their declarations.
struct Api {
    // decltype only takes the declared type and never evaluates the name, so these do not refer to
    // the functions of the same name defined at the end of this file. The pointers stay null until
    // resolve() fills them.
    decltype(&::mpv_client_api_version) client_api_version = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_command_async) command_async = nullptr;
    decltype(&::mpv_set_property_async) set_property_async = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_get_property_async) get_property_async = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
};

// Moves once, from untried to loaded or failed; there is no way back, so a failed load is not
// retried.
enum class State { untried, loaded, failed };

struct Loader {
    std::mutex mutex; // one load at a time; a second caller waits for the first
    std::atomic<State> state{State::untried};
    // Separate from state, which still says untried while a background load is queued or running.
    std::atomic<bool> backgroundStarted{false};
    bool deferred = false;
    QLibrary library; // never unloaded: mpv cores may end on any thread until the process exits
    Api api;
};

Loader& loader() {
    static Loader l;
    return l;
}

template <class F> bool resolve(QLibrary& library, const char* name, F& function) {
    function = reinterpret_cast<F>(library.resolve(name));
    if (!function)
        qCWarning(lcEngine) << "libmpv lacks" << name;
    return function != nullptr;
}

// load() calls this once, with the mutex held. After a failure some pointers may be set and others
// null, so nothing may use api unless the result was true.
bool loadNow() {
    QLibrary* library = &loader().library;
    bool ok = false;
    // Linux and macOS name the library by its major version; Windows builds call it libmpv-2.dll.
    const std::pair<QString, int> candidates[] = {
        {QStringLiteral("mpv"), 2}, {QStringLiteral("libmpv-2"), -1}, {QStringLiteral("mpv-2"), -1}};
    for (const auto& [name, version] : candidates) {
        library->setFileNameAndVersion(name, version);
        if ((ok = library->load()))
            break;
    }
    if (!ok) {
        qCWarning(lcEngine) << "libmpv could not be loaded:" << library->errorString();
        return false;
    }
    Api& a = loader().api;
    // The chain stops at the first missing function, so the log names that one and not the others.
    // A function added to Api needs a line here as well, or its pointer stays null when call()
    // jumps through it.
    ok = resolve(*library, "mpv_client_api_version", a.client_api_version) &&
         resolve(*library, "mpv_create", a.create) && resolve(*library, "mpv_initialize", a.initialize) &&
         resolve(*library, "mpv_terminate_destroy", a.terminate_destroy) &&
         resolve(*library, "mpv_error_string", a.error_string) &&
         resolve(*library, "mpv_set_option_string", a.set_option_string) &&
         resolve(*library, "mpv_request_log_messages", a.request_log_messages) &&
         resolve(*library, "mpv_observe_property", a.observe_property) &&
         resolve(*library, "mpv_set_wakeup_callback", a.set_wakeup_callback) &&
         resolve(*library, "mpv_wait_event", a.wait_event) &&
         resolve(*library, "mpv_command_async", a.command_async) &&
         resolve(*library, "mpv_set_property_async", a.set_property_async) &&
         resolve(*library, "mpv_get_property", a.get_property) &&
         resolve(*library, "mpv_free", a.free) &&
         resolve(*library, "mpv_get_property_async", a.get_property_async) &&
         resolve(*library, "mpv_render_context_create", a.render_context_create) &&
         resolve(*library, "mpv_render_context_free", a.render_context_free) &&
         resolve(*library, "mpv_render_context_render", a.render_context_render) &&
         resolve(*library, "mpv_render_context_set_update_callback", a.render_context_set_update_callback) &&
         resolve(*library, "mpv_render_context_update", a.render_context_update);
    // The structures handed across follow the major version of the client API.
    if (ok && (a.client_api_version() >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        // The major version sits above the low 16 bits: 0x20003 is 2.3 and shifts to 2. A
        // different minor version is accepted.
        qCWarning(lcEngine) << "libmpv has client API" << (a.client_api_version() >> 16) << "but"
                            << (MPV_CLIENT_API_VERSION >> 16) << "is needed";
        ok = false;
    }
    return ok;
}

// Queued even when the load ran on the UI thread, so loaded() is emitted from the event loop and
// not inside load(), which still holds the mutex at this point.
void announce(bool ok) {
    MpvLibrary* notifier = MpvLibrary::instance();
    QMetaObject::invokeMethod(notifier, [notifier, ok] { emit notifier->loaded(ok); }, Qt::QueuedConnection);
}

// Calls the library's function, loading the library first when needed. Without a library no engine
// has a handle, so these fallbacks are only reached by a caller that ignored a failed create.
template <auto Member, class... Args> auto call(Args... args) {
    using Result = decltype((loader().api.*Member)(args...));
    // Any libmpv call may therefore block here while the library loads. After that the check costs
    // one atomic read.
    if (!MpvLibrary::load()) {
        if constexpr (std::is_same_v<Result, int>)
            return int(MPV_ERROR_UNINITIALIZED);
        else if constexpr (!std::is_void_v<Result>)
            return Result{};
        else
            return;
    }
    return (loader().api.*Member)(args...);
}

} // namespace

MpvLibrary* MpvLibrary::instance() {
    // Made by the first engine or by start-up, on the UI thread; it lives there in any case.
    static MpvLibrary notifier;
    // Runs once, whichever thread comes first: a notifier made on a worker would otherwise belong
    // to that thread, and its queued calls would wait for an event loop there. Without an
    // application object yet, it stays where it was made.
    [[maybe_unused]] static const bool placed = [] {
        if (QCoreApplication::instance())
            notifier.moveToThread(QCoreApplication::instance()->thread());
        return true;
    }();
    return &notifier;
}

bool MpvLibrary::load() {
    Loader& l = loader();
    // Quick way out without the lock once the outcome is known; acquire pairs with the release
    // store below and makes the filled api visible.
    if (const State state = l.state.load(std::memory_order_acquire); state != State::untried)
        return state == State::loaded;
    std::lock_guard lock(l.mutex);
    // Checked again because another thread may have finished the load while this one waited for
    // the mutex.
    if (const State state = l.state.load(std::memory_order_acquire); state != State::untried)
        return state == State::loaded;
    const bool ok = loadNow();
    // The state is set before the announcement, so a slot on loaded() sees isLoaded() agree with
    // it.
    l.state.store(ok ? State::loaded : State::failed, std::memory_order_release);
    announce(ok);
    return ok;
}

bool MpvLibrary::isLoaded() { return loader().state.load(std::memory_order_acquire) == State::loaded; }

void MpvLibrary::loadInBackground() {
    // The notifier must exist on this (the UI) thread before the worker announces the load.
    [[maybe_unused]] MpvLibrary* notifier = instance();
    // The exchange lets only the first caller queue the job. If another thread calls load() first,
    // the job finds the state settled or waits on the mutex.
    if (loader().state.load(std::memory_order_acquire) != State::untried ||
        loader().backgroundStarted.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] { load(); });
}

// Only keeps the flag: load() does not look at it, so a libmpv call made while it is set still
// loads the library at once.
void MpvLibrary::setDeferred(bool deferred) { loader().deferred = deferred; }

bool MpvLibrary::deferred() { return loader().deferred; }

} // namespace vesnor

// The libmpv API as the engine calls it, forwarded to the loaded library.
using vesnor::Api;
using vesnor::call;

extern "C" {
unsigned long mpv_client_api_version(void) { return call<&Api::client_api_version>(); }
mpv_handle* mpv_create(void) { return call<&Api::create>(); }
int mpv_initialize(mpv_handle* ctx) { return call<&Api::initialize>(ctx); }
void mpv_terminate_destroy(mpv_handle* ctx) { call<&Api::terminate_destroy>(ctx); }
const char* mpv_error_string(int error) {
    // Without a library call() gives back a null pointer here; the fixed text keeps the result
    // printable.
    const char* text = call<&Api::error_string>(error);
    return text ? text : "libmpv is not loaded";
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    return call<&Api::set_option_string>(ctx, name, data);
}
int mpv_request_log_messages(mpv_handle* ctx, const char* min_level) {
    return call<&Api::request_log_messages>(ctx, min_level);
}
int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format) {
    return call<&Api::observe_property>(mpv, reply_userdata, name, format);
}
void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d) {
    call<&Api::set_wakeup_callback>(ctx, cb, d);
}
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) { return call<&Api::wait_event>(ctx, timeout); }
int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args) {
    return call<&Api::command_async>(ctx, reply_userdata, args);
}
int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format,
                           void* data) {
    return call<&Api::set_property_async>(ctx, reply_userdata, name, format, data);
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    return call<&Api::get_property>(ctx, name, format, data);
}
void mpv_free(void* data) { call<&Api::free>(data); }
int mpv_get_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format) {
    return call<&Api::get_property_async>(ctx, reply_userdata, name, format);
}
// Without a library this returns MPV_ERROR_UNINITIALIZED and leaves res untouched.
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
    return call<&Api::render_context_create>(res, mpv, params);
}
void mpv_render_context_free(mpv_render_context* ctx) { call<&Api::render_context_free>(ctx); }
int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
    return call<&Api::render_context_render>(ctx, params);
}
void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx) {
    call<&Api::render_context_set_update_callback>(ctx, callback, callback_ctx);
}
uint64_t mpv_render_context_update(mpv_render_context* ctx) { return call<&Api::render_context_update>(ctx); }
}
