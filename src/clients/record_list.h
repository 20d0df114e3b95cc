#pragma once

#include "core/errors.h"
#include "models/json_rules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vesnor {

// The records of a JSON list (read from an answer's bytes or a QJsonArray), each element read as T; an element that is not an object
// throws DecodeError with `notAnObject` as its text.
template <typename T> QList<T> recordList(const json::Array& array, const QString& notAnObject) {
    QList<T> records;
    records.reserve(array.size());
    for (const json::Value& value : array) {
        if (!value.isObject())
            throw DecodeError(notAnObject);
        records.append(rules::readRecord<T>(value));
    }
    return records;
}

} // namespace vesnor
