#pragma once

#include "models/ad.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vesnor {

// Which ad of one kind comes next, and what to fetch ahead for it. Ads are shown in turn in the
// server's order, skipping those without media and those the viewer may not see again (the
// eligibility test: the per-account show cap). Pure functions: the caller keeps, per kind, the index
// of the ad last picked (none: -1) and passes it in.
namespace PlayAdRotationLogic {

using Eligible = std::function<bool(const PlayAd&)>;

struct PlayAdPickResult {
    qsizetype index = 0;
    PlayAd ad;
};

// What the first pick of a kind will need before any ad of it was shown: at most one picture and at
// most one clip (one engine per kind).
struct InitialPreloadTargets {
    std::optional<QString> imageUrl;
    std::optional<QString> videoUrl;
    bool operator==(const InitialPreloadTargets&) const = default;
};

// The next candidate in cyclic order after lastIndex (any integer; taken modulo the list's length),
// or none.
[[nodiscard]] std::optional<PlayAdPickResult> pickNextAd(const Eligible& eligible, qsizetype lastIndex,
                                                         const QList<PlayAd>& list);
// The picture of the first eligible image ad after lastIndex (the scan ends at lastIndex itself).
[[nodiscard]] std::optional<QString> nextImagePreloadUrlAfterLastIndex(const Eligible& eligible,
                                                                       qsizetype lastIndex,
                                                                       const QList<PlayAd>& list);
// The clip of the first eligible video ad after lastIndex, the same way.
[[nodiscard]] std::optional<QString> nextVideoPreloadUrlAfterLastIndex(const Eligible& eligible,
                                                                       qsizetype lastIndex,
                                                                       const QList<PlayAd>& list);
[[nodiscard]] InitialPreloadTargets resolveInitialPreloadTargets(const QList<PlayAd>& list,
                                                                 const Eligible& eligible);

} // namespace PlayAdRotationLogic

} // namespace vesnor
