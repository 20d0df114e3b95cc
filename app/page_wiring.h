#pragma once

class QString;
#include <memory>

class QWindow;

namespace vesnor {

class MediaControls;
class OneGameWebCodePicker;
class PlayerCoreController;

class AdAlert;
class AdConfigService;
class ApiProvider;
class AuthPage;
class CategoryController;
class InviteStore;
class ToolBarController;
class UserStore;
class RootController;
class SideBarController;
class ToolBarController;

// An expired sign-in of a phone user takes the viewer to the side bar's first channel (the channel
// page when the side bar has none), with the account page's visits gone from the history.
void connectScreenToRequests(ApiProvider& requests, RootController& root, SideBarController& sideBar);

// The side bar's selected channel is the one the channel page shows and the one the root frame
// hands the player pages as the channel being browsed.
void connectChannelSelection(SideBarController& sideBar, RootController& root, CategoryController& channelPage);

// The side bar's channels and the channel page shown last are kept in cacheFile; what the last run
// kept there is drawn at once (read before the first frame) and replaced by the live answers.
void connectLastRun(SideBarController& sideBar, CategoryController& channelPage, const QString& cacheFile);

// The tool bar's and the profile header's invite buttons show while the account's invite offer is on.
void connectInviteOffer(InviteStore& invites, ToolBarController& toolBar);
// What a click on an ad opens inside the client: the video player, the account page's watch
// history, the invite page or the About page.
void connectAdTargets(AdConfigService& ads, RootController& root);
// What the tool bar asks of a guest that needs a bound phone opens the sign-in dialog.
void connectSignInRequests(ToolBarController& toolBar, AuthPage& dialog);

// The start-up pop-ups: the root frame runs them after the app entry, with the account's activity
// ads in the ad pop-up; "免广告" on one opens the invitation page.
void connectActivityAds(RootController& root, AdConfigService& ads, AdAlert& alert, UserStore& session);

// The desktop's media controls (media keys, the shell's media widget) drive the long-video player;
// the desktop asking for the client brings its window forward.
void connectMediaControls(PlayerCoreController& player, std::unique_ptr<MediaControls> controls, QWindow* window);

// A single-game channel of the side bar opens the address the picker finds quickest.
void connectWebCodePicker(SideBarController& sideBar, OneGameWebCodePicker& picker);

// The root frame's page controllers, registered in the order its build constructs its pages (the
// frame, the tool bar, the side bar, the content pages, the dialogs), then connected. Runs once the
// services and stores are registered, before the frame is built: QML only finds them.
void registerRootFrame();

} // namespace vesnor
