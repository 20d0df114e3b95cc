#pragma once

#include "models/ad.h"
#include "models/record_declare.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vesnor {

// The player page's ads ("/Ad/playAdInfo"). "play", "stop" and "card" may be a list or a single
// object (anything else is no ad); their elements that are not objects, and ads without a
// countdown, are dropped. The pop-up list is taken as it comes.
struct PlayAdConfig {
    QList<PlayAd> popupAd;   // "vodDetailPopData"
    QList<PlayAd> preRollAd; // "play"
    QList<PlayAd> resumeAd;  // "stop"
    QList<PlayAd> timesAd;   // "card"

    VESNOR_RECORD_DECLARE(PlayAdConfig)
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

// The start-up pop-ups ("/Ad/activityInfo").
struct ActivityAdConfig {
    qint64 status = 0; // "ad_status"
    QList<ActivityAd> list;

    VESNOR_RECORD_DECLARE(ActivityAdConfig)
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

} // namespace vesnor
