/*
 * Checks that a JSON object carries the listed keys with exact JSON types, and turns the first
 * mismatch into a readable test failure.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <utility>

namespace vesnor::test {

using Shape = std::initializer_list<std::pair<const char*, QJsonValue::Type>>;

// Every listed key is present with exactly that JSON type; the first mismatch is described.
inline QString shapeProblem(const QJsonObject& object, Shape shape)
{
    static const char* names[] = {"null", "bool", "number", "string", "array", "object"};
    for (const auto& [key, type] : shape) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.type() != type) {
            // An absent key reads as Undefined, whose value lies outside names, so it becomes -1
            // and is reported as missing.
            const int got = v.isUndefined() ? -1 : int(v.type());
            return QStringLiteral("\"%1\" should be %2, is %3")
                .arg(QLatin1String(key), QLatin1String(names[int(type)]),
                     got < 0 ? QStringLiteral("missing") : QLatin1String(names[got]));
        }
    }
    return {};
}

// toInteger() gives 0 for 1.5, so the comparison fails, while 2.0 passes.
inline bool isWholeNumber(const QJsonValue& v) { return v.isDouble() && v.toDouble() == double(v.toInteger()); }

} // namespace vesnor::test

// Variadic because the commas inside a braced shape split it into several macro arguments. A
// failure returns from the calling function.
#define VERIFY_SHAPE(object, ...)                                                                              \
    do {                                                                                                       \
        const QString problem_ = vesnor::test::shapeProblem(object, __VA_ARGS__);                              \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                                    \
    } while (false)
