#pragma once

// The start-up ad pop-ups in a UI test of the whole client (UI tests only: the including test links the
// pages and Qt Quick).

#include "player/player_entry_ads.h"
#include "pages/root/root_ads_helper.h"
#include "pages/root/root_controller.h"
#include "quick_scene.h"
#include "utils/ad_alert.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>

namespace vesnor::test {

// Closes each ad pop-up with its "关闭" button, as a viewer would, while `running` says their run is
// not over. False when it did not end within the time given.
template <class Running>
[[nodiscard]] bool closePopupsWhile(QQuickWindow* window, Running running, int timeoutMs) {
    QElapsedTimer since;
    since.start();
    while (running()) {
        if (since.elapsed() > timeoutMs)
            return false;
        QQuickItem* layer = findItem(window->contentItem(), QStringLiteral("adAlertLayer"));
        QQuickItem* close = layer ? findItem(layer, QStringLiteral("adCloseButton")) : nullptr;
        if (AdAlert::instance()->isOpen() && close && close->isVisible()) {
            const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        }
        QTest::qWait(50);
    }
    return true;
}

// The start-up pop-ups, so a test of another screen starts on an uncovered window.
[[nodiscard]] inline bool closeStartupPopups(QQuickWindow* window, int timeoutMs = 30000) {
    const RootAdsHelper* helper = RootController::to()->adsHelper();
    if (!helper)
        return true;
    return closePopupsWhile(window, [helper] { return helper->finishedRuns() == 0; }, timeoutMs);
}

// The picture pop-ups of a player page that was just entered, until that page's run of them is over.
[[nodiscard]] inline bool closePlayerEntryPopups(QQuickWindow* window, const PlayerEntryAds* entry,
                                                 int timeoutMs = 30000) {
    return closePopupsWhile(window, [entry] { return entry && entry->scheduled(); }, timeoutMs);
}

} // namespace vesnor::test
