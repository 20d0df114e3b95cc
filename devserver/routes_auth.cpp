#include "devserver/context.h"
#include "devserver/log.h"

#include <QRegularExpression>
#include <QSet>

#include <memory>

// Phone sign-in by SMS code, and the page footer. No SMS leaves this backend: "/Mobile/generate"
// prints the code it would send, and "/Mobile/signIn" accepts that code for a phone it was asked for.
namespace vesnor::devserver {

namespace {

const QRegularExpression kCallingCode(QStringLiteral("^\\+[0-9]{1,4}$"));
const QRegularExpression kNumber(QStringLiteral("^[0-9]{5,15}$"));

std::optional<ApiReply> badPhone(const QString& countryCode, const QString& number)
{
    if (!kCallingCode.match(countryCode).hasMatch())
        return ApiReply::error(400, QStringLiteral("区号无效"));
    if (!kNumber.match(number).hasMatch())
        return ApiReply::error(400, QStringLiteral("手机号格式错误"));
    return std::nullopt;
}

QString phoneKey(const QString& countryCode, const QString& number) { return countryCode + QLatin1Char(' ') + number; }

} // namespace

void registerAuthRoutes(ApiRouter& router, Context& ctx)
{
    // Phones a code was "sent" to; each code is used once.
    auto pending = std::make_shared<QSet<QString>>();
    const Field number{QStringLiteral("number"), FieldType::Text};
    const Field code{QStringLiteral("code"), FieldType::Text};

    router.add(QStringLiteral("/Mobile/generate"), {number, code}, [&ctx, pending](ApiCall& call) {
        const QString countryCode = call.text(QStringLiteral("code"));
        const QString phone = call.text(QStringLiteral("number"));
        if (auto bad = badPhone(countryCode, phone))
            return *bad;
        pending->insert(phoneKey(countryCode, phone));
        // The test backend's code is no secret: printing it is how a person finds it.
        qCInfo(lcDevServer).noquote() << "SMS code for" << countryCode << phone << ":" << ctx.smsCode;
        return ApiReply::ok(QJsonValue::Null);
    });

    const QList<Field> signInFields{number,
                                    code,
                                    {QStringLiteral("passcode"), FieldType::Text},
                                    {QStringLiteral("phone_type"), FieldType::Int},
                                    {QStringLiteral("new_key"), FieldType::Text}};
    router.add(QStringLiteral("/Mobile/signIn"), signInFields, [&ctx, pending](ApiCall& call) {
        const QString countryCode = call.text(QStringLiteral("code"));
        const QString phone = call.text(QStringLiteral("number"));
        if (auto bad = badPhone(countryCode, phone))
            return *bad;
        if (call.request.header("phone-code") != "VN0001")
            return ApiReply::error(400, QStringLiteral("渠道无效"));
        const QString key = phoneKey(countryCode, phone);
        if (!pending->contains(key) || call.text(QStringLiteral("passcode")) != ctx.smsCode)
            return ApiReply::error(400, QStringLiteral("验证码错误"));
        pending->remove(key);

        const QDateTime now = QDateTime::currentDateTime();
        // A phone seen before signs in to its account; a new phone is bound to the device's guest
        // (which keeps its history), or to a new account when the device has none.
        Account* account = ctx.state->accountForMobile(countryCode, phone);
        if (!account) {
            const QString device = call.text(QStringLiteral("new_key"));
            account = ctx.state->accountForDevice(device);
            if (!account)
                account = &ctx.state->createGuest(device, now);
            account->mobile = phone;
            account->countryCode = countryCode;
            if (account->username.isEmpty())
                account->username = QStringLiteral("用户") + phone.right(4);
        }
        const QString token = ctx.state->issueToken(*account, now);
        ctx.changed();
        qCInfo(lcDevServer) << "phone sign-in, account" << account->id;
        return ApiReply::ok(QJsonObject{{"token", token}});
    });

    router.add(QStringLiteral("/Config/getCopyright"), {}, [&ctx](ApiCall&) {
        return ApiReply::ok(QJsonObject{{"copyright", ctx.copyright}});
    });
}

} // namespace vesnor::devserver
