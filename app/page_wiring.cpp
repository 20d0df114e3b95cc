/*
 * Registers the controllers behind the root frame and joins them through signals, callbacks and
 * shared objects. registerRootFrame() is the entry: it puts the controllers into the registry,
 * keeps the pointers it needs, and then calls the connect functions, which take references and so
 * need both ends to exist. Signal connections use the receiver as their context and end with it,
 * while stored callbacks hold a QPointer to a target that may go first. connectMediaControls() is
 * called separately by Shell::run(), which has the window it needs.
 */
#include "page_wiring.h"

#include "api/api_provider.h"
#include "api/auth_interceptor.h"
#include "core/app_paths.h"
#include "core/registry.h"
#include "pages/about/about_controller.h"
#include "pages/account/account_controller.h"
#include "pages/auth/auth_page.h"
#include "pages/category/category_controller.h"
#include "pages/collection/collection_controller.h"
#include "pages/discover/discover_controller.h"
#include "pages/feedback/feedback_page.h"
#include "pages/game_guide/game_guide_controller.h"
#include "pages/history/history_controller.h"
#include "pages/invite/invite_controller.h"
#include "pages/invite/invite_qr_alert.h"
#include "pages/language/language_controller.h"
#include "pages/message/message_controller.h"
#include "pages/movie_seek/movie_seek_controller.h"
#include "pages/one_game/one_game_controller.h"
#include "pages/rank/rank_controller.h"
#include "pages/root/open_dialogs.h"
#include "pages/root/root_ads_helper.h"
#include "pages/root/root_controller.h"
#include "pages/search_result/search_result_controller.h"
#include "pages/setting/setting_controller.h"
#include "pages/short_player/short_player_controller.h"
#include "pages/short_vod_overview/short_vod_overview_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "pages/tool_bar/tool_bar_controller.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/clipboard.h"
#include "platform/media_controls.h"
#include "platform/single_instance.h"
#include "player/media_session.h"
#include "platform/open_file_dialog.h"
#include "platform/save_file_dialog.h"
#include "platform/url_opener.h"
#include "player/play_request.h"
#include "player/player_services.h"
#include "services/ad_config_service.h"
#include "services/config_service.h"
#include "services/cross_platform_updater.h"
#include "services/one_game_web_code_picker.h"
#include "services/update_dialogs.h"
#include "services/user_config_service.h"
#include "services/version_check_service.h"
#include "stores/download_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"
#include "stores/catalogue_cache.h"
#include "stores/invite_store.h"
#include "stores/user_store.h"
#include "utils/ad_alert.h"
#include "utils/loading.h"
#include "wiring.h"

#include <QDir>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace vesnor {

namespace {

// The frame's side of an expired sign-in. The frame lives as long as the process; once closed at
// shutdown it simply has nothing to show.
class ScreenSide final : public AuthInterceptor::Screen {
public:
    // Takes references, so both controllers must exist now, but keeps them as QPointers. The
    // request side shares ownership of this object and may hold it after the controllers are
    // destroyed; the pointers then read null and the calls do nothing.
    ScreenSide(RootController& root, SideBarController& sideBar)
        : m_root(&root)
        , m_sideBar(&sideBar) {}

    void dismissLoading() override { Loading::dismiss(); }
    void clearAccountHistory() override {
        if (m_root)
            m_root->clearAccountHistory();
    }
    // A side bar that is gone answers false, the same as one that could not select a channel, so a
    // caller can fall back to selectCategory() in both cases.
    bool selectFirstChannel() override { return m_sideBar && m_sideBar->selectFirstChannel(); }
    void selectCategory() override {
        if (m_root)
            m_root->selectCategory();
    }

private:
    QPointer<RootController> m_root;
    QPointer<SideBarController> m_sideBar;
};

// A task that finishes at once without a code. connectWebCodePicker() needs it because both arms
// of its conditional must have the same task type.
QCoro::Task<std::optional<WebCode>> noWebCode() { co_return std::nullopt; }

} // namespace

void connectScreenToRequests(ApiProvider& requests, RootController& root, SideBarController& sideBar) {
    requests.auth().setScreen(std::make_shared<ScreenSide>(root, sideBar));
}

