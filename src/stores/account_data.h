#pragma once

#include <QCoroTask>

namespace vesnor {

// What a service or store keeps for the signed-in account. It follows the user session (app/
// connects it with UserStore::followAccount): fetched again from the server when another account
// signs in, cleared when the account goes.
class AccountData {
public:
    virtual ~AccountData() = default;

    // After a new token. Nothing to fetch unless a part says otherwise.
    virtual QCoro::Task<> syncAccount() { co_return; }
    // After the token was cleared, before the device's guest signs in again.
    virtual QCoro::Task<> clearAccount() = 0;
};

} // namespace vesnor
