#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace vesnor {

// Tolerant readers of JSON values, used by every record decoder: the backend sends numbers as text
// and text as numbers often enough that strict reads would drop good data.
class ParseUtils {
public:
    // An integer as is; otherwise its text form parsed as a decimal integer; unparsable or missing gives 0.
    [[nodiscard]] static qint64 parseInt(const QJsonValue& value);
    // A number as real; a text parsed as a real; anything else through its text form; unparsable gives 0.
    [[nodiscard]] static double parseDouble(const QJsonValue& value);
    // The two rules for a value that is a text.
    [[nodiscard]] static qint64 parseIntText(const QString& text);
    [[nodiscard]] static double parseDoubleText(const QString& text);
    // A text as is; a number in its text form; any other value's text form; missing gives the fallback.
    [[nodiscard]] static QString parseString(const QJsonValue& value, const QString& fallback = {});
    // An http(s) address made usable, or nullopt.
    [[nodiscard]] static std::optional<QString> parseHttpUrl(const QString& text);
    [[nodiscard]] static std::optional<QString> parseHttpUrl(const QJsonValue& value);
    // The same rule decided by a full URL parse alone; parseHttpUrl answers the common addresses
    // without one and must always agree with this.
    [[nodiscard]] static std::optional<QString> parseHttpUrlFully(const QString& text);

    // The text form of any JSON value: texts as they are, numbers without a needless ".0",
    // booleans as true/false, null (and missing) as "null", arrays and objects as compact JSON.
    [[nodiscard]] static QString textForm(const QJsonValue& value);
};

} // namespace vesnor