// Qt runs direct connections in the order they were made, so the root frame learns the browsed
// channel before the channel page is told to show it. A connection does not replay an earlier
// selection, so this has to be in place before the first one.
void connectChannelSelection(SideBarController& sideBar, RootController& root, CategoryController& channelPage) {
    QObject::connect(&sideBar, &SideBarController::selectedChannelChanged, &root, &RootController::setBrowsingChannel);
    QObject::connect(&sideBar, &SideBarController::selectedChannelChanged, &channelPage,
                     &CategoryController::showChannel);
}

// Both controllers share one cache object, so what either of them changes in it is seen by the
// other. It is loaded before it is handed over, so neither receives it unread.
void connectLastRun(SideBarController& sideBar, CategoryController& channelPage, const QString& cacheFile) {
    auto cache = std::make_shared<CatalogueCache>(cacheFile);
    cache->load();
    sideBar.setCatalogueCache(cache);
    channelPage.setCatalogueCache(cache);
}

void connectInviteOffer(InviteStore& invites, ToolBarController& toolBar) {
    // The signal reports only later changes, so the present state is copied once by hand. Without
    // this line an offer that is already on would stay unseen until the next change.
    toolBar.setInviteOffered(invites.inviteAdFreeEnabled());
    QObject::connect(&invites, &InviteStore::inviteInfoChanged, &toolBar,
                     [&invites, &toolBar] { toolBar.setInviteOffered(invites.inviteAdFreeEnabled()); });
}

void connectAdTargets(AdConfigService& ads, RootController& root) {
    QObject::connect(&ads, &AdConfigService::videoPlayerRequested, &root,
                     [&root](const QString& id, const QString& name, const QString& entrance) {
                         // Only these three fields come from the ad; the others keep the defaults
                         // of PlayRequest.
                         PlayRequest request;
                         request.vodId = id;
                         request.name = name;
                         request.entrance = entrance;
                         root.selectVideoPlayer(request);
                     });
    QObject::connect(&ads, &AdConfigService::historyRequested, &root, [&root] {
        // The watch history is a tab of the account page, so the request opens that page and names
        // the tab in its arguments.
        root.selectAccount(QVariantMap{{QStringLiteral("tab"), QStringLiteral("history")}});
    });
    QObject::connect(&ads, &AdConfigService::inviteRequested, &root, [&root] { root.selectInvite(); });
    QObject::connect(&ads, &AdConfigService::aboutRequested, &root, [&root] { root.selectAbout(); });
}

void connectSignInRequests(ToolBarController& toolBar, AuthPage& dialog) {
    QObject::connect(&toolBar, &ToolBarController::signInRequested, &dialog, &AuthPage::show);
}

void connectActivityAds(RootController& root, AdConfigService& ads, AdAlert& alert, UserStore& session) {
    // The helper is connected while it is still owned here and then moved into the root frame.
    // Moving the unique_ptr does not move the object, so the connection stays valid.
    auto helper = std::make_unique<RootAdsHelper>(ads, alert, session, RootAdsHelper::Options{});
    QObject::connect(helper.get(), &RootAdsHelper::inviteRequested, &root, [&root] { root.selectInvite(); });
    root.setAdsHelper(std::move(helper));
}

// The connection has to come before the session is made: std::move empties controls, and
// controls.get() would be null afterwards. The player is the context, so a raise request is no
// longer handled once the player is destroyed.
void connectMediaControls(PlayerCoreController& player, std::unique_ptr<MediaControls> controls, QWindow* window) {
    QObject::connect(controls.get(), &MediaControls::raiseRequested, &player,
                     [window = QPointer<QWindow>(window)] { SingleInstance::bringToFront(window); });
    // The session takes over the controls; no pointer to it is kept here.
    new MediaSession(player.core(), std::move(controls), &player);
}

// The side bar keeps this callback and may call it after the picker is destroyed. The QPointer is
// null by then, and the answer is a finished task with no code instead of a call through a
// dangling pointer.
void connectWebCodePicker(SideBarController& sideBar, OneGameWebCodePicker& picker) {
    sideBar.setWebCodePicker([picker = QPointer<OneGameWebCodePicker>(&picker)](QList<WebCode> webCodes) {
        return picker ? picker->pickOne(std::move(webCodes)) : noWebCode();
    });
}

