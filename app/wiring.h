#pragma once

namespace vesnor {

class AdConfigService;
class ApiProvider;
class CollectStore;
class ConfigService;
class CustomVideoConfigService;
class HistoryService;
class InviteStore;
class SensorEventService;
class StorageService;
class UserConfigService;
class UserStore;
class UpdateDownloadAlert;
class UpdateInfoAlert;
class VersionCheckService;

// How the services and stores reach each other. Each connect function takes the objects it joins
// and is all there is to that connection, so a test joins just the ones it has; the two wire
// functions are start-up's own use of them, in start-up order, on the registered instances (a
// missing one stops start-up with the registry's error).

// Requests carry the stored sign-in token: the one there now, then every change as it is written.
void connectStoredToken(ApiProvider& requests, StorageService& storage);
// Requests carry the client's version, and an expired sign-in counts once the app has been entered.
void connectClientFacts(ApiProvider& requests, ConfigService& config);
// An expired sign-in of a phone user signs the session out.
void connectSessionToRequests(ApiProvider& requests, UserStore& session);
// The account data of these services follows the session's token.
void connectAccountParts(UserStore& session, HistoryService& history, UserConfigService& userConfig,
                         CustomVideoConfigService& customSkips);
// The favourites follow the session's token: fetched for each new account, emptied when it goes.
void connectFavourites(UserStore& session, CollectStore& favourites);
// The account's invitation standing follows the session's token.
void connectInvitations(UserStore& session, InviteStore& invites);
// Analytics events name the session's account: its id and whether it is a phone user.
void connectSessionToAnalytics(SensorEventService& analytics, UserStore& session);
// The ad configuration is loaded again for each new token, and show counts are kept for the
// session's account.
void connectAdConfig(UserStore& session, AdConfigService& ads);
// Ads shown and clicked become analytics events.
void connectAdAnalytics(SensorEventService& analytics, AdConfigService& ads);

// A newer release is offered in the update dialog, and an accepted one fetched in the download dialog.
void connectUpdateDialogs(VersionCheckService& versionCheck, UpdateInfoAlert& info, UpdateDownloadAlert& download);

// Right after the configuration service: the request executor (created here, where the first
// request would create it) gets the stored token and the client's version.
void wireRequests();
// After the stores: the session joins the requests, its account parts, the ads and analytics.
void wireSession();

} // namespace vesnor
