#pragma once

#include "core/lifecycle.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace vesnor {

// The process-wide table of single instances by type. Every service, store and page controller is
// found here; nothing else keeps global pointers to them.
class Registry {
public:
    // Registers a ready instance under T and runs its onInit. When T is already registered the
    // registered instance stays and is returned; the new one is discarded.
    template <class T> static T* put(std::unique_ptr<T> instance) {
        static_assert(std::is_base_of_v<Lifecycle, T>, "registered types derive from Lifecycle");
        if (auto* existing = tryFind<T>())
            return existing;
        T* raw = instance.get();
        insert(std::type_index(typeid(T)), std::move(instance), typeid(T).name());
        return raw;
    }

    // Runs an asynchronous factory, waits for its result, then registers it like put().
    template <class T> static QCoro::Task<T*> putAsync(std::function<QCoro::Task<std::unique_ptr<T>>()> factory) {
        auto instance = co_await factory();
        co_return put<T>(std::move(instance));
    }

    // The registered instance of T; a missing registration is a programming error.
    template <class T> [[nodiscard]] static T* find() {
        if (auto* found = tryFind<T>())
            return found;
        throw std::logic_error(std::string("not registered: ") + typeid(T).name());
    }

    // The registered instance of T, or nullptr.
    template <class T> [[nodiscard]] static T* tryFind() {
        return static_cast<T*>(lookup(std::type_index(typeid(T))));
    }

    template <class T> [[nodiscard]] static bool isRegistered() { return tryFind<T>() != nullptr; }

    // Removes T's instance after running its onClose. Returns false when T was not registered.
    template <class T> static bool remove() { return erase(std::type_index(typeid(T))); }

    // Called once after the first frame: runs onReady on every registered instance in registration
    // order. Instances registered later get their onReady on the next event-loop turn.
    static void markFirstFrameDrawn();
    [[nodiscard]] static bool firstFrameDrawn();

    // Closes and removes every instance, the most recently registered first (process shutdown, tests).
    static void clear();

    [[nodiscard]] static int count();

private:
    static void insert(std::type_index type, std::unique_ptr<Lifecycle> instance, const char* name);
    static Lifecycle* lookup(std::type_index type);
    static bool erase(std::type_index type);
};

// Gives a class the static accessor to(), which is simply Registry::find of its own type.
template <class T> class Registered {
public:
    [[nodiscard]] static T* to() { return Registry::find<T>(); }
};

} // namespace vesnor
