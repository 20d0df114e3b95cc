#pragma once

#include "backend_device.h"
#include "core/registry.h"
#include "devserver/state.h"
#include "stores/invite_store.h"
#include "stores/user_store.h"
#include "test_support.h"
#include "wiring.h"

#include <QJsonObject>

namespace vesnor::test {

// Invitations against the local backend: storage, configuration, the session and the invite store
// of the current profile, joined the way start-up joins them.
class InviteEnv : public BackendDevice {
public:
    InviteEnv() : BackendDevice(Options{.devicePrefix = QStringLiteral("invite-device")}) {}

    // Storage and configuration of the current profile.
    void prepare() {
        openStorage();
        openConfig();
    }
    // Then the store without a session (it then reads the stored token), or with the signed-in guest.
    InviteStore* open(bool withSession = true) {
        UserStore* user = withSession ? putUserStore() : nullptr;
        auto* store = Registry::put(std::make_unique<InviteStore>(nullptr));
        if (user) {
            connectInvitations(*user, *store);
            signInAsGuest(*user);
        }
        return store;
    }

    // The invite code of a device signed up on the backend before this one (accounts are numbered
    // from a fresh start, so the first is 100001).
    [[nodiscard]] static QString codeOfAccount(qint64 id) {
        devserver::Account account;
        account.id = id;
        return devserver::State::inviteCodeOf(account);
    }

    // The profile answers with a bound phone from now on: the session is a user's.
    void becomeUser() {
        answerWith(QStringLiteral("/AppUser/showOne"),
                   QJsonObject{{"id", "100002"}, {"username", "阿明"}, {"mobile", "0912345678"}});
        if (!await(UserStore::to()->getProfile()) || !UserStore::to()->isUser())
            qFatal("the profile did not make a user");
    }
};

} // namespace vesnor::test
