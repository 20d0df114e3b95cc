#include "models/user_config.h"

#include "models/json_rules.h"
#include "models/record.h"

namespace vesnor {

using record::field;

namespace {

// Both switches are on unless the backend says otherwise, and are written back as "1" or "0".
bool flagOf(const rules::Members& o, const QString& key) {
    return UserConfig::parseBool(o.value(key)).value_or(true);
}

QJsonValue flagText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

const auto configFields = std::tuple{
    field("auto_skip_intro_outro", "autoSkip", &UserConfig::autoSkip, flagOf, flagText),
    field("auto_play_next", "autoPlayNext", &UserConfig::autoPlayNext, flagOf, flagText),
};

} // namespace

VESNOR_RECORD(UserConfig, configFields)
VESNOR_RECORD_HASH(UserConfig, configFields)

std::optional<bool> UserConfig::parseBool(const QJsonValue& value) {
    if (rules::isAbsent(value))
        return std::nullopt;
    if (value.isBool())
        return value.toBool();
    // Qt's JSON numbers do not remember how they were written: 1.0 reads as the integer 1 here.
    if (rules::isJsonInteger(value))
        return value.toInteger() == 1;
    if (value.isString()) {
        const QString text = value.toString();
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    return std::nullopt;
}

UserConfig UserConfig::copyWith(std::optional<bool> newAutoSkip, std::optional<bool> newAutoPlayNext) const {
    return {newAutoSkip.value_or(autoSkip), newAutoPlayNext.value_or(autoPlayNext)};
}

} // namespace vesnor