// Must run after Global::init(): the constructors below take services and stores by dereferencing
// what to() returns, with no null check. The raw pointers kept from Registry::put() do not own
// anything; the unique_ptr has gone to the registry, which Shell::shutdown() clears after the QML
// engine.
void registerRootFrame() {
    auto* root = Registry::put(std::make_unique<RootController>(nullptr)); // "/root"
    auto* toolBar = Registry::put(std::make_unique<ToolBarController>(nullptr));
    auto* sideBar = Registry::put(std::make_unique<SideBarController>(nullptr));
    // The content pages in the frame's order: discover, the channel page, the video player, ...,
    // the account page (with the watch history, its first tab), ...
    Registry::put(std::make_unique<DiscoverController>(nullptr));
    auto* channelPage = Registry::put(std::make_unique<CategoryController>(nullptr));
    // The player services are collected from the registry at this moment, so whatever they draw on
    // has to be registered already. The short player below makes its own collection.
    Registry::put(std::make_unique<VideoPlayerController>(PlayerServices::fromRegistry()));
    // The short-drama player and overview; the feed's engines are made when the overview first opens.
    Registry::put(std::make_unique<ShortPlayerController>(PlayerServices::fromRegistry()));
    Registry::put(std::make_unique<ShortVodOverviewController>(nullptr));
    Registry::put(std::make_unique<HistoryController>(nullptr));
    Registry::put(std::make_unique<CollectionController>(*CollectStore::to())); // the account page's favourites
    Registry::put(std::make_unique<MovieSeekController>(nullptr));              // its movie requests
    Registry::put(std::make_unique<MessageController>(nullptr));                // its messages
    Registry::put(std::make_unique<InviteController>(nullptr));
    Registry::put(std::make_unique<AccountController>(nullptr));
    // The account page's settings tab.
    Registry::put(std::make_unique<SettingController>(*UserConfigStore::to(), *UserConfigService::to(),
                                                      *DownloadStore::to()));
    Registry::put(std::make_unique<RankController>(nullptr));
    Registry::put(std::make_unique<SearchResultController>(nullptr));
    Registry::put(std::make_unique<AboutController>(*ConfigService::to(), *UserStore::to(), *VersionCheckService::to()));
    // The game channels: the single web game page, the game guide page, and the picker that chooses
    // a single-game channel's quickest address before its page opens.
    Registry::put(std::make_unique<OneGameController>(makeSystemUrlOpener(), nullptr));
    Registry::put(std::make_unique<GameGuideController>(makeSystemUrlOpener(), nullptr));
    // The picker is put and connected in one step, as nothing further down needs a pointer to it.
    connectWebCodePicker(*sideBar, *Registry::put(std::make_unique<OneGameWebCodePicker>(nullptr)));
    // The dialogs above the frame.
    Registry::put(std::make_unique<LanguageController>(nullptr));
    Registry::put(std::make_unique<InviteQrAlert>(
        InviteQrAlert::Platform{makeSystemClipboard(), std::make_shared<DesktopSaveFileDialog>()}));
    auto* adAlert = Registry::put(std::make_unique<AdAlert>(nullptr));
    Registry::put(std::make_unique<FeedbackPage>(std::make_shared<DesktopOpenFileDialog>()));
    auto* updateInfo = Registry::put(std::make_unique<UpdateInfoAlert>(nullptr));
    // Works on the one updater that Global registered, so the dialog and other users of the
    // registry share its state.
    auto* updateDownload = Registry::put(std::make_unique<UpdateDownloadAlert>(*CrossPlatformUpdater::to()));

    // From here on the controllers are joined. The channel selection comes before the cache, so if
    // a controller selects a channel while it takes the cached list, the root frame and the
    // channel page already hear of it.
    connectChannelSelection(*sideBar, *root, *channelPage);
    connectLastRun(*sideBar, *channelPage,
                   QDir(AppPaths::cacheDir()).absoluteFilePath(QStringLiteral("catalogue.json")));
    connectInviteOffer(*InviteStore::to(), *toolBar);
    // The sign-in dialog is reached through its own instance() and is not among the objects put
    // above.
    connectSignInRequests(*toolBar, *AuthPage::instance());
    connectAdTargets(*AdConfigService::to(), *root);
    // ApiProvider is not put by this function; it has to be in the registry beforehand, since the
    // result of find() is dereferenced at once.
    connectScreenToRequests(*Registry::find<ApiProvider>(), *root, *sideBar);
    connectActivityAds(*root, *AdConfigService::to(), *adAlert, *UserStore::to());
    connectUpdateDialogs(*VersionCheckService::to(), *updateInfo, *updateDownload);
    // Passes the function itself and not its result, so the version check can ask about open
    // dialogs at the moment it matters.
    VersionCheckService::to()->setOtherDialogOpen(isAnyDialogOpen);
}

} // namespace vesnor
