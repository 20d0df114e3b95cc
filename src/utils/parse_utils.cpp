#include "utils/parse_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vesnor {

namespace {

// Integral doubles print as integers ("12", not "12.0"); others keep their shortest exact form.
QString numberText(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString ParseUtils::textForm(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // Qt keeps integers exactly when they fit in 64 bits.
        const qint64 asInt = value.toInteger(std::numeric_limits<qint64>::min());
        if (asInt != std::numeric_limits<qint64>::min() && static_cast<double>(asInt) == value.toDouble())
            return QString::number(asInt);
        return numberText(value.toDouble());
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

qint64 ParseUtils::parseInt(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Only a whole number is an integer; 1.5 sent as a number reads like the text "1.5" would.
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return value.toInteger();
        return 0;
    }
    const QString text = value.isUndefined() || value.isNull() ? QString() : textForm(value);
    bool ok = false;
    const qint64 parsed = text.trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

double ParseUtils::parseDouble(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = textForm(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

QString ParseUtils::parseString(const QJsonValue& value, const QString& fallback) {
    if (value.isUndefined() || value.isNull())
        return fallback;
    return textForm(value);
}

std::optional<QString> ParseUtils::parseHttpUrl(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    text.replace(whitespace, QStringLiteral("%20"));
    if (text.startsWith(QLatin1String("//")))
        text.prepend(QStringLiteral("https:"));
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> ParseUtils::parseHttpUrl(const QJsonValue& value) {
    if (!value.isString())
        return value.isUndefined() || value.isNull() ? std::nullopt : parseHttpUrl(textForm(value));
    return parseHttpUrl(value.toString());
}

} // namespace vesnor
