#pragma once

#include "clients/account_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/user.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <type_traits>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

Q_DECLARE_LOGGING_CATEGORY(lcUser)

// The session of this installation: the access token (a device guest's or a phone user's), the
// profile of that account and the avatar picture chosen for this installation.
//
// The installation is always signed in: at start without a stored token the device signs in as its
// guest (signing up when the backend does not know the device), and when the token is cleared
// (logout, or a 401 for a phone user) local per-account data is cleared and the guest signs in again.
// A new token re-syncs the per-account stores from the server.
class UserStore : public QObject, public Lifecycle, public Registered<UserStore> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The per-account parts that follow the token; app/ connects each with followAccount.
    //  - clearAccount runs when the token is cleared, one after another, in the order collect,
    //    invite, history, userConfig, customVideoConfig, adConfig; then the guest sign-in follows;
    //  - syncAccount runs after a new token, all parts at once, awaited together; started in the
    //    order userConfig, collect, invite, adConfig, history, customVideoConfig.
    // A part that throws is logged and does not stop the others; a part that no longer exists is
    // skipped. Who fills each: collect, CollectStore (sync and reset); invite, InviteStore
    // (fetchInviteInfo and reset); history, HistoryService (clear only); userConfig,
    // UserConfigService (both); customVideoConfig, CustomVideoConfigService (clear only); adConfig,
    // AdConfigService (reloadConfig on a new token only).
    enum class AccountPart { collect, invite, history, userConfig, customVideoConfig, adConfig };
    static constexpr int kAccountPartCount = 6;
    [[nodiscard]] static QString partName(AccountPart part);

    // The part follows this session from now on, in place of the one that followed it before.
    template <class Part> void followAccount(AccountPart part, Part& data) {
        static_assert(std::is_base_of_v<QObject, Part> && std::is_base_of_v<AccountData, Part>,
                      "an account part is a QObject holding AccountData");
        _follow(part, &data, &data);
    }

    // Runs one part's sync on its own (the account page refreshes the invite info this way); nothing
    // when no part of that kind follows the session.
    QCoro::Task<> syncPart(AccountPart part);

    // No default argument: Qt 6.4 would otherwise build QML's singleton with this constructor
    // instead of asking create() for the registered instance.
    explicit UserStore(QObject* parent);
    ~UserStore() override;

    // QML's UserStore is the registered store; QML never owns it.
    static UserStore* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // "" when not signed in.
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)
    [[nodiscard]] QString token() const { return m_token; }

    [[nodiscard]] const User& userInfo() const { return m_userInfo; }
    Q_PROPERTY(QVariantMap userInfo READ userInfoMap NOTIFY userInfoChanged)
    [[nodiscard]] QVariantMap userInfoMap() const { return m_userInfo.toVariantMap(); }

    // Asset path of the avatar picture ("assets/images/icon_avatar_N.png"), and the same as a URL
    // the views can load.
    Q_PROPERTY(QString avatar READ avatar NOTIFY avatarChanged)
    [[nodiscard]] QString avatar() const { return m_avatar; }
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY avatarChanged)
    [[nodiscard]] QUrl avatarUrl() const;

    // The profile picture when the backend's address is a usable http(s) one, otherwise the avatar
    // chosen for this installation.
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl NOTIFY pictureUrlChanged)
    [[nodiscard]] QUrl pictureUrl() const;

    // A phone-bound account; false for a guest.
    Q_PROPERTY(bool isUser READ isUser NOTIFY userInfoChanged)
    [[nodiscard]] bool isUser() const { return m_userInfo.hasMobile(); }

    // UserStoreMixin's readings for the views; displayUsername is "" when there is none.
    Q_PROPERTY(QString displayUsername READ displayUsernameText NOTIFY displayUsernameChanged)
    [[nodiscard]] QString displayUsernameText() const;
    Q_PROPERTY(bool isUserLoading READ isUserLoading NOTIFY userInfoChanged)
    [[nodiscard]] bool isUserLoading() const;

    // Guest device sign-in, signing up when the device has no account yet. True when signed in.
    QCoro::Task<bool> tryLogin();
    // Guest device sign-up. True when it gave a token. Does not load the profile.
    QCoro::Task<bool> registerGuest();
    // Adopts the token of a successful phone sign-in (its response data) and loads the profile.
    // Errors are logged and swallowed.
    QCoro::Task<> login(QJsonObject data);
    // Loads the profile of the current account and keeps it. False without a token or on failure.
    QCoro::Task<bool> getProfile();
    // Forgets the account locally; the token reaction then clears per-account data and signs the
    // device in as its guest again.
    QCoro::Task<> logout();

    // From QML: reloads the profile without waiting (the account and invite pages call it when they
    // open); the properties follow.
    Q_INVOKABLE void reloadUserInfo();

    void onInit() override;
    void onReady() override; // starts restoreSession() without waiting
    void onClose() override;

    // The start-up steps after the first frame: guest sign-in when no token is stored, the stored
    // profile, the avatar. onReady runs it; exposed so that its end can be awaited.
    QCoro::Task<> restoreSession();

Q_SIGNALS:
    void tokenChanged(const QString& token);
    void userInfoChanged();
    void displayUsernameChanged();
    void avatarChanged();
    void pictureUrlChanged();

private:
    void _setToken(const QString& token);
    void _setUserInfo(const User& user);
    void _setAvatar(const QString& avatar);
    void _refreshDisplayUsername();
    // Persists the token (readers of the store see it at once, so the calls the token reaction
    // starts already carry it), then publishes it.
    QCoro::Task<> _adoptToken(QString token);
    void _setupTokenListener();
    void _onTokenValue(const QString& token);
    QCoro::Task<> _onTokenCleared();
    QCoro::Task<> _onTokenChanged();
    bool _waitForKeychainToken(); // true: restoreSession() runs again once the token is known
    void _loadStoredUserInfo();
    QCoro::Task<> _loadAvatar();
    void _follow(AccountPart part, QObject* owner, AccountData* data);

    struct Follower {
        QPointer<QObject> owner; // the part's object; the data is not used once it is gone
        AccountData* data = nullptr;
    };

    AccountClient m_client;
    QString m_token;
    User m_userInfo;
    QString m_avatar;
    QString m_lastToken; // the token reaction's previous value
    QMetaObject::Connection m_tokenSubscription;
    QString m_displayUsername;
    std::array<Follower, kAccountPartCount> m_parts;
};

// Read access to the session for controllers, stores and views. Each reading looks UserStore up in
// the registry and gives the empty session's value while it is not registered.
class UserStoreMixin {
public:
    [[nodiscard]] static bool isUser();
    [[nodiscard]] static User userInfo();
    // username when present and non-empty; else the product word, "-" and the id when there is an
    // id; else none.
    [[nodiscard]] static std::optional<QString> displayUsername();
    // True while the profile is not known yet (no id, or an id without a username): views show a
    // placeholder.
    [[nodiscard]] static bool isUserLoading();
    static QCoro::Task<bool> reloadUserInfo();

    [[nodiscard]] static std::optional<QString> displayUsernameOf(const User& user);
    [[nodiscard]] static bool isUserLoadingOf(const User& user);

protected:
    ~UserStoreMixin() = default;
};

} // namespace vesnor
