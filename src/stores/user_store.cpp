/*
 * Owns the sign-in session: the token, the user's profile and the avatar, and the reaction of the
 * account's other data to a token change. Tokens from device sign-in, guest sign-up and login go
 * through _adoptToken, which stores them and emits tokenChanged. _onTokenValue compares each with
 * m_lastToken and starts either the clearing of the registered parts, followed by a new device
 * sign-in, or their sync. Calls that wait hold a QPointer to the store and check it before
 * touching members again.
 */
#include "stores/user_store.h"

#include "core/detach.h"
#include "core/errors.h"
#include "i18n/tr.h"
#include "services/config_service.h"
#include "services/localization_service.h"
#include "storage/storage_service.h"
#include "stores/token_listener.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QRandomGenerator>

#include <array>
#include <vector>

namespace vesnor {

Q_LOGGING_CATEGORY(lcUser, "vesnor.user")

namespace {

using Part = UserStore::AccountPart;

constexpr std::size_t kPartCount = UserStore::kAccountPartCount;
// Parts are cleared one after another in this order, while kSyncOrder only gives the order in
// which syncs start. A new part belongs in both lists: a list that is too short still compiles,
// and its tail is filled with the zero-valued part.
constexpr std::array<Part, kPartCount> kClearOrder{
    Part::collect, Part::invite, Part::history, Part::userConfig, Part::customVideoConfig, Part::adConfig};
constexpr std::array<Part, kPartCount> kSyncOrder{Part::userConfig, Part::collect, Part::invite,
                                                  Part::adConfig,   Part::history, Part::customVideoConfig};

// The built-in avatar pictures one of which each installation shows.
const std::array<QString, 4> kAvatars{
    QStringLiteral("assets/images/icon_avatar_1.png"),
    QStringLiteral("assets/images/icon_avatar_2.png"),
    QStringLiteral("assets/images/icon_avatar_3.png"),
    QStringLiteral("assets/images/icon_avatar_4.png"),
};

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QString deviceId() {
    const auto* config = Registry::tryFind<ConfigService>();
    return config ? config->deviceId() : QString();
}

// The part is looked at when its turn comes: it may have gone since the reaction started.
QCoro::Task<> runPart(QString what, QPointer<QObject> owner, AccountData* data, bool clearing) {
    // data is a plain pointer that does not notice deletion; owner is what tells whether the
    // object behind it still lives.
    if (!owner)
        co_return;
    try {
        // Called inside the try so that a part that throws is only logged, and the parts after it
        // still get their turn.
        QCoro::Task<> task = clearing ? data->clearAccount() : data->syncAccount();
        co_await std::move(task);
    } catch (const std::exception& e) {
        qCDebug(lcUser).noquote() << what + QStringLiteral("失败: ") + errorText(e);
    }
}

} // namespace

// ---- account parts ----------------------------------------------------------------------------

void UserStore::_follow(AccountPart part, QObject* owner, AccountData* data) {
    // A second registration for the same part replaces the first.
    m_parts.at(static_cast<std::size_t>(part)) = Follower{owner, data};
}

QCoro::Task<> UserStore::syncPart(AccountPart part) {
    // A part nobody registered has a null owner, so runPart returns at once and the sync counts as
    // done.
    const Follower follower = m_parts.at(static_cast<std::size_t>(part));
    co_await runPart(QStringLiteral("同步账户数据 (%1) ").arg(partName(part)), follower.owner, follower.data, false);
}

QString UserStore::partName(AccountPart part) {
    switch (part) {
    case AccountPart::collect:
        return QStringLiteral("collect");
    case AccountPart::invite:
        return QStringLiteral("invite");
    case AccountPart::history:
        return QStringLiteral("history");
    case AccountPart::userConfig:
        return QStringLiteral("userConfig");
    case AccountPart::customVideoConfig:
        return QStringLiteral("customVideoConfig");
    case AccountPart::adConfig:
        return QStringLiteral("adConfig");
    }
    return {};
}

// ---- object -----------------------------------------------------------------------------------

UserStore::UserStore(QObject* parent)
    : QObject(parent) {}

UserStore::~UserStore() = default;

UserStore* UserStore::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* store = Registry::tryFind<UserStore>();
    if (!store) {
        qCWarning(lcUser) << "UserStore used from QML before the store was registered";
        return nullptr;
    }
    // Keeps the QML engine from deleting an object that the C++ side owns.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

QUrl UserStore::avatarUrl() const {
    // The avatar is held as a resource path without a scheme: "assets/images/icon_avatar_1.png"
    // becomes "qrc:/assets/images/icon_avatar_1.png".
    return m_avatar.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/") + m_avatar);
}

// The profile's picture wins if parseHttpUrl accepts it, otherwise the built-in avatar is used.
// The result depends on both values, which is why _setUserInfo and _setAvatar each emit
// pictureUrlChanged.
QUrl UserStore::pictureUrl() const {
    if (m_userInfo.pic) {
        if (const std::optional<QString> url = ParseUtils::parseHttpUrl(*m_userInfo.pic))
            return QUrl(*url);
    }
    return avatarUrl();
}

QString UserStore::displayUsernameText() const {
    return m_displayUsername;
}

bool UserStore::isUserLoading() const {
    return UserStoreMixin::isUserLoadingOf(m_userInfo);
}

void UserStore::_setToken(const QString& token) {
    if (token == m_token)
        return;
    // Assigned before the signal, so slots that read the store's token already get the new one.
    m_token = token;
    Q_EMIT tokenChanged(m_token);
}

void UserStore::_setUserInfo(const User& user) {
    if (user == m_userInfo)
        return;
    m_userInfo = user;
    Q_EMIT userInfoChanged();
    Q_EMIT pictureUrlChanged();
    _refreshDisplayUsername();
}

// The name is cached so that the signal goes out only when the text differs. A locale change also
// comes here, and does nothing for a user whose own username is shown.
void UserStore::_refreshDisplayUsername() {
    const QString name = UserStoreMixin::displayUsernameOf(m_userInfo).value_or(QString());
    if (name == m_displayUsername)
        return;
    m_displayUsername = name;
    Q_EMIT displayUsernameChanged();
}

void UserStore::_setAvatar(const QString& avatar) {
    if (avatar == m_avatar)
        return;
    m_avatar = avatar;
    Q_EMIT avatarChanged();
    Q_EMIT pictureUrlChanged();
}

// ---- lifecycle --------------------------------------------------------------------------------

void UserStore::onInit() {
    // Assigned directly, without tokenChanged, and before _setupTokenListener, which copies it as
    // the starting point for later comparisons.
    m_token = StorageStone::token();
    _setupTokenListener();
    // The fallback display name holds the translated product word.
    if (auto* localization = Registry::tryFind<LocalizationService>())
        connect(localization, &LocalizationService::localeChanged, this, &UserStore::_refreshDisplayUsername);
}

void UserStore::onReady() {
    detach(restoreSession());
}

void UserStore::onClose() {
    // From here on a token change no longer starts the clearing or syncing of the account parts.
    disconnect(m_tokenSubscription);
    m_tokenSubscription = {};
}

QCoro::Task<> UserStore::restoreSession() {
    QPointer<UserStore> guard(this);
    // When this returns true, the rest is left to the tokenSettled handler, which calls
    // restoreSession again from the top.
    if (m_token.isEmpty() && _waitForKeychainToken())
        co_return;
    if (m_token.isEmpty()) {
        co_await tryLogin();
        if (!guard)
            co_return;
    }
    // With a token from storage no profile is requested here, and the user shown comes from the
    // saved copy. After a device sign-in this reads what getProfile has just saved.
    _loadStoredUserInfo();
    co_await _loadAvatar();
}

bool UserStore::_waitForKeychainToken() {
    // A keychain that holds the token but is slow to answer must not make this a guest: a guest's
    // token would take the account's place in the keychain at the next start. The session is
    // restored once the store knows; nothing waits meanwhile, so a close leaves nothing behind.
    StorageService* storage = Registry::tryFind<StorageService>();
    if (!storage || !storage->isTokenPending())
        return false;
    qCInfo(lcUser) << "waiting for the system keychain to give the sign-in token";
    // The connection fires once and ends with this store, so the captured this is not used after
    // its destruction.
    connect(
        storage, &StorageService::tokenSettled, this,
        [this, storage] {
            if (storage->isClosed())
                return;
            // A login may have supplied a token during the wait; that one is kept and the stored
            // one is not read.
            if (m_token.isEmpty()) {
                // The account as it was at start, not a new sign-in: nothing to sync or clear.
                m_lastToken = storage->getString(StorageKeys::token);
                // tokenChanged still goes out, but _onTokenValue finds the token equal to
                // m_lastToken and does nothing. A TokenListener that started with "" does see a
                // change.
                _setToken(m_lastToken);
            }
            detach(restoreSession());
        },
        Qt::SingleShotConnection);
    return true;
}

// Text that does not decode is logged and leaves m_userInfo as it was.
void UserStore::_loadStoredUserInfo() {
    const QString text = StorageStone::userInfo();
    if (text.isEmpty())
        return;
    try {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw DecodeError(parseError.errorString());
        if (!document.isObject())
            throw DecodeError(QStringLiteral("not a JSON object"));
        _setUserInfo(User::fromJson(document.object()));
    } catch (const std::exception& e) {
        qCDebug(lcUser).noquote() << QStringLiteral("解析本地用户信息失败: ") + errorText(e);
    }
}

QCoro::Task<> UserStore::_loadAvatar() {
    // The random pick happens once per installation: a stored choice is reused at every later
    // start.
    const QString stored = StorageStone::userAvatar();
    if (!stored.isEmpty()) {
        _setAvatar(stored);
        co_return;
    }
    const QString chosen =
        kAvatars.at(QRandomGenerator::global()->bounded(static_cast<int>(kAvatars.size())));
    // Shown before it is written, so the picture does not wait for the disk. bounded(4) gives 0 to
    // 3, which are the valid indexes of the four pictures.
    _setAvatar(chosen);
    co_await StorageStone::setUserAvatar(chosen);
}

// ---- the token reaction -----------------------------------------------------------------------

void UserStore::_setupTokenListener() {
    // The token loaded at start is the starting point, not a change.
    m_lastToken = m_token;
    m_tokenSubscription = connect(this, &UserStore::tokenChanged, this, &UserStore::_onTokenValue);
}

void UserStore::_onTokenValue(const QString& token) {
    const TokenTransition transition = tokenTransition(m_lastToken, token);
    // Moved on before the reactions start, because clearing ends in a sign-in that brings another
    // token. A logout runs from "A" to "" as cleared, then from "" to "G" as changed, and the
    // second step syncs the parts for the guest.
    m_lastToken = token;
    if (transition == TokenTransition::cleared)
        detach(_onTokenCleared());
    else if (transition == TokenTransition::changed)
        detach(_onTokenChanged());
}

QCoro::Task<> UserStore::_onTokenCleared() {
    QPointer<UserStore> guard(this);
    for (const Part part : kClearOrder) {
        // Read in the part's own turn, since earlier parts may have waited long enough for its
        // owner to go.
        const Follower follower = m_parts.at(static_cast<std::size_t>(part));
        if (!follower.owner)
            continue;
        QCoro::Task<> clearing = runPart(QStringLiteral("清除本地账户数据 (%1) ").arg(partName(part)),
                                         follower.owner, follower.data, true);
        co_await std::move(clearing);
        if (!guard)
            co_return;
    }
    // An installation is always signed in: the device's guest takes over at once.
    co_await tryLogin();
}

QCoro::Task<> UserStore::_onTokenChanged() {
    std::vector<QCoro::Task<>> running; // tasks start at once; awaiting them in turn waits for all
    for (const Part part : kSyncOrder) {
        const Follower follower = m_parts.at(static_cast<std::size_t>(part));
        if (follower.owner)
            running.push_back(runPart(QStringLiteral("同步账户数据 (%1) ").arg(partName(part)),
                                      follower.owner, follower.data, false));
    }
    // runPart catches what a part throws, so one failed sync does not cut short the wait for the
    // rest.
    for (auto& task : running)
        co_await std::move(task);
}

// ---- backend calls ----------------------------------------------------------------------------

QCoro::Task<> UserStore::_adoptToken(QString token) {
    // The store's readers see the new value at once, so the requests that the token reaction starts
    // below already carry it; the disk write completes afterwards.
    QCoro::Task<bool> persisted = StorageStone::setToken(token);
    _setToken(token);
    // A failed write is only logged; the session goes on with the token in memory.
    if (!co_await std::move(persisted))
        qCWarning(lcUser) << "the sign-in token could not be stored";
}

// Signs in with the device id and falls back to registering a guest in two cases: the server
// answers 403, or the request throws. Any other refusal, say code 500, returns false without
// registering.
QCoro::Task<bool> UserStore::tryLogin() {
    QPointer<UserStore> guard(this);
    // The -1 is never compared: either an answer replaces it, or an exception sets failed, which
    // skips the check of the code.
    int code = -1;
    bool signedIn = false;
    bool failed = false;
    try {
        auto request = m_client.deviceSignIn(deviceId());
        const CallResult<QString> result = co_await std::move(request);
        if (!guard)
            co_return false;
        code = result.code;
        if (result.isSuccess()) {
            const QString& token = *result.value;
            if (!token.isEmpty()) {
                co_await _adoptToken(token);
                if (!guard)
                    co_return false;
                // The result is ignored on purpose of the return value: with the token adopted,
                // the sign-in counts even if the profile could not be fetched.
                co_await getProfile();
                signedIn = true;
            }
        }
    } catch (const std::exception& e) {
        qCDebug(lcUser).noquote() << QStringLiteral("登入失败: ") + errorText(e);
        // C++ does not allow co_await inside a handler, so the flag carries the failure to the
        // registration below.
        failed = true;
    }
    if (signedIn)
        co_return true;
    if (!guard)
        co_return false;
    if (!failed) {
        if (code != 403)
            co_return false;
        qCDebug(lcUser).noquote() << QStringLiteral("登入失败: 用户不存在，尝试注册访客");
    }
    co_return co_await registerGuest();
}

QCoro::Task<bool> UserStore::registerGuest() {
    QPointer<UserStore> guard(this);
    auto request = m_client.deviceSignUp(deviceId());
    const CallResult<QString> result = co_await std::move(request);
    if (!guard || !result.isSuccess())
        co_return false;
    const QString& token = *result.value;
    if (token.isEmpty())
        co_return false;
    // Only the token is adopted here and no profile is requested, unlike in tryLogin. The result
    // is true if the store still exists afterwards.
    co_await _adoptToken(token);
    co_return static_cast<bool>(guard);
}

// Takes the token out of a sign-in answer. A missing, non-text or empty one, such as {"token": 5},
// is logged and leaves the current session untouched.
QCoro::Task<> UserStore::login(QJsonObject data) {
    try {
        const QJsonValue token = data.value(QStringLiteral("token"));
        if (!token.isString())
            throw DecodeError(QStringLiteral("\"token\" is not a text"));
        // An empty token would read as a logout: local account data cleared, the guest signed in.
        if (token.toString().isEmpty())
            throw DecodeError(QStringLiteral("\"token\" is empty"));
        QPointer<UserStore> guard(this);
        co_await _adoptToken(token.toString());
        if (guard)
            co_await getProfile();
    } catch (const std::exception& e) {
        qCDebug(lcUser).noquote() << QStringLiteral("登录失败: ") + errorText(e);
    }
}

QCoro::Task<bool> UserStore::getProfile() {
    if (m_token.isEmpty())
        co_return false;
    QPointer<UserStore> guard(this);
    // Remembered to recognise an answer that comes too late: asked with "A" and answered when
    // m_token is "B", it is dropped before anything is shown or saved.
    const QString requestedFor = m_token;
    try {
        auto request = m_client.profile();
        const CallResult<User> result = co_await std::move(request);
        if (!guard || !result.isSuccess())
            co_return false;
        // A profile that arrives after a logout or an account switch belongs to another account.
        if (m_token != requestedFor) {
            qCDebug(lcUser) << "profile answer dropped: the account changed while it was loading";
            co_return false;
        }
        const User& user = *result.value;
        // The user is shown before the save, and the saved text is what _loadStoredUserInfo
        // decodes at the next start.
        _setUserInfo(user);
        const QString text = QString::fromUtf8(user.toJsonText());
        co_await StorageStone::setUserInfo(text);
        co_return true;
    } catch (const std::exception& e) {
        qCDebug(lcUser).noquote() << QStringLiteral("获取用户信息失败: ") + errorText(e);
    }
    co_return false;
}

QCoro::Task<> UserStore::logout() {
    QPointer<UserStore> guard(this);
    co_await StorageStone::logout();
    if (!guard)
        co_return;
    // The user is emptied before the token, because the token's signal starts the clearing and the
    // guest sign-in; its followers then already find no user of the old account.
    _setUserInfo(User{});
    _setToken(QString());
}

void UserStore::reloadUserInfo() {
    detach(getProfile());
}

// ---- mixin ------------------------------------------------------------------------------------

bool UserStoreMixin::isUser() {
    // Without a registered store the static helpers answer as if nobody were signed in: false
    // here, an empty User in userInfo().
    const auto* store = Registry::tryFind<UserStore>();
    return store && store->isUser();
}

User UserStoreMixin::userInfo() {
    const auto* store = Registry::tryFind<UserStore>();
    return store ? store->userInfo() : User{};
}

std::optional<QString> UserStoreMixin::displayUsername() {
    return displayUsernameOf(userInfo());
}

bool UserStoreMixin::isUserLoading() {
    return isUserLoadingOf(userInfo());
}

QCoro::Task<bool> UserStoreMixin::reloadUserInfo() {
    auto* store = Registry::tryFind<UserStore>();
    if (!store)
        co_return false;
    co_return co_await store->getProfile();
}

// An empty username counts as absent. A user with id "42" and no username is shown as the
// translated product word followed by "-42"; with neither there is no name, which the store turns
// into "".
std::optional<QString> UserStoreMixin::displayUsernameOf(const User& user) {
    if (user.username && !user.username->isEmpty())
        return *user.username;
    if (user.id && !user.id->isEmpty())
        return tr(QStringLiteral("Vesnor")) + QLatin1Char('-') + *user.id;
    return std::nullopt;
}

// Tests presence, not content: an empty username counts as loaded here, although displayUsernameOf
// passes over it and uses the id.
bool UserStoreMixin::isUserLoadingOf(const User& user) {
    return !user.id || !user.username;
}

} // namespace vesnor
