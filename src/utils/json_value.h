#pragma once

// JSON values read straight from an answer's bytes, or held as a QJsonValue.
//
// QJsonDocument::fromJson builds a tree of its own, and reading records out of it copies every key and
// every text once more. json::parse instead checks the bytes once and notes where each value lies
// (a flat list of tokens); a text becomes a QString only when a record reads it. Both forms answer
// through the same Value, so the reading rules are written once for either.
//
// parse accepts exactly what QJsonDocument::fromJson accepts and gives the same values: anything
// outside the plain forms it reads itself (a byte-order mark, control characters or unknown escapes
// in a text, a key with escapes, deep nesting, a number its grammar does not take, bytes that are not
// UTF-8, any malformed text) is handed to QJsonDocument::fromJson whole, which then decides, also the
// error reported.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <vector>

namespace vesnor::json {

class Tape;
class Array;

// One JSON value. Values taken from a parsed answer point into it: they are used while the root value
// they came from (which keeps the answer alive) still exists.
class Value {
public:
    Value() = default; // undefined
    Value(const QJsonValue& value) : m_json(value) {} // NOLINT(google-explicit-constructor)
    Value(const QJsonObject& object) : m_json(object) {} // NOLINT(google-explicit-constructor)
    Value(const QJsonArray& array) : m_json(array) {} // NOLINT(google-explicit-constructor)
    Value(QJsonValue::Type type) : m_json(type) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] QJsonValue::Type type() const;
    [[nodiscard]] bool isUndefined() const { return type() == QJsonValue::Undefined; }
    [[nodiscard]] bool isNull() const { return type() == QJsonValue::Null; }
    [[nodiscard]] bool isBool() const { return type() == QJsonValue::Bool; }
    [[nodiscard]] bool isDouble() const { return type() == QJsonValue::Double; }
    [[nodiscard]] bool isString() const { return type() == QJsonValue::String; }
    [[nodiscard]] bool isArray() const { return type() == QJsonValue::Array; }
    [[nodiscard]] bool isObject() const { return type() == QJsonValue::Object; }

    // As QJsonValue's: a value of another type gives the default.
    [[nodiscard]] bool toBool(bool defaultValue = false) const;
    [[nodiscard]] double toDouble(double defaultValue = 0) const;
    [[nodiscard]] qint64 toInteger(qint64 defaultValue = 0) const;
    [[nodiscard]] QString toString() const;
    // Containers as Qt's own (built from the bytes when read from them: for callers that want one).
    [[nodiscard]] QJsonObject toObject() const;
    [[nodiscard]] QJsonArray toArray() const;
    [[nodiscard]] QJsonValue toJsonValue() const;
    operator QJsonValue() const { return toJsonValue(); } // NOLINT(google-explicit-constructor)

    // The elements of an array (none for any other value), without building a QJsonArray. Those of a
    // root value keep the answer alive as the root does; the elements themselves do not.
    [[nodiscard]] Array elements() const;
    // The member of an object under `key` (undefined when there is none, or for any other value).
    // Taken from a root value, it keeps the answer alive as the root does.
    [[nodiscard]] Value member(QStringView key) const;

    // Read from an answer's bytes (otherwise a QJsonValue is held).
    [[nodiscard]] const Tape* tape() const { return m_tape; }
    [[nodiscard]] quint32 token() const { return m_at; }

    friend bool operator==(const Value& a, const Value& b) { return a.toJsonValue() == b.toJsonValue(); }
    friend bool operator==(const Value& a, const QJsonValue& b) { return a.toJsonValue() == b; }

private:
    friend class Array;
    friend class Object;
    friend Value parse(const QByteArray&, QJsonParseError*);
    Value(const Tape* tape, quint32 at) : m_json(QJsonValue::Undefined), m_tape(tape), m_at(at) {}

    QJsonValue m_json{QJsonValue::Undefined};
    const Tape* m_tape = nullptr;
    quint32 m_at = 0;
    std::shared_ptr<const Tape> m_owner; // set on the root of a parsed answer only
};

// The elements of an array, either form.
class Array {
public:
    Array() = default;
    Array(const QJsonArray& array) : m_json(array), m_size(array.size()) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] bool isEmpty() const { return m_size == 0; }

    class const_iterator {
    public:
        Value operator*() const;
        const_iterator& operator++();
        bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        friend class Array;
        const Array* m_array = nullptr;
        qsizetype m_index = 0; // element number
        quint32 m_at = 0;      // its token, when read from bytes
    };
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;

private:
    friend class Value;
    QJsonArray m_json;
    const Tape* m_tape = nullptr;
    quint32 m_first = 0; // the first element's token
    qsizetype m_size = 0;
    std::shared_ptr<const Tape> m_owner; // the elements of a root value keep the answer alive
};

// The members of an object read from bytes, found by key. Like QJsonObject, the last of duplicate
// keys is the one found. Lookups in the order the members are written cost one comparison each.
class Object {
public:
    // `value` must be an object read from bytes whose keys have no escapes (see plainKeys()).
    explicit Object(const Value& value);

    // Whether every key is plain text: a key with escapes is only found through a QJsonObject.
    [[nodiscard]] static bool plainKeys(const Value& value);

    [[nodiscard]] Value value(QStringView key) const;

private:
    struct Member {
        quint32 keyStart;
        quint32 keyLength;
        quint32 value; // the value's token
    };
    [[nodiscard]] bool keyIs(const Member& member, QStringView key) const;

    const Tape* m_tape;
    QVarLengthArray<Member, 32> m_members;
    bool m_duplicates = false;
    mutable qsizetype m_next = 0; // where the next lookup looks first
};

// The value of a JSON text, as QJsonDocument::fromJson(bytes, error) gives it: an object or an array,
// or undefined with the error set. The bytes are shared, not copied.
[[nodiscard]] Value parse(const QByteArray& bytes, QJsonParseError* error = nullptr);

// The same text read by QJsonDocument alone (the reference parse always agrees with).
[[nodiscard]] Value parseWithDocument(const QByteArray& bytes, QJsonParseError* error = nullptr);

} // namespace vesnor::json
