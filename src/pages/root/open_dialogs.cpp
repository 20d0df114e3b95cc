/*
 * Asks the registered owner of each known dialog whether it is open and stops at the first yes.
 * Nothing is cached, so a caller that waits for the dialogs to close has to poll.
 */
#include "pages/root/open_dialogs.h"

#include "core/registry.h"
#include "pages/auth/auth_page.h"
#include "pages/feedback/feedback_page.h"
#include "pages/invite/invite_qr_alert.h"
#include "pages/language/language_controller.h"
#include "services/update_dialogs.h"
#include "utils/ad_alert.h"
#include "utils/alert_utils.h"

namespace vesnor {

// A dialog missing from this list does not hold back the start-up pop-ups, which would then open
// over it.
bool isAnyDialogOpen() {
    if (const auto* signIn = Registry::tryFind<AuthPage>(); signIn && signIn->isOpen())
        return true;
    if (const auto* alerts = Registry::tryFind<AlertCenter>(); alerts && alerts->openCount() > 0)
        return true;
    if (const auto* share = Registry::tryFind<InviteQrAlert>(); share && share->isOpen())
        return true;
    if (const auto* language = Registry::tryFind<LanguageController>(); language && language->isOpen())
        return true;
    if (const auto* ad = Registry::tryFind<AdAlert>(); ad && ad->isOpen())
        return true;
    // The feedback page and the two update dialogs below also hold pop-ups back, beyond those the
    // header names.
    if (const auto* feedback = Registry::tryFind<FeedbackPage>(); feedback && feedback->isOpen())
        return true;
    if (const auto* update = Registry::tryFind<UpdateInfoAlert>(); update && update->isOpen())
        return true;
    if (const auto* download = Registry::tryFind<UpdateDownloadAlert>(); download && download->isOpen())
        return true;
    return false;
}

} // namespace vesnor
