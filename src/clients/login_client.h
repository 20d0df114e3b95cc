#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vesnor {

// Binding a phone to the account by SMS code, and the account page's footer.
class LoginClient : private ApiMixin {
public:
    // "/Mobile/generate": asks the backend to send an SMS code to the phone (the digits typed and
    // the calling code with its "+").
    QCoro::Task<CallStatus> generateCode(QString number, QString countryCode) const;
    // "/Mobile/signIn" with the SMS code; the device id goes as "new_key" and the app version as
    // "app-ver". The accepted answer's data object (it carries the "token"); data that is not an
    // object throws DecodeError.
    QCoro::Task<CallResult<QJsonObject>> signIn(QString number, QString countryCode, QString passcode,
                                               QString deviceId, QString appVersion) const;
    // "/Config/getCopyright": the footer text, "" when the answer has none.
    QCoro::Task<CallResult<QString>> copyright() const;
};

} // namespace vesnor
