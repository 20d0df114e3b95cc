/*
 * Runs one pass over the activity ads as a chain of coroutines: wait for the configuration, then
 * for an account, then for open dialogs, then show the ads in turn. The helper or the services it
 * points to can go away during a wait, so the steps test a QPointer to the helper and then
 * stopped() before they touch members again. Closing the helper is final: m_closed is not reset.
 */
#include "pages/root/root_ads_helper.h"

#include "pages/root/open_dialogs.h"
#include "services/ad_config_service.h"
#include "utils/ad_alert.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>

namespace vesnor {

Q_LOGGING_CATEGORY(lcRootAds, "vesnor.root.ads")

RootAdsHelper::RootAdsHelper(AdConfigService& ads, AdAlert& alert, UserStore& session, Options options,
                             QObject* parent)
    : QObject(parent)
    , m_ads(&ads)
    , m_alert(&alert)
    , m_session(&session)
    , m_options(options) {}

RootAdsHelper::~RootAdsHelper() = default;

void RootAdsHelper::close() {
    if (m_closed)
        return;
    // Set before the pop-up is closed, so a run that wakes up because of that closing sees
    // stopped() and does not go on to the next ad.
    m_closed = true;
    if (m_alert && m_alert->isOpen() && m_alert->generation() == m_shownGeneration)
        m_alert->close();
}

QCoro::Task<> RootAdsHelper::scheduleShowActivityAdsOnEnter() {
    if (m_scheduled || stopped())
        co_return;
    m_scheduled = true;
    const QPointer<RootAdsHelper> self(this);
    // The mark goes however the run ends (an error included), unless the helper itself has gone.
    struct Unmark {
        QPointer<RootAdsHelper> helper;
        ~Unmark() {
            if (!helper)
                return;
            helper->m_scheduled = false;
            // Counts runs that got past the guard at the top; a call refused there leaves the
            // number alone.
            ++helper->m_finishedRuns;
        }
    } unmark{self};

    QElapsedTimer since;
    since.start();
    const bool loaded = co_await m_ads->waitUntilLoaded(m_options.loadWait);
    if (!self || stopped())
        co_return;
    if (!loaded) {
        qCInfo(lcRootAds) << "no ad configuration in time: no start-up pop-ups in this run";
        co_return;
    }
    // Both waits share one budget. With loadWait at 5000 ms and a configuration that came after
    // 1200 ms, 3800 ms are left for the account. A negative rest becomes 0, which still lets an
    // account that is already there count.
    const auto left = m_options.loadWait - std::chrono::milliseconds(since.elapsed());
    if (!co_await _waitForAccount(std::max(left, std::chrono::milliseconds(0)))) {
        // False can mean a timeout, a closed helper or a destroyed one. Only the timeout goes on
        // to the pop-ups.
        if (!self || stopped())
            co_return;
        qCInfo(lcRootAds) << "no account yet: the start-up pop-ups are not counted in this run";
    }
    if (!self || stopped())
        co_return;
    if (!co_await _waitWhileDialogOpen())
        co_return;
    if (!self || stopped())
        co_return;
    co_await _showAdsDialog();
}

QCoro::Task<bool> RootAdsHelper::_waitForAccount(std::chrono::milliseconds within) {
    const QPointer<RootAdsHelper> self(this);
    const auto hasAccount = [this] { return !m_session->userInfo().id.value_or(QString()).isEmpty(); };
    QElapsedTimer since;
    since.start();
    bool asked = false;
    while (!hasAccount()) {
        // The deadline is looked at between steps only, so a getProfile() under way is awaited to
        // its end. An account it brings is accepted even past the deadline, because the loop
        // condition is tested first.
        if (since.elapsed() >= within.count())
            co_return false;
        // The profile is asked for once per run, as soon as there is a token. After that, or
        // without a token, the loop just polls.
        if (!asked && !m_session->token().isEmpty()) {
            asked = true;
            co_await m_session->getProfile();
        } else {
            co_await QCoro::sleepFor(m_options.dialogPoll);
        }
        if (!self || stopped())
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> RootAdsHelper::_waitWhileDialogOpen() {
    const QPointer<RootAdsHelper> self(this);
    QElapsedTimer since;
    since.start();
    while (isAnyDialogOpen()) {
        if (since.elapsed() >= m_options.dialogWait.count()) {
            qCInfo(lcRootAds) << "a dialog stayed open: no start-up pop-ups in this run";
            co_return false;
        }
        co_await QCoro::sleepFor(m_options.dialogPoll);
        if (!self || stopped())
            co_return false;
    }
    co_return true;
}

QCoro::Task<> RootAdsHelper::_showAdsDialog() {
    const QPointer<RootAdsHelper> self(this);
    // The list as it is now: a reload meanwhile (a new account) does not change this run.
    const QList<ActivityAd> ads = m_ads->activityAds();
    for (const ActivityAd& ad : ads) {
        if (!self || stopped())
            co_return;
        // The cap is tested when the ad's turn comes, not when the list is taken.
        if (!m_ads->shouldShowAd(ad.id, ad.showNum))
            continue;
        // Never two at once: something that opened in between closes first.
        if (isAnyDialogOpen() && !co_await _waitWhileDialogOpen())
            co_return;
        if (!self || stopped())
            co_return;
        // Recorded before the pop-up opens, so the showing stands even if close() ends the run
        // while the ad is up.
        m_ads->recordAdShown(ad.id);
        m_ads->trackAdShow(ad.id, ad.jumpType, AdTypes::activityLocationText());
        // The task is started here and awaited two lines later, so that the generation can be
        // noted while the pop-up is still up. Awaiting it at once would leave close() with an old
        // number.
        auto shown = m_alert->show(ad.activityPic.value_or(QString()), ad.countDownTime);
        m_shownGeneration = m_alert->generation();
        const AdAlert::Action action = co_await std::move(shown);
        if (!self || stopped())
            co_return;
        switch (action) {
        case AdAlert::Action::closed:
            break;
        case AdAlert::Action::pictureTapped:
            m_ads->onClickActivityAd(ad);
            break;
        case AdAlert::Action::adFree:
            Q_EMIT inviteRequested();
            break;
        // A pop-up that could not be shown ends the run and drops the remaining ads; the other
        // outcomes go on to the next one.
        case AdAlert::Action::notShown:
            co_return;
        }
    }
}

} // namespace vesnor
