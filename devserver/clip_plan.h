#pragma once

#include <QList>
#include <QString>

namespace vesnor::devserver {

// One short generated clip. A handful of clips is reused across every title and episode: the API maps
// each episode to a clip, and the picture says which clip and which rendition is playing.
struct ClipSpec {
    int index = 0;
    QString label;     // burned into the picture
    QString pattern;   // lavfi source
    int toneHz = 440;
    int seconds = 75;
    bool vertical = false; // short dramas are watched upright
    bool teaser = false;   // played only by the short-drama overview's feed, never as an episode

    [[nodiscard]] QString name() const { return QStringLiteral("clip%1").arg(index); }
    [[nodiscard]] QStringList renditions() const
    {
        return {QStringLiteral("360p"), QStringLiteral("720p")};
    }
};

// The default set: six landscape and two upright clips of 60 to 90 seconds, then two upright teasers
// of 10 and 12 seconds for the short-drama feed (short, so the feed moves on by itself in the demo).
// `count` keeps the first ones (tests use one tiny clip); `seconds` > 0 forces one length for all.
QList<ClipSpec> makeClipPlan(int count = 0, int seconds = 0);

} // namespace vesnor::devserver
