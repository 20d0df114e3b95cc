#pragma once

// The reading rules shared by the catalogue records, and the few helpers their toJson/toString use.
// Tolerant rules (text, int, double) never fail; strict ones ("must be") throw DecodeError, which
// aborts the whole decoding of a response: no partially read record escapes.

#include "core/errors.h"
#include "utils/parse_utils.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor::rules {

[[nodiscard]] inline bool isAbsent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

[[noreturn]] inline void typeError(const QString& key, const char* expected) {
    throw DecodeError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// A JSON number without a fraction that fits in 64 bits.
[[nodiscard]] inline bool isJsonInteger(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() == static_cast<double>(v.toInteger());
}

// "text": any value in its text form; the empty text counts as absent.
[[nodiscard]] inline std::optional<QString> textOf(const QJsonValue& v) {
    if (isAbsent(v))
        return std::nullopt;
    QString s = ParseUtils::textForm(v);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}
[[nodiscard]] inline std::optional<QString> text(const QJsonObject& o, const QString& key) {
    return textOf(o.value(key));
}

// "text-or-empty": must be a string; absent gives "".
[[nodiscard]] inline QString textOrEmpty(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return {};
    if (!v.isString())
        typeError(key, "a text");
    return v.toString();
}

// "opt-string": must be a string; the empty text counts as absent.
[[nodiscard]] inline std::optional<QString> optString(const QJsonObject& o, const QString& key) {
    QString s = textOrEmpty(o, key);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

// A string kept as it is, also when empty; absent stays absent.
[[nodiscard]] inline std::optional<QString> optStringKeepEmpty(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        typeError(key, "a text");
    return v.toString();
}

// "req-string": must be a string and present.
[[nodiscard]] inline QString reqString(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (!v.isString())
        typeError(key, "a text");
    return v.toString();
}

// "int": never fails, unparsable gives 0.
[[nodiscard]] inline qint64 integer(const QJsonObject& o, const QString& key) {
    return ParseUtils::parseInt(o.value(key));
}

// "opt-int": absent stays absent, anything present is read by "int".
[[nodiscard]] inline std::optional<qint64> optInteger(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    return ParseUtils::parseInt(v);
}

// "req-int": must be a JSON integer and present.
[[nodiscard]] inline qint64 reqInteger(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (!isJsonInteger(v))
        typeError(key, "an integer");
    return v.toInteger();
}

// A JSON integer when present; absent stays absent.
[[nodiscard]] inline std::optional<qint64> optStrictInteger(const QJsonObject& o, const QString& key) {
    if (isAbsent(o.value(key)))
        return std::nullopt;
    return reqInteger(o, key);
}

// "opt-bool": must be a boolean; absent stays absent.
[[nodiscard]] inline std::optional<bool> optBool(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isBool())
        typeError(key, "a boolean");
    return v.toBool();
}

// "double": never fails, unparsable gives 0.
[[nodiscard]] inline double number(const QJsonObject& o, const QString& key) {
    return ParseUtils::parseDouble(o.value(key));
}

// Must be an array when present (absent gives nullopt).
[[nodiscard]] inline std::optional<QJsonArray> optArray(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isArray())
        typeError(key, "a list");
    return v.toArray();
}

template <class R> [[nodiscard]] R recordOf(const QJsonValue& element, const QString& key) {
    if (!element.isObject())
        typeError(key, "a list of objects");
    return R::fromJson(element.toObject());
}

// "list of R": must be an array of objects; absent gives an empty list.
template <class R> [[nodiscard]] QList<R> list(const QJsonObject& o, const QString& key) {
    QList<R> out;
    const auto array = optArray(o, key);
    if (!array)
        return out;
    out.reserve(array->size());
    for (const QJsonValue& element : *array)
        out.append(recordOf<R>(element, key));
    return out;
}

// Instants are carried as milliseconds; this is the range a date-time can represent everywhere the
// records travel (about 273 790 years either side of the epoch).
constexpr qint64 maxInstantMs = 8'640'000'000'000'000;

[[nodiscard]] inline bool instantInRange(qint64 ms) {
    return ms >= -maxInstantMs && ms <= maxInstantMs;
}

// Division rounding towards negative infinity, so instants before the epoch write their whole unit.
[[nodiscard]] constexpr qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// ---- writing -------------------------------------------------------------------------------------

template <class T> [[nodiscard]] QJsonValue nullable(const std::optional<T>& v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

template <class R> [[nodiscard]] QJsonArray toJsonArray(const QList<R>& items) {
    QJsonArray a;
    for (const R& item : items)
        a.append(item.toJson());
    return a;
}

// ---- text forms (logs only) ----------------------------------------------------------------------

// Anything with toJson is a record and shows its own text form.
template <class R>
requires requires(const R& r) {
    r.toJson();
}
[[nodiscard]] QString show(const R& record) {
    return record.toString();
}
[[nodiscard]] inline QString show(const QString& v) {
    return v;
}
[[nodiscard]] inline QString show(qint64 v) {
    return QString::number(v);
}
[[nodiscard]] inline QString show(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
[[nodiscard]] inline QString show(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
[[nodiscard]] inline QString show(const QDateTime& v) {
    return v.toString(Qt::ISODateWithMs);
}
template <class T> [[nodiscard]] QString show(const QList<T>& items);
template <class T> [[nodiscard]] QString show(const std::optional<T>& v) {
    return v ? show(*v) : QStringLiteral("null");
}
template <class T> QString show(const QList<T>& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const T& item : items)
        parts.append(show(item));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Builds "Name(field: value, ...)" in the order the fields are added.
class TextForm {
public:
    explicit TextForm(const char* name)
        : m_text(QLatin1String(name) + QLatin1Char('(')) {}

    template <class T> TextForm& field(const char* name, const T& value) {
        if (!m_first)
            m_text += QStringLiteral(", ");
        m_first = false;
        m_text += QLatin1String(name) + QStringLiteral(": ") + show(value);
        return *this;
    }

    [[nodiscard]] QString done() const { return m_text + QLatin1Char(')'); }

private:
    QString m_text;
    bool m_first = true;
};

} // namespace vesnor::rules
