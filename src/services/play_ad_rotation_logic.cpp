#include "services/play_ad_rotation_logic.h"

namespace vesnor::PlayAdRotationLogic {

namespace {

// A position in a list of n (n > 0) from any index, before the first element included: the result is
// never negative. The index is reduced first, so an index near the type's limits cannot overflow.
qsizetype wrap(qsizetype index, qsizetype n) {
    const qsizetype r = index % n;
    return r < 0 ? r + n : r;
}

bool isCandidate(const Eligible& eligible, const PlayAd& ad) {
    return ad.adMediaType != AdMediaType::none && eligible(ad);
}

bool hasAddress(const std::optional<QString>& url) {
    return url && !url->isEmpty();
}

// The first ad of this media after lastIndex (wrapping, ending at lastIndex itself) that may be shown
// and has the address that media needs.
std::optional<QString> nextAddressAfter(const Eligible& eligible, qsizetype lastIndex,
                                        const QList<PlayAd>& list, AdMediaType media,
                                        std::optional<QString> PlayAd::*address) {
    const qsizetype n = list.size();
    if (n == 0)
        return std::nullopt;
    const qsizetype last = wrap(lastIndex, n);
    for (qsizetype i = 1; i <= n; ++i) {
        const PlayAd& ad = list.at((last + i) % n);
        if (ad.adMediaType == media && hasAddress(ad.*address) && eligible(ad))
            return ad.*address;
    }
    return std::nullopt;
}

} // namespace

std::optional<PlayAdPickResult> pickNextAd(const Eligible& eligible, qsizetype lastIndex,
                                           const QList<PlayAd>& list) {
    const qsizetype n = list.size();
    if (n == 0)
        return std::nullopt;
    const qsizetype start = (wrap(lastIndex, n) + 1) % n;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = (start + i) % n;
        if (isCandidate(eligible, list.at(at)))
            return PlayAdPickResult{at, list.at(at)};
    }
    return std::nullopt;
}

std::optional<QString> nextImagePreloadUrlAfterLastIndex(const Eligible& eligible, qsizetype lastIndex,
                                                         const QList<PlayAd>& list) {
    return nextAddressAfter(eligible, lastIndex, list, AdMediaType::image, &PlayAd::adUrl);
}

std::optional<QString> nextVideoPreloadUrlAfterLastIndex(const Eligible& eligible, qsizetype lastIndex,
                                                         const QList<PlayAd>& list) {
    return nextAddressAfter(eligible, lastIndex, list, AdMediaType::video, &PlayAd::vodUrl);
}

InitialPreloadTargets resolveInitialPreloadTargets(const QList<PlayAd>& list, const Eligible& eligible) {
    qsizetype first = 0;
    while (first < list.size() && !isCandidate(eligible, list.at(first)))
        ++first;
    if (first == list.size())
        return {};
    const PlayAd& ad = list.at(first);
    if (ad.adMediaType == AdMediaType::video)
        return hasAddress(ad.vodUrl) ? InitialPreloadTargets{std::nullopt, ad.vodUrl}
                                     : InitialPreloadTargets{};

    // A picture comes first; the clip the kind will need later is opened now, as the kind has only
    // one engine to hold it.
    InitialPreloadTargets targets;
    if (hasAddress(ad.adUrl))
        targets.imageUrl = ad.adUrl;
    for (qsizetype i = first + 1; i < list.size(); ++i) {
        const PlayAd& later = list.at(i);
        if (later.adMediaType == AdMediaType::video && hasAddress(later.vodUrl) && eligible(later)) {
            targets.videoUrl = later.vodUrl;
            break;
        }
    }
    return targets;
}

} // namespace vesnor::PlayAdRotationLogic
