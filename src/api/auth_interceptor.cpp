#include "api/auth_interceptor.h"

#include "api/api_logging.h"
#include "api/api_paths.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "storage/storage_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <stdexcept>

namespace vesnor {

namespace {

AuthInterceptor::Hooks& hookSlot() {
    static AuthInterceptor::Hooks hooks;
    return hooks;
}

QString appVersion() {
    const auto* config = Registry::tryFind<ConfigService>();
    return config ? config->version() : QString();
}

bool hasEnteredApp() {
    const auto* config = Registry::tryFind<ConfigService>();
    return config && config->hasEnteredApp();
}

QString storedToken() {
    const auto* storage = Registry::tryFind<StorageService>();
    return storage ? storage->getString(StorageKeys::token) : QString();
}

} // namespace

void AuthInterceptor::setHooks(Hooks hooks) {
    hookSlot() = std::move(hooks);
}

AuthInterceptor::Hooks AuthInterceptor::hooks() {
    return hookSlot();
}

void AuthInterceptor::onRequest(ApiRequest& request) const {
    const QString token = storedToken();
    if (!token.isEmpty())
        request.headers.insert(QStringLiteral("token"), token);
    const QString version = appVersion();
    request.headers.insert(QStringLiteral("app-ver"), version);
    request.headers.insert(QStringLiteral("api-ver"), version);
    request.headers.insert(QStringLiteral("code"), ApiParams::clientCode);
    if (request.multipart)
        request.headers.remove(QStringLiteral("content-type")); // the form sends its own with the boundary
    else
        request.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
}

bool AuthInterceptor::_isExpired(const ApiResponse& response) {
    if (response.statusCode == 401)
        return true;
    QJsonParseError parseError{};
    const auto document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error("response body is not a JSON object");
    const auto code = document.object().value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 401.0;
}

QCoro::Task<std::optional<ApiResult>> AuthInterceptor::onResponse(ApiResponse response) const {
    try {
        if (!_isExpired(response))
            co_return std::nullopt;
    } catch (const std::exception& e) {
        qCDebug(lcApi).noquote() << "sign-in check skipped for" << response.domain << ":" << e.what();
        co_return std::nullopt;
    }
    // Copy the steps: a step may install or clear hooks while we run.
    const Hooks steps = hookSlot();
    if (!hasEnteredApp() || !steps.isPhoneUser || !steps.isPhoneUser())
        co_return std::nullopt;

    qCInfo(lcApi) << "sign-in expired; signing the phone user out";
    try {
        if (steps.dismissLoading)
            steps.dismissLoading();
        if (steps.logout)
            co_await steps.logout();
        if (steps.clearAccountHistory)
            steps.clearAccountHistory();
        const bool channelOpened = steps.selectFirstChannel && steps.selectFirstChannel();
        if (!channelOpened && steps.selectCategory)
            steps.selectCategory();
    } catch (const std::exception& e) {
        qCWarning(lcApi).noquote() << "signing out after an expired sign-in failed:" << e.what();
    }
    // The caller still gets an answer: the envelope as sent, marked as the expired sign-in it is.
    ApiResult result = ApiResult::success(response);
    result.code = 401;
    co_return result;
}

void AuthInterceptor::onError(ApiError& /*error*/) const {}

} // namespace vesnor
