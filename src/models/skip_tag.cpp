#include "models/skip_tag.h"

#include "models/json_rules.h"

namespace vesnor {

SkipTag SkipTag::fromJson(const QJsonObject& o) {
    SkipTag r;
    r.opening = rules::seconds(o, QStringLiteral("opening"));
    r.ending = rules::seconds(o, QStringLiteral("ending"));
    return r;
}

SkipTag SkipTag::copyWith(const Changes& changes) const {
    return {changes.opening.value_or(opening), changes.ending.value_or(ending)};
}

rules::OrderedObject SkipTag::toOrdered() const {
    return rules::OrderedObject().add("opening", opening).add("ending", ending);
}

QJsonObject SkipTag::toJson() const {
    return toOrdered().toObject();
}

QByteArray SkipTag::toJsonText() const {
    return toOrdered().toText();
}

QString SkipTag::toString() const {
    return rules::TextForm("SkipTag").field("opening", opening).field("ending", ending).done();
}

size_t qHash(const SkipTag& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.opening, r.ending);
}

} // namespace vesnor
