#pragma once

#include "api/api_request.h"
#include "api/api_result.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vesnor {

// Adds the identity headers to every backend call and handles an expired sign-in of a phone user.
class AuthInterceptor {
public:
    // The steps of the expired sign-in path belong to classes of other areas; each owner installs its
    // own when it registers and clears it when it closes. A step that is not installed is skipped.
    struct Hooks {
        std::function<bool()> isPhoneUser;         // UserStore.isUser
        std::function<void()> dismissLoading;      // the loading overlay
        std::function<QCoro::Task<>()> logout;     // UserStore.logout
        std::function<void()> clearAccountHistory; // RootController.clearAccountHistory
        std::function<bool()> selectFirstChannel;  // false when the side bar's list is empty
        std::function<void()> selectCategory;      // RootController.selectCategory
    };
    static void setHooks(Hooks hooks);
    [[nodiscard]] static Hooks hooks();

    void onRequest(ApiRequest& request) const;
    // Returns the result the call completes with when the answer was taken over, nullopt to pass the
    // answer on unchanged.
    QCoro::Task<std::optional<ApiResult>> onResponse(ApiResponse response) const;
    void onError(ApiError& error) const;

    // True for an HTTP 401 or a body whose "code" is the number 401; throws on an unreadable body.
    [[nodiscard]] static bool _isExpired(const ApiResponse& response);
};

} // namespace vesnor
