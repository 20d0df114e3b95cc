/*
 * Assembles the client's history parts on the current profile: storage and configuration, then
 * service and store, then on request a signed-in guest. The objects live in the Registry, so a
 * restart is a clear followed by the same opening, and what is found afterwards comes from the
 * profile or the backend.
 */
#include "history_env.h"

#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/history_service.h"
#include "storage/storage_service.h"
#include "stores/history_store.h"
#include "stores/user_store.h"

#include <QDateTime>

namespace vesnor::test {

HistoryEnv::HistoryEnv() : BackendDevice(Options{.devicePrefix = QStringLiteral("history-device")}) {}

void HistoryEnv::open(bool signIn) {
    openStorage();
    openConfig();
    // Registered in the order the client registers them, and connected the way it connects them.
    auto* history = Registry::put(std::make_unique<HistoryService>(nullptr));
    Registry::put(std::make_unique<HistoryStore>(nullptr));
    if (signIn) {
        UserStore* user = putUserStore();
        // Linked before the sign-in, so the history already follows the account when the guest
        // arrives.
        user->followAccount(UserStore::AccountPart::history, *history);
        signInAsGuest(*user);
    }
}

void HistoryEnv::restart(bool signIn) {
    Registry::clear();
    open(signIn);
}

HistoryStore* HistoryEnv::store() {
    return HistoryStore::to();
}

HistoryService* HistoryEnv::service() {
    return HistoryService::to();
}

const devserver::Title& HistoryEnv::series(int n) const {
    for (const auto& t : server().catalogue().titles) {
        // The size test comes first, so shorter titles do not use up n. With n = 1 the first match
        // lowers it to 0 and the second is returned.
        if (t.episodes.size() >= 2 && n-- == 0)
            return t;
    }
    qFatal("the catalogue has no such series");
}

VodInfo HistoryEnv::vodInfoOf(const devserver::Title& title) {
    VodInfo info;
    info.vodId = QString::number(title.id);
    info.vodTitle = title.name;
    info.vodName = title.name;
    return info;
}

void HistoryEnv::writeStored(const QString& key, const QString& value) {
    if (!await(StorageService::to()->setString(key, value)))
        qFatal("the store refused a write");
}

VideoHistory HistoryEnv::record(const QString& vodId, qint64 vurlId, const QString& name,
                                std::optional<qint64> position) {
    VideoHistory r;
    VodInfo info;
    info.vodId = vodId;
    info.vodName = QStringLiteral("title ") + vodId;
    r.vodInfo = info;
    r.vurlId = vurlId;
    r.vurlName = name;
    // A day back, so that a save or merge made during the test has a strictly later time.
    const QDateTime at = QDateTime::currentDateTime().addDays(-1);
    r.lastWatchTime = at;
    r.playPosition = position;
    r.saveTime = at;
    return r;
}

} // namespace vesnor::test
