#include "models/user_config.h"

#include "models/json_rules.h"

namespace vesnor {

namespace {

const QString kAutoSkip = QStringLiteral("auto_skip_intro_outro");
const QString kAutoPlayNext = QStringLiteral("auto_play_next");

QString flagText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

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

UserConfig UserConfig::fromJson(const QJsonObject& json) {
    return {parseBool(json.value(kAutoSkip)).value_or(true), parseBool(json.value(kAutoPlayNext)).value_or(true)};
}

QJsonObject UserConfig::toJson() const {
    return {{kAutoSkip, flagText(autoSkip)}, {kAutoPlayNext, flagText(autoPlayNext)}};
}

UserConfig UserConfig::copyWith(std::optional<bool> newAutoSkip, std::optional<bool> newAutoPlayNext) const {
    return {newAutoSkip.value_or(autoSkip), newAutoPlayNext.value_or(autoPlayNext)};
}

QString UserConfig::toString() const {
    return rules::TextForm("UserConfig").field("autoSkip", autoSkip).field("autoPlayNext", autoPlayNext).done();
}

size_t qHash(const UserConfig& config, size_t seed) noexcept {
    return rules::hashFields(seed, config.autoSkip, config.autoPlayNext);
}

} // namespace vesnor
