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

// Closes each start-up pop-up with its "关闭" button, as a viewer would, until the run of them is
// over, so a test of another screen starts on an uncovered window. False when the run did not end
// within the time given.
[[nodiscard]] inline bool closeStartupPopups(QQuickWindow* window, int timeoutMs = 30000) {
    const RootAdsHelper* helper = RootController::to()->adsHelper();
    if (!helper)
        return true;
    QElapsedTimer since;
    since.start();
    while (helper->finishedRuns() == 0) {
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

// The same for the picture pop-ups of a player page that was just entered: closes each until that
// page's run of them is over.
[[nodiscard]] inline bool closePlayerEntryPopups(QQuickWindow* window, const PlayerEntryAds* entry,
                                                 int timeoutMs = 30000) {
    QElapsedTimer since;
    since.start();
    while (entry && entry->scheduled()) {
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

} // namespace vesnor::test
