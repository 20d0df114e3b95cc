#pragma once

#include "services/ad_config_service.h"
#include "stores/user_store.h"
#include "utils/ad_alert.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace vesnor {

// The start-up pop-ups: once the app has been entered, the account's activity ads one after another
// in the ad pop-up, each only while its show cap allows. The root controller runs it after the app
// entry and closes it with itself.
//
// It waits first for the ad configuration's first load (start-up goes on without it when the ad
// backend is slow: when it has not come within loadWait there are no pop-ups in this run) and, within
// the same time, for the session's account, whose show counts cap the pop-ups: a first start signs
// its guest up while the app is entered, and a guest's sign-up does not bring its profile, so the
// profile is asked for when the session has a token but no account id. Without an account the
// pop-ups still show but cannot be counted. Then it waits while another dialog is open (polled;
// after dialogWait it gives up for this run).
class RootAdsHelper : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::chrono::milliseconds loadWait{5000};
        std::chrono::milliseconds dialogPoll{50};
        std::chrono::milliseconds dialogWait{5000};
    };

    RootAdsHelper(AdConfigService& ads, AdAlert& alert, UserStore& session, Options options,
                  QObject* parent = nullptr);
    ~RootAdsHelper() override;

    // Shows the pop-ups and completes when the last one has closed (or at once while a run is
    // already going on).
    QCoro::Task<> scheduleShowActivityAdsOnEnter();
    [[nodiscard]] bool isScheduled() const { return m_scheduled; }
    // Runs that have ended, whether they showed anything or not.
    [[nodiscard]] int finishedRuns() const { return m_finishedRuns; }

    // No more pop-ups: a run stops at its next step, and the one shown goes away.
    void close();

Q_SIGNALS:
    // "免广告" on a pop-up: the invitation page.
    void inviteRequested();

private:
    QCoro::Task<> _showAdsDialog();
    // True once no dialog is open; false when it took too long or the helper closed meanwhile.
    QCoro::Task<bool> _waitWhileDialogOpen();
    // True once the session has an account; false when none came before the deadline.
    QCoro::Task<bool> _waitForAccount(std::chrono::milliseconds within);
    [[nodiscard]] bool stopped() const { return m_closed || !m_ads || !m_alert || !m_session; }

    QPointer<AdConfigService> m_ads;
    QPointer<AdAlert> m_alert;
    QPointer<UserStore> m_session;
    Options m_options;
    bool m_scheduled = false;
    int m_finishedRuns = 0;
    bool m_closed = false;
    // The pop-up generation this helper opened, so close() takes away only its own.
    int m_shownGeneration = -1;
};

} // namespace vesnor
