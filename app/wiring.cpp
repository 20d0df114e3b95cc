/*
 * Passes data between the request executor, the stored settings, the session and the services that
 * depend on the account. Several connect functions share one pattern: hand over the value in force
 * now, then connect a signal so that later changes follow. Account data takes another route, with
 * each service registered on the session through followAccount. wireRequests has to run first,
 * since it creates the executor that wireSession looks up and attaches the session to. The lambdas
 * hold references, and their connections end when the sender or the receiver is destroyed.
 */
#include "wiring.h"

#include "api/api_provider.h"
#include "api/auth_interceptor.h"
#include "services/ad_config_service.h"
#include "services/config_service.h"
#include "services/custom_video_config_service.h"
#include "services/history_service.h"
#include "services/sensor_event_service.h"
#include "services/update_dialogs.h"
#include "services/version_check_service.h"
#include "storage/storage_service.h"
#include "stores/collect_store.h"
#include "services/user_config_service.h"
#include "stores/invite_store.h"
#include "stores/user_store.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace vesnor {

namespace {

// The session's side of an expired sign-in. A session that has closed is no phone user any more.
class SessionSide final : public AuthInterceptor::Session {
public:
    explicit SessionSide(UserStore& session)
        : m_session(&session) {}

    [[nodiscard]] bool isPhoneUser() const override { return m_session && m_session->isUser(); }

    // With the store gone this completes without signing anything out.
    QCoro::Task<> logout() override {
        if (m_session)
            co_await m_session->logout();
    }

private:
    // Turns null when the store is destroyed. The request side shares ownership of this object, so
    // it can still be asked about a session that no longer exists.
    QPointer<UserStore> m_session;
};

} // namespace

void connectStoredToken(ApiProvider& requests, StorageService& storage) {
    // tokenChanged reports later changes only, so the token already stored is read once here;
    // without this, requests would miss it until the next change.
    requests.auth().setToken(storage.getString(StorageKeys::token));
    QObject::connect(&storage, &StorageService::tokenChanged, &requests,
                     [&requests](const QString& token) { requests.auth().setToken(token); });
}

void connectClientFacts(ApiProvider& requests, ConfigService& config) {
    requests.auth().setVersion(config.version());
    // The version above is handed over once, while this state can still change: the signal covers
    // an app entered later, the direct read one entered before this call. The signal only ever
    // sets it to true.
    requests.auth().setEnteredApp(config.hasEnteredApp());
    QObject::connect(&config, &ConfigService::appEntered, &requests,
                     [&requests] { requests.auth().setEnteredApp(true); });
}

void connectSessionToRequests(ApiProvider& requests, UserStore& session) {
    requests.auth().setSession(std::make_shared<SessionSide>(session));
}

void connectAccountParts(UserStore& session, HistoryService& history, UserConfigService& userConfig,
                         CustomVideoConfigService& customSkips) {
    session.followAccount(UserStore::AccountPart::history, history);
    session.followAccount(UserStore::AccountPart::userConfig, userConfig);
    session.followAccount(UserStore::AccountPart::customVideoConfig, customSkips);
}

void connectFavourites(UserStore& session, CollectStore& favourites) {
    session.followAccount(UserStore::AccountPart::collect, favourites);
}

void connectInvitations(UserStore& session, InviteStore& invites) {
    session.followAccount(UserStore::AccountPart::invite, invites);
}

void connectSessionToAnalytics(SensorEventService& analytics, UserStore& session) {
    // Reads the id and the phone-user state together on each call, so both describe the session at
    // the same moment. A session without an id is handed over as an empty string.
    const auto handOver = [&analytics, &session] {
        analytics.setAccount(session.userInfo().id.value_or(QString()), session.isUser());
    };
    handOver();
    QObject::connect(&session, &UserStore::userInfoChanged, &analytics, handOver);
}

void connectAdConfig(UserStore& session, AdConfigService& ads) {
    // Two routes feed the ads: followAccount for the session's token, and the account id below,
    // renewed on each userInfoChanged.
    session.followAccount(UserStore::AccountPart::adConfig, ads);
    const auto handOver = [&ads, &session] { ads.setAccountId(session.userInfo().id.value_or(QString())); };
    handOver();
    QObject::connect(&session, &UserStore::userInfoChanged, &ads, handOver);
}

void connectAdAnalytics(SensorEventService& analytics, AdConfigService& ads) {
    QObject::connect(&ads, &AdConfigService::adShown, &analytics, &SensorEventService::trackAdShow);
    QObject::connect(&ads, &AdConfigService::adClicked, &analytics, &SensorEventService::trackAdClick);
}

void connectUpdateDialogs(VersionCheckService& versionCheck, UpdateInfoAlert& info, UpdateDownloadAlert& download) {
    versionCheck.setDialogs(info, download);
}

void wireRequests() {
    ApiProvider& requests = *ApiProvider::instance();
    connectStoredToken(requests, *StorageService::to());
    connectClientFacts(requests, *ConfigService::to());
}

void wireSession() {
    ApiProvider& requests = *Registry::find<ApiProvider>(); // wireRequests made it
    UserStore& session = *UserStore::to();
    connectSessionToRequests(requests, session);
    connectAccountParts(session, *HistoryService::to(), *UserConfigService::to(),
                        *CustomVideoConfigService::to());
    connectFavourites(session, *CollectStore::to());
    connectInvitations(session, *InviteStore::to());
    connectSessionToAnalytics(*SensorEventService::to(), session);
    connectAdConfig(session, *AdConfigService::to());
    connectAdAnalytics(*SensorEventService::to(), *AdConfigService::to());
}

} // namespace vesnor
