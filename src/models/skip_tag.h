#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// An opening/ending pair; zero means no point.
struct SkipTag {
    std::chrono::seconds opening{0}; // playback before it jumps here
    std::chrono::seconds ending{0};  // playback at or after it jumps to the end

    struct Changes {
        std::optional<std::chrono::seconds> opening{};
        std::optional<std::chrono::seconds> ending{};
    };

    // Throws DecodeError when a point is not a whole number of seconds.
    static SkipTag fromJson(const QJsonObject& json);
    static SkipTag fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] SkipTag copyWith(const Changes& changes) const;
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const; // whole seconds
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;
    bool operator==(const SkipTag&) const = default;
};

[[nodiscard]] size_t qHash(const SkipTag& record, size_t seed = 0) noexcept;

} // namespace vesnor
