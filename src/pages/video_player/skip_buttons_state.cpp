/*
 * Turns what the controller knows about an episode and where the engine stands into five flags,
 * one for each button. readFacts() copies the controller's answers into m_facts, and reevaluate()
 * passes them with the live position, duration and drag flag to the pure function evaluate(),
 * storing and signalling the result. Engine signals lead straight to reevaluate(), while
 * playListChanged goes through readFacts() first. The press methods hand the action to the
 * controller and do nothing without one.
 */
#include "pages/video_player/skip_buttons_state.h"

#include "pages/player_core/player_core_controller.h"
#include "platform/video_engine.h"
#include "utils/time_utils.h"

#include <chrono>
#include <cmath>

namespace vesnor {

namespace {
// Negative and NaN seconds both become 0, since std::max(0.0, NaN) yields its first argument.
// Fractions of a millisecond are cut: 12.3456 s gives 12345 ms.
std::chrono::milliseconds millis(double seconds) {
    return std::chrono::milliseconds(qint64(std::floor(std::max(0.0, seconds) * 1000)));
}
} // namespace

// The opening range excludes its end and the ending range includes its start: with points 90 and
// 1400, the opening button shows at 89.9 but not at 90, and the ending button shows from exactly
// 1400.
SkipButtonsState::Shown SkipButtonsState::evaluate(const Facts& facts, double position, double duration,
                                                   bool dragged) {
    Shown shown;
    // A duration of 0 stands for an episode not loaded yet and keeps every button hidden.
    const bool loaded = duration != 0;
    shown.skipOpening = facts.serverOpening != 0 && loaded && position >= 0 && position < facts.serverOpening;
    shown.skipEnding = facts.serverEnding != 0 && !facts.isLastEpisode && loaded &&
                       facts.serverEnding <= position && position <= duration;
    // One server point is enough to rule out the viewer's own points, so the setting and reset
    // buttons never show beside the skip buttons.
    const bool settingAllowed = facts.serverOpening == 0 && facts.serverEnding == 0 &&
                                facts.episodeAllowsSetting && loaded && position >= 0;
    if (settingAllowed && dragged) {
        // With a duration of 1500 the windows are 0 to 300 and 1200 to 1500. In an episode of 500
        // they overlap, so at 250 both setting buttons show.
        const bool nearEnd = position >= duration - kSettingWindow;
        shown.openingSetting = !facts.hasCustomPoints && position <= kSettingWindow;
        shown.endingSetting = !facts.hasCustomPoints && nearEnd;
        shown.reset = facts.hasCustomPoints && nearEnd;
    }
    return shown;
}

SkipButtonsState::SkipButtonsState(QObject* parent)
    : QObject(parent) {}

void SkipButtonsState::setController(PlayerCoreController* controller) {
    if (m_controller == controller)
        return;
    disconnect(m_detailConnection);
    m_controller = controller;
    // The episode's detail (its points and whether setting is allowed) may arrive after the buttons
    // were made for the episode.
    if (controller)
        m_detailConnection =
            connect(controller, &PlayerCoreController::playListChanged, this, [this] { readFacts(false); });
    // Until QML has finished setting the properties, the full read is left to componentComplete().
    if (m_complete)
        readFacts(true);
    Q_EMIT factsChanged();
}

void SkipButtonsState::setEngine(VideoEngine* engine) {
    if (m_engine == engine)
        return;
    disconnect(m_positionConnection);
    disconnect(m_durationConnection);
    m_engine = engine;
    if (engine) {
        m_positionConnection = connect(engine, &VideoEngine::positionChanged, this, [this] { reevaluate(); });
        m_durationConnection = connect(engine, &VideoEngine::durationChanged, this, [this] { reevaluate(); });
    }
    reevaluate();
}

void SkipButtonsState::setDragged(bool dragged) {
    if (m_dragged == dragged)
        return;
    m_dragged = dragged;
    reevaluate();
}

void SkipButtonsState::componentComplete() {
    m_complete = true;
    readFacts(true);
}

void SkipButtonsState::readFacts(bool withCustomPoints) {
    if (!m_controller)
        return;
    m_facts.serverOpening = m_controller->currentPlayOpening();
    m_facts.serverEnding = m_controller->currentPlayEnding();
    m_facts.isLastEpisode = m_controller->isLastEpisode();
    m_facts.episodeAllowsSetting = m_controller->episodeAllowsCustomSkipPoints();
    // Decided once per appearance: a point set meanwhile does not turn the setting buttons into reset.
    if (withCustomPoints)
        m_facts.hasCustomPoints = m_controller->hasCustomSkipPoints();
    reevaluate();
}

double SkipButtonsState::position() const {
    return m_engine ? m_engine->position() : 0;
}

void SkipButtonsState::reevaluate() {
    const Shown shown = evaluate(m_facts, position(), m_engine ? m_engine->duration() : 0, m_dragged);
    // The setting texts contain the current position, so while either button shows, every
    // reevaluation must signal even though the flags are unchanged; otherwise the time in the text
    // would stand still.
    const bool textsMove = shown.openingSetting || shown.endingSetting;
    if (shown == m_shown && !textsMove)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

QString SkipButtonsState::openingSettingText() const {
    // The placeholder is filled in after translation, so a translated text has to keep "@s".
    // Minutes and seconds suffice here because the button shows no later than 300 s; the ending
    // text can need hours.
    return tr("点击设置 @s 跳过全集片头")
        .replace(QStringLiteral("@s"), TimeUtils::toMMSS(millis(position())));
}

QString SkipButtonsState::endingSettingText() const {
    return tr("点击设置 @s 跳过全集片尾")
        .replace(QStringLiteral("@s"), TimeUtils::toHHMMSS(millis(position())));
}

void SkipButtonsState::pressSkipOpening() {
    if (m_controller)
        m_controller->skipOpening();
}

void SkipButtonsState::pressSkipEnding() {
    // Skipping the ending means starting the next episode, which is why evaluate() hides this
    // button on the last one.
    if (m_controller)
        m_controller->playNext();
}

void SkipButtonsState::pressOpeningSetting() {
    if (m_controller)
        m_controller->setCustomSkipOpeningHere();
}

void SkipButtonsState::pressEndingSetting() {
    if (m_controller)
        m_controller->setCustomSkipEndingHere();
}

void SkipButtonsState::pressReset() {
    if (m_controller)
        m_controller->resetCustomSkipPoints();
}

} // namespace vesnor
