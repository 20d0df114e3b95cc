#pragma once

#include "api/api_request.h"
#include "api/api_result.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vesnor {

// Adds the identity headers to every backend call and handles an expired sign-in of a phone user.
// It is handed what it needs (app/ connects it): the stored sign-in token, the client's version,
// whether the application has been entered, and the two sides of the client an expired sign-in
// reaches. It looks nothing up by itself.
class AuthInterceptor {
public:
    // The user session's side of an expired sign-in.
    class Session {
    public:
        virtual ~Session() = default;
        // A phone-bound account; a guest is never signed out by an expired sign-in.
        [[nodiscard]] virtual bool isPhoneUser() const = 0;
        virtual QCoro::Task<> logout() = 0;
    };

    // Where the viewer is taken once the phone user is signed out: the root frame and its side bar.
    class Screen {
    public:
        virtual ~Screen() = default;
        virtual void dismissLoading() = 0;
        virtual void clearAccountHistory() = 0;
        // Opens the side bar's first channel; false when it has none.
        virtual bool selectFirstChannel() = 0;
        virtual void selectCategory() = 0;
    };

    // The stored sign-in token; "" sends no "token" header.
    void setToken(const QString& token) { m_token = token; }
    [[nodiscard]] const QString& token() const { return m_token; }
    // "app-ver" and "api-ver"; "" sends neither.
    void setVersion(const QString& version) { m_version = version; }
    [[nodiscard]] const QString& version() const { return m_version; }
    // An expired sign-in signs the phone user out only after the application has been entered.
    void setEnteredApp(bool entered) { m_enteredApp = entered; }
    [[nodiscard]] bool hasEnteredApp() const { return m_enteredApp; }
    // Without a session an expired sign-in is passed on like any answer; without a screen the
    // sign-out happens and the page shown stays.
    void setSession(std::shared_ptr<Session> session) { m_session = std::move(session); }
    void setScreen(std::shared_ptr<Screen> screen) { m_screen = std::move(screen); }

    void onRequest(ApiRequest& request) const;
    // Returns the result the call completes with when the answer was taken over, nullopt to pass the
    // answer on unchanged.
    QCoro::Task<std::optional<ApiResult>> onResponse(ApiResponse response) const;
    void onError(ApiError& error) const;

    // True for an HTTP 401 or a body whose "code" is the number 401; throws on an unreadable body.
    [[nodiscard]] static bool _isExpired(const ApiResponse& response);

private:
    QString m_token;
    QString m_version;
    bool m_enteredApp = false;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<Screen> m_screen;
};

} // namespace vesnor
