#include "models/ad_config.h"

#include "models/json_rules.h"
#include "models/record.h"

namespace vesnor {

using namespace rules;
using record::field;

namespace {

// The ads the player shows at a moment ("play", "stop", "card"): the backend sends a list, or a single
// ad as an object when there is one; anything else is no ad. Elements that are not objects are
// skipped, and so is an ad without a positive countdown: it could never end by itself.
QList<PlayAd> shownAds(const rules::Members& o, const QString& key) {
    const json::Value value = o.value(key);
    QJsonArray elements;
    if (value.isArray())
        elements = value.toArray();
    else if (value.isObject())
        elements.append(value);
    QList<PlayAd> ads;
    ads.reserve(elements.size());
    for (const QJsonValue& element : std::as_const(elements)) {
        if (!element.isObject())
            continue;
        PlayAd ad = PlayAd::fromJson(element.toObject());
        if (ad.countDownTime > 0)
            ads.append(std::move(ad));
    }
    return ads;
}

const auto playAdConfigFields = std::tuple{
    field("vodDetailPopData", "popupAd", &PlayAdConfig::popupAd, list<PlayAd>),
    field("play", "preRollAd", &PlayAdConfig::preRollAd, shownAds),
    field("stop", "resumeAd", &PlayAdConfig::resumeAd, shownAds),
    field("card", "timesAd", &PlayAdConfig::timesAd, shownAds),
};

const auto activityAdConfigFields = std::tuple{
    field("ad_status", "status", &ActivityAdConfig::status, integer),
    field("list", "list", &ActivityAdConfig::list, list<ActivityAd>),
};

} // namespace

VESNOR_RECORD(PlayAdConfig, playAdConfigFields)
VESNOR_RECORD_ORDERED(PlayAdConfig, playAdConfigFields)
VESNOR_RECORD(ActivityAdConfig, activityAdConfigFields)
VESNOR_RECORD_ORDERED(ActivityAdConfig, activityAdConfigFields)

} // namespace vesnor
