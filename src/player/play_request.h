#pragma once

#include "models/history.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace vesnor {

// What opening a title in a player asks for. The root frame's history keeps it in its stored form
// (the keys "id", "name", "entrance" and, from the watch-history page, "history").
struct PlayRequest {
    QString vodId;
    QString name;     // shown by callers; the player does not keep it
    QString entrance; // where the viewer came from, sent with the viewing events
    std::optional<History> history; // the server's record the title was opened from
    // Name of the channel the viewer was browsing, sent with the viewing events. The root frame adds
    // it when it opens the player; the visit it records keeps the caller's keys only.
    QString channel;

    // None without a key/value map (the page is shown again without opening anything).
    [[nodiscard]] static std::optional<PlayRequest> fromArgs(const QVariant& args);
    // The stored form: "id", "name", "entrance" and "history" when there is one.
    [[nodiscard]] QVariantMap toArgs() const;
};

} // namespace vesnor
