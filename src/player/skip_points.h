#pragma once

#include "models/custom_video_config.h"
#include "player/player_services.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace vesnor {

class TitleState;
class VideoEngine;

// The opening and ending of the episode being played: the backend's points, the viewer's own for
// the whole title, jumping over them by hand or as playback passes them, and the viewer setting
// their own points.
class SkipPoints : public QObject {
    Q_OBJECT

public:
    SkipPoints(VideoEngine& engine, TitleState& title, const PlayerServices& services, QObject* parent = nullptr);

    // The title's entry among the viewer's own points, and its points (0 without one).
    [[nodiscard]] std::optional<CustomVideoConfig> customConfig() const;
    [[nodiscard]] double customOpening() const;
    [[nodiscard]] double customEnding() const;
    // False while the viewer has just set a point (until the next episode or leaving the page).
    [[nodiscard]] bool hasCustomSkipPoints() const;
    // The episode's detail allows the viewer's own points and the title is not a film.
    [[nodiscard]] bool episodeAllowsCustomSkipPoints() const;
    // The viewer set a point since the last episode switch: automatic custom skipping waits.
    [[nodiscard]] bool isSettingCustomSkipTag() const { return m_isSettingCustomSkipTag; }
    // A new episode or leaving the page.
    void clearSettingFlag() { setSettingCustomSkipTag(false); }

    void skipOpening();
    void skipEnding();
    // The automatic part of a position update: the backend's points win; the viewer's own are used
    // only for episodes without them, and not right after the viewer set one.
    void autoSkip(double position);

    QCoro::Task<> customSkipOpeningSetting(double position);
    QCoro::Task<> customSkipEndingSetting(double position);
    QCoro::Task<> customSkipReset();

Q_SIGNALS:
    void isSettingCustomSkipTagChanged();

private:
    QCoro::Task<> setCustomPoint(bool opening, double position);
    void setSettingCustomSkipTag(bool value);

    VideoEngine& m_engine;
    TitleState& m_title;
    PlayerServices m_services;
    bool m_isSettingCustomSkipTag = false;
};

} // namespace vesnor
