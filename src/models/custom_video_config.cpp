#include "models/custom_video_config.h"

#include "models/json_rules.h"

namespace vesnor {

CustomVideoConfig CustomVideoConfig::fromJson(const QJsonObject& o) {
    CustomVideoConfig r;
    r.vodId = rules::reqString(o, QStringLiteral("vod_id"));
    r.skipTag = rules::reqRecord<SkipTag>(o, QStringLiteral("skip_tag"));
    return r;
}

CustomVideoConfig CustomVideoConfig::copyWith(const Changes& changes) const {
    return {vodId, changes.skipTag.value_or(skipTag)};
}

rules::OrderedObject CustomVideoConfig::toOrdered() const {
    return rules::OrderedObject().add("vod_id", QJsonValue(vodId)).add("skip_tag", skipTag.toOrdered());
}

QJsonObject CustomVideoConfig::toJson() const {
    return toOrdered().toObject();
}

QByteArray CustomVideoConfig::toJsonText() const {
    return toOrdered().toText();
}

QString CustomVideoConfig::toString() const {
    return rules::TextForm("CustomVideoConfig").field("vodId", vodId).field("skipTag", skipTag).done();
}

QList<CustomVideoConfig> CustomVideoConfig::listFromJsonText(const QByteArray& text) {
    return rules::listFromJsonText<CustomVideoConfig>(text);
}

QByteArray CustomVideoConfig::listToJsonText(const QList<CustomVideoConfig>& list) {
    return rules::listToJsonText(list);
}

size_t qHash(const CustomVideoConfig& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.vodId, r.skipTag);
}

} // namespace vesnor
