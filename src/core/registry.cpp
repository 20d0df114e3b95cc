/*
 * Holds the registered instances, owns them and drives their hooks. One static table keeps the
 * entries by type beside a list of types in registration order; insert and erase change both
 * together, and the first-frame and shutdown walks follow the list. The hooks may call back into
 * the registry, so the table is brought up to date before a hook runs.
 */
#include "core/registry.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <unordered_map>
#include <vector>

namespace vesnor {

Q_LOGGING_CATEGORY(lcRegistry, "vesnor.registry")

namespace {

struct Entry {
    std::unique_ptr<Lifecycle> instance;
    std::string name;
    // Tells an instance from a later one registered under the same type.
    quint64 serial = 0;
};

struct Table {
    std::unordered_map<std::type_index, Entry> entries;
    std::vector<std::type_index> order; // registration order
    bool firstFrameDrawn = false;
    quint64 nextSerial = 1;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

void Registry::insert(std::type_index type, std::unique_ptr<Lifecycle> instance, const char* name) {
    auto& t = table();
    Lifecycle* raw = instance.get();
    const quint64 serial = t.nextSerial++;
    // The type must be free, as put() has checked: emplace would keep an old entry while the order
    // list gained a second one.
    t.entries.emplace(type, Entry{std::move(instance), name, serial});
    t.order.push_back(type);
    // Runs last, so onInit can already find its own instance in the table.
    raw->onInit();
    if (t.firstFrameDrawn) {
        // The instance must still be the registered one when the turn comes.
        QTimer::singleShot(0, [type, serial] {
            auto& tt = table();
            auto it = tt.entries.find(type);
            // If instance 5 is removed and 6 takes its type before the turn comes, the call queued
            // for 5 does nothing and 6 waits for its own.
            if (it != tt.entries.end() && it->second.serial == serial)
                it->second.instance->onReady();
        });
    }
}

Lifecycle* Registry::lookup(std::type_index type) {
    auto& t = table();
    auto it = t.entries.find(type);
    return it == t.entries.end() ? nullptr : it->second.instance.get();
}

bool Registry::erase(std::type_index type) {
    auto& t = table();
    auto it = t.entries.find(type);
    if (it == t.entries.end())
        return false;
    // Take the entry out first so that onClose sees a consistent table (it may look up others).
    std::unique_ptr<Lifecycle> instance = std::move(it->second.instance);
    t.entries.erase(it);
    std::erase(t.order, type);
    instance->onClose();
    return true;
}

void Registry::markFirstFrameDrawn() {
    auto& t = table();
    if (t.firstFrameDrawn)
        return;
    // Set before the walk: an instance registered from an onReady is not in the copy below and
    // gets its call from the timer instead.
    t.firstFrameDrawn = true;
    // onReady may register further instances; walk a copy of the order taken now.
    const auto order = t.order;
    for (const auto& type : order) {
        // Looked up again, because an earlier onReady may have removed this one.
        if (auto* instance = lookup(type))
            instance->onReady();
    }
}

bool Registry::firstFrameDrawn() { return table().firstFrameDrawn; }

void Registry::clear() {
    auto& t = table();
    // The last type is read afresh on each pass, since an onClose may itself remove or register
    // instances.
    while (!t.order.empty()) {
        const auto type = t.order.back();
        qCDebug(lcRegistry) << "closing" << t.entries.at(type).name.c_str();
        erase(type);
    }
    t.firstFrameDrawn = false;
}

int Registry::count() { return static_cast<int>(table().entries.size()); }

} // namespace vesnor
