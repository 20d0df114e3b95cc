#pragma once

// The members a record declares once its fields are a table (see record.h, which defines them).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vesnor::rules {
class OrderedObject;
class Members;
} // namespace vesnor::rules

// Reading (throws DecodeError; from a QJsonObject or from an object's members, see json_rules.h), the written form, the text form and equality.
#define VESNOR_RECORD_DECLARE(Record)                                                                 \
    static Record fromJson(const QJsonObject& json);                                                  \
    static Record fromMembers(const ::vesnor::rules::Members& members);                               \
    [[nodiscard]] QJsonObject toJson() const;                                                         \
    [[nodiscard]] QString toString() const;                                                           \
    bool operator==(const Record&) const = default;

// A stored record: the same, with the written form in the table's order (as stored) and its text.
#define VESNOR_STORED_RECORD_DECLARE(Record)                                                          \
    static Record fromJson(const QJsonObject& json);                                                  \
    static Record fromMembers(const ::vesnor::rules::Members& members);                               \
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;                                   \
    [[nodiscard]] QJsonObject toJson() const;                                                         \
    [[nodiscard]] QByteArray toJsonText() const;                                                      \
    void writeJsonTo(QByteArray& out) const; /* toJsonText, appended to out */                        \
    void writeJsonTo(QString& out) const;    /* the same text as UTF-16 */                            \
    [[nodiscard]] QString toString() const;                                                           \
    bool operator==(const Record&) const = default;
