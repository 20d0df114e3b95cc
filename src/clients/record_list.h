#pragma once

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vesnor {

// The records of a JSON list, each element read by T::fromJson; an element that is not an object
// throws DecodeError with `notAnObject` as its text.
template <typename T> QList<T> recordList(const QJsonArray& array, const QString& notAnObject) {
    QList<T> records;
    records.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            throw DecodeError(notAnObject);
        records.append(T::fromJson(value.toObject()));
    }
    return records;
}

} // namespace vesnor
