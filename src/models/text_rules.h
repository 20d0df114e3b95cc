#pragma once

// Reading rules of the feedback and message records, whose servers are loose about types: an id may
// come as a number where a text is documented, a time as a text where a number is.

#include "models/json_rules.h"

namespace vesnor::rules {

// A text as it is (also when empty); any other present value in its text form; absent or null
// stays absent. Written back as a text, which reads as itself.
[[nodiscard]] inline std::optional<QString> looseText(const Members& o, const QString& key) {
    const json::Value v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return v.isString() ? v.toString() : textForm(v);
}

// A whole number given as a JSON integer or as a text holding one; anything else (a fraction, a
// word, an object) is absent rather than a refusal, so one odd member never loses a page of them.
[[nodiscard]] inline std::optional<qint64> wholeNumber(const Members& o, const QString& key) {
    const json::Value v = o.value(key);
    if (isJsonInteger(v))
        return v.toInteger();
    if (!v.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace vesnor::rules
