#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/user.h"
#include "models/user_config.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace vesnor {

// The account's own calls: the device's guest sign-in, the profile, the playback preferences and the
// viewer's own skip points.
class AccountClient : private ApiMixin {
public:
    // "/Authentication/Device/signIn" for the device id: the guest token, empty when the answer
    // carries none. A token of another type than text throws DecodeError.
    QCoro::Task<CallResult<QString>> deviceSignIn(QString deviceId) const;
    // "/Authentication/Device/signUp" for the device id: the new guest's token, empty when the
    // answer carries none or carries something else than a text.
    QCoro::Task<CallResult<QString>> deviceSignUp(QString deviceId) const;
    // "/AppUser/showOne": the signed-in user's profile.
    QCoro::Task<CallResult<User>> profile() const;
    // "/Config/getUserConfig".
    QCoro::Task<CallResult<UserConfig>> userConfig() const;
    // "/Config/setUserConfig"; the answer carries nothing to read.
    QCoro::Task<CallStatus> setUserConfig(UserConfig config) const;
    // "/Resource/UserVod/editOrAddOne": the title's opening and ending points in whole seconds
    // (0 for a side not set). The server's points come back in the episodes' details.
    QCoro::Task<CallStatus> setSkipPoints(QString vodId, std::chrono::seconds startAt,
                                          std::chrono::seconds endAt) const;
};

} // namespace vesnor
