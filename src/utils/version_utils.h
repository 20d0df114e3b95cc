#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vesnor {

// Release numbers as the version check reads them: "major.minor.patch[.build]", with anything after
// a "+" or a "-" (build metadata, a pre-release label) left out.
class VersionUtils {
public:
    using Numbers = std::array<qint64, 4>;

    // Three or four parts of decimal digits; the fourth is 0 when missing. None for anything else.
    [[nodiscard]] static std::optional<Numbers> _parseVersionNumbers(const QString& text);
    // 1 when a is higher, -1 when lower, 0 when equal; none when either cannot be read.
    [[nodiscard]] static std::optional<int> compareVersions(const QString& a, const QString& b);
    // The candidate is a later release than the one running.
    [[nodiscard]] static bool isNewerVersion(const QString& current, const QString& candidate);
};

} // namespace vesnor
