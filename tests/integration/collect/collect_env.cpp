/*
 * Builds what the favourites tests run on: open() sets up storage and configuration, then the user
 * store and the favourites store, joins the two and only then signs in, so that the favourites
 * store already follows the session when the sign-in happens. The other helpers raise the guest to
 * a phone user and read back what the device sent.
 */
#include "collect_env.h"

#include "api/api_paths.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "stores/collect_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"
#include "wiring.h"

#include <QTest>

namespace vesnor::test {

CollectEnv::CollectEnv()
    : BackendDevice({.devicePrefix = QStringLiteral("collect-device")}) {}

void CollectEnv::open(bool signIn) {
    openStorage();
    openConfig();
    UserStore* user = putUserStore();
    auto* favourites = Registry::put(std::make_unique<CollectStore>(nullptr));
    connectFavourites(*user, *favourites);
    toasts.clear();
    // The loading state outlives one open(), so without this a second open() would record each
    // toast twice.
    QObject::disconnect(m_toastConnection);
    m_toastConnection = QObject::connect(LoadingState::instance(), &LoadingState::changed, [this] {
        const auto* state = LoadingState::instance();
        if (state->kind() != LoadingState::Kind::Spinner && !state->text().isEmpty())
            toasts << state->text();
    });
    if (signIn)
        signInAsGuest(*user);
}

void CollectEnv::becomePhoneUser() {
    UserStore* user = UserStore::to();
    if (!user->userInfo().id)
        QVERIFY(await(user->getProfile()));
    const qint64 accountId = user->userInfo().id->toLongLong();
    QVERIFY(server().bindPhone(accountId, QStringLiteral("86"), QStringLiteral("13800138000")));
    QVERIFY(await(user->getProfile()));
    QVERIFY(user->isUser());
}

void CollectEnv::waitForSignInSync() const {
    // Counts calls since the last clearRequests(), so wait first and clear afterwards.
    QTRY_COMPARE(listedKinds().size(), 5);
    QTRY_VERIFY(store()->version() > 0);
}

CollectStore* CollectEnv::store() {
    return CollectStore::to();
}

const devserver::Title& CollectEnv::titleOfKind(int typeId, int n) const {
    for (const auto& t : server().catalogue().titles) {
        // n goes down only on titles of the kind: n = 1 passes over the first match and returns
        // the second.
        if (t.typeId == typeId && n-- == 0)
            return t;
    }
    qFatal("the catalogue has no such title");
}

QList<int> CollectEnv::listedKinds() const {
    QList<int> kinds;
    for (const auto& request : requests(ApiPaths::userCollectNewIndex))
        kinds << request.jsonBody().value(QStringLiteral("t_id")).toInt();
    return kinds;
}

} // namespace vesnor::test
