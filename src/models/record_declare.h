#pragma once

// The members a record declares once its fields are a table (see record.h, which defines them).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vesnor::rules {
class OrderedObject;
}

// Reading (throws DecodeError), the written form, the text form and equality.
#define VESNOR_RECORD_DECLARE(Record)                                                                 \
    static Record fromJson(const QJsonObject& json);                                                  \
    [[nodiscard]] QJsonObject toJson() const;                                                         \
    [[nodiscard]] QString toString() const;                                                           \
    bool operator==(const Record&) const = default;

// A stored record: the same, with the written form in the table's order (as stored) and its text.
#define VESNOR_STORED_RECORD_DECLARE(Record)                                                          \
    static Record fromJson(const QJsonObject& json);                                                  \
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;                                   \
    [[nodiscard]] QJsonObject toJson() const;                                                         \
    [[nodiscard]] QByteArray toJsonText() const;                                                      \
    [[nodiscard]] QString toString() const;                                                           \
    bool operator==(const Record&) const = default;
