#include "utils/parse_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <iterator>
#include <string>
#include <limits>

namespace vesnor {

namespace {

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The addresses the catalogue is made of, recognised without building a QUrl (which costs more than
// reading the rest of a card): "http://" or "https://", a host of dot-separated labels of letters,
// digits and inner hyphens, an optional port, then only characters an address holds as they are and
// well-formed escapes, at most one "#". Whatever this does not recognise goes through QUrl, so it only
// answers early for addresses QUrl accepts unchanged.
bool isPlainWebAddress(QStringView text) {
    qsizetype i = 0;
    if (text.startsWith(QLatin1String("https://")))
        i = 8;
    else if (text.startsWith(QLatin1String("http://")))
        i = 7;
    else
        return false;
    const qsizetype n = text.size();
    // Host: labels of 1 to 63 characters, neither starting nor ending with a hyphen.
    qsizetype labelStart = i;
    for (;; ++i) {
        const char16_t c = i < n ? text[i].unicode() : u'/';
        if (c == u'.' || c == u'/' || c == u'?' || c == u'#' || c == u':') {
            const qsizetype length = i - labelStart;
            if (length < 1 || length > 63 || text[labelStart] == u'-' || text[i - 1] == u'-')
                return false;
            if (c != u'.')
                break;
            labelStart = i + 1;
        } else if (!isAsciiLetterOrDigit(c) && c != u'-') {
            return false;
        }
    }
    if (i < n && text[i] == u':') {
        qsizetype digits = 0;
        int port = 0;
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
            if (digits < 5) // more digits are refused below; counting them must not overflow
                port = port * 10 + (text[i].unicode() - u'0');
        }
        if (digits < 1 || digits > 5 || port > 65535 || (i < n && text[i] != u'/' && text[i] != u'?' && text[i] != u'#'))
            return false;
    }
    static constexpr char16_t kAllowed[] = u"-._~!$&'()*+,;=:@/?";
    bool inFragment = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isAsciiLetterOrDigit(c) || std::char_traits<char16_t>::find(kAllowed, std::size(kAllowed) - 1, c))
            continue;
        if (c == u'%' && i + 2 < n && isHexDigit(text[i + 1].unicode()) && isHexDigit(text[i + 2].unicode())) {
            i += 2;
            continue;
        }
        if (c == u'#' && !inFragment) {
            inFragment = true;
            continue;
        }
        return false;
    }
    return true;
}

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
        if (d != std::trunc(d))
            return 0;
        // Qt keeps every 64-bit integer exactly, up to the largest, as the text of one reads; a whole
        // number beyond that range is none.
        constexpr qint64 outside = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(outside);
        return exact != outside || d == static_cast<double>(outside) ? exact : 0;
    }
    return parseIntText(value.isUndefined() || value.isNull() ? QString() : textForm(value));
}

qint64 ParseUtils::parseIntText(const QString& text) {
    bool ok = false;
    const qint64 parsed = text.trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

double ParseUtils::parseDouble(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    return parseDoubleText(textForm(value));
}

double ParseUtils::parseDoubleText(const QString& text) {
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

QString ParseUtils::parseString(const QJsonValue& value, const QString& fallback) {
    if (value.isUndefined() || value.isNull())
        return fallback;
    return textForm(value);
}

std::optional<QString> ParseUtils::parseHttpUrl(const QString& input) {
    if (isPlainWebAddress(input))
        return input;
    return parseHttpUrlFully(input);
}

std::optional<QString> ParseUtils::parseHttpUrlFully(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // An address of another kind ("ftp://...", "file:///...") is refused: with "https://" put in front,
    // its scheme would only read as a host name with an empty port.
    static const QRegularExpression namedScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    if (const auto match = namedScheme.match(text); match.hasMatch()) {
        const QString scheme = match.captured(1);
        if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
            scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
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
