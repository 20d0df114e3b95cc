#pragma once

namespace vesnor {

// Whether a dialog stands over the root frame now: the sign-in dialog, an alert, the invitation
// share dialog, the language dialog or an ad pop-up. Pop-ups that come by themselves (the ads on
// entering the app or a player page) wait until none is open, so they never cover what the viewer
// is doing. Dialogs that are not registered count as closed.
[[nodiscard]] bool isAnyDialogOpen();

} // namespace vesnor
