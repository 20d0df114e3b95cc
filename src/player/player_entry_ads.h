#pragma once

#include "models/ad.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace vesnor {

class AdAlert;
class AdConfigService;

// The picture pop-ups of a player page, shown once each time the page is entered from another page
// or the account changes: one after another in the configuration's order, each only while the page
// is still the one on screen, and only once no other dialog is open. A dialog that stays open longer
// than the wait gives this entry's pop-ups up.
class PlayerEntryAds : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::chrono::milliseconds dialogPoll{50};
        std::chrono::milliseconds dialogWait{5000};
    };
    struct Hooks {
        std::function<bool()> pageShown;                 // the root frame shows this player page
        std::function<bool()> dialogOpen;                // another dialog stands over the frame
        std::function<void(const PlayAd&)> clicked;      // the picture was tapped
    };

    // Without a dialog the registered AdAlert is used, found when first needed.
    PlayerEntryAds(AdConfigService* ads, AdAlert* alert, Hooks hooks, Options options, QObject* parent = nullptr);
    ~PlayerEntryAds() override;

    // Shows this entry's pop-ups; a call while one runs does nothing.
    QCoro::Task<> scheduleShowPlayAdsOnEnter();
    // The page's controller is closing: a run stops at its next step and its pop-up closes.
    void close();
    [[nodiscard]] bool scheduled() const { return m_scheduled; }

private:
    QCoro::Task<bool> _waitWhileDialogOpen();
    QCoro::Task<> _showAdsDialog();
    [[nodiscard]] bool stopped() const { return m_closed || !m_ads || !m_alert; }

    QPointer<AdConfigService> m_ads;
    QPointer<AdAlert> m_alert;
    Hooks m_hooks;
    Options m_options;
    bool m_scheduled = false;
    bool m_closed = false;
    int m_shownGeneration = -1;
};

} // namespace vesnor
