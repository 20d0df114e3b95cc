#pragma once

// Compact JSON text written straight into one buffer, byte for byte what
// QJsonDocument::toJson(QJsonDocument::Compact) writes for the same value: the same escapes (\" \\ \b
// \f \n \r \t, other control characters as \u00xx, a lone surrogate as \udxxx, everything else as
// UTF-8, "/" and U+2028 left alone), integers in full, other numbers in Qt's shortest form, a number
// that is not finite as null. Stored records are written through it, so their bytes stay those of
// the document writer while no document is made per value.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace vesnor::json {

void appendString(QByteArray& out, QStringView text);
void appendString(QByteArray& out, QLatin1StringView text);
void appendInteger(QByteArray& out, qint64 value);
// A number as the document writer writes the one a QJsonValue holds (integers in full, doubles in
// the shorter of their two shortest forms).
void appendNumber(QByteArray& out, const QJsonValue& number);
void appendValue(QByteArray& out, const QJsonValue& value); // undefined is written as null
void appendArray(QByteArray& out, const QJsonArray& array);
void appendObject(QByteArray& out, const QJsonObject& object); // in the object's (sorted) key order

// The compact text of one value.
[[nodiscard]] QByteArray compactText(const QJsonValue& value);

// The same text as UTF-16, for texts that are kept as QStrings (the preference store's values):
// exactly QString::fromUtf8 of what the functions above write, made without the UTF-8 step.
void appendString(QString& out, QStringView text);
void appendString(QString& out, QLatin1StringView text);
void appendInteger(QString& out, qint64 value);
void appendValue(QString& out, const QJsonValue& value);
void appendObject(QString& out, const QJsonObject& object);

// Punctuation and literals ("null", "true") into either kind of text.
inline void appendRaw(QByteArray& out, char c) {
    out += c;
}
inline void appendRaw(QString& out, char c) {
    out += QLatin1Char(c);
}
inline void appendRaw(QByteArray& out, const char* literal) {
    out += literal;
}
inline void appendRaw(QString& out, const char* literal) {
    out += QLatin1StringView(literal);
}

} // namespace vesnor::json
