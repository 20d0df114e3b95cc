#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vesnor {

// The account's two playback preferences, mirrored from the server.
struct UserConfig {
    bool autoSkip = false;     // "auto_skip_intro_outro": skip opening and ending automatically
    bool autoPlayNext = false; // "auto_play_next": go on to the next episode by itself

    // A key that is absent or unreadable reads as yes.
    static UserConfig fromJson(const QJsonObject& json);
    static UserConfig fromMembers(const ::vesnor::rules::Members& members);
    // Booleans, 1/other integers, the texts "true"/"false"/"1"/others; nullopt for anything else.
    [[nodiscard]] static std::optional<bool> parseBool(const QJsonValue& value);
    // Both values written as the texts "1" or "0".
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] UserConfig copyWith(std::optional<bool> autoSkip, std::optional<bool> autoPlayNext) const;
    [[nodiscard]] QString toString() const;
    bool operator==(const UserConfig&) const = default;

    // The value a failed fetch and a cleared store give.
    [[nodiscard]] static UserConfig allOn() { return {true, true}; }
};

[[nodiscard]] size_t qHash(const UserConfig& config, size_t seed = 0) noexcept;

} // namespace vesnor
