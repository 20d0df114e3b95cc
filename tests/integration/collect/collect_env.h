#pragma once

#include "backend_device.h"
#include "test_support.h"

#include <QStringList>

namespace vesnor {
class CollectStore;
}

namespace vesnor::devserver {
struct Title;
}

namespace vesnor::test {

// The favourites against the local backend over loopback: the real preference store in a temporary
// profile, the session, and the favourites store following it the way start-up joins them.
class CollectEnv : public BackendDevice {
public:
    CollectEnv();
    // Storage, configuration, the session (signed in as the device's guest unless told otherwise)
    // and the favourites store following it.
    void open(bool signIn = true);
    // Until the sign-in's sync of the five kinds is out and its answers are in the store (a slow run, the
    // sanitizer's, would otherwise see them land in the middle of the test).
    void waitForSignInSync() const;
    // The signed-in guest gets a phone bound on the backend and its profile again: a phone user.
    void becomePhoneUser();
    [[nodiscard]] static CollectStore* store();

    // The n-th title of the catalogue's kind (catalogue type id 1..4, 16 for short dramas).
    [[nodiscard]] const devserver::Title& titleOfKind(int typeId, int n = 0) const;
    // The t_id of each "/UserCollect/newIndex" call received, in order.
    [[nodiscard]] QList<int> listedKinds() const;

    // Toasts and messages the loading overlay showed since open().
    QStringList toasts;

private:
    QMetaObject::Connection m_toastConnection;
};

} // namespace vesnor::test
