#pragma once

// Whether a value read straight from bytes (json::parse) is the value QJsonDocument read from the same
// bytes: the same types all the way down, integers held as integers, the same texts unit for unit, and
// objects with the same members (the last of duplicate keys, as QJsonDocument keeps it).

#include "utils/json_value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace vesnor::test {

inline QString jsonDifference(const json::Value& read, const QJsonValue& reference, const QString& at = QStringLiteral("$")) {
    if (read.type() != reference.type())
        return at + QStringLiteral(": type %1, expected %2").arg(int(read.type())).arg(int(reference.type()));
    switch (reference.type()) {
    case QJsonValue::Double: {
        const QVariant a = read.toJsonValue().toVariant();
        const QVariant b = reference.toVariant();
        if (a.typeId() != b.typeId() || a != b)
            return at + QStringLiteral(": number %1 (%2), expected %3 (%4)")
                            .arg(a.toString(), QLatin1String(a.typeName()), b.toString(), QLatin1String(b.typeName()));
        return {};
    }
    case QJsonValue::String:
        return read.toString() == reference.toString()
                   ? QString()
                   : at + QStringLiteral(": text \"%1\", expected \"%2\"").arg(read.toString(), reference.toString());
    case QJsonValue::Bool:
        return read.toBool() == reference.toBool() ? QString() : at + QStringLiteral(": boolean differs");
    case QJsonValue::Array: {
        const QJsonArray array = reference.toArray();
        const json::Array elements = read.elements();
        if (elements.size() != array.size())
            return at + QStringLiteral(": %1 elements, expected %2").arg(elements.size()).arg(array.size());
        qsizetype i = 0;
        for (const json::Value& element : elements) {
            const QString difference = jsonDifference(element, array.at(i), at + QStringLiteral("[%1]").arg(i));
            if (!difference.isEmpty())
                return difference;
            ++i;
        }
        return {};
    }
    case QJsonValue::Object: {
        const QJsonObject object = reference.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString difference = jsonDifference(read.member(it.key()), it.value(), at + QLatin1Char('.') + it.key());
            if (!difference.isEmpty())
                return difference;
        }
        return {};
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace vesnor::test
