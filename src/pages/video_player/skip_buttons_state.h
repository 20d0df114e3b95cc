#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

class PlayerCoreController;
class VideoEngine;

// The five buttons above the seek bar: skip the opening, go to the next episode at the ending, and
// set or reset the viewer's own points for the whole title. What the episode offers is read when the
// buttons are made (they are made afresh per episode and per appearance of the controls) and again
// when the episode's detail arrives; which buttons show follows every position update.
class SkipButtonsState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    // What is fixed while the buttons exist.
    struct Facts {
        double serverOpening = 0;
        double serverEnding = 0;
        bool isLastEpisode = false;
        bool episodeAllowsSetting = false; // the detail allows it and the title is not a film
        bool hasCustomPoints = false;
    };
    struct Shown {
        bool skipOpening = false;
        bool skipEnding = false;
        bool openingSetting = false;
        bool endingSetting = false;
        bool reset = false;
        bool operator==(const Shown&) const = default;
    };
    // The setting window at either end of the episode.
    static constexpr double kSettingWindow = 300;

    // `dragged`: the seek bar has been dragged since it appeared (the setting buttons wait for it).
    [[nodiscard]] static Shown evaluate(const Facts& facts, double position, double duration, bool dragged);

    explicit SkipButtonsState(QObject* parent = nullptr);

    Q_PROPERTY(
        vesnor::PlayerCoreController* controller READ controller WRITE setController NOTIFY factsChanged)
    [[nodiscard]] PlayerCoreController* controller() const { return m_controller; }
    void setController(PlayerCoreController* controller);

    Q_PROPERTY(vesnor::VideoEngine* engine READ engine WRITE setEngine NOTIFY shownChanged)
    [[nodiscard]] VideoEngine* engine() const { return m_engine; }
    void setEngine(VideoEngine* engine);

    Q_PROPERTY(bool dragged READ dragged WRITE setDragged NOTIFY shownChanged)
    [[nodiscard]] bool dragged() const { return m_dragged; }
    void setDragged(bool dragged);

    Q_PROPERTY(bool skipOpeningShown READ skipOpeningShown NOTIFY shownChanged)
    Q_PROPERTY(bool skipEndingShown READ skipEndingShown NOTIFY shownChanged)
    Q_PROPERTY(bool openingSettingShown READ openingSettingShown NOTIFY shownChanged)
    Q_PROPERTY(bool endingSettingShown READ endingSettingShown NOTIFY shownChanged)
    Q_PROPERTY(bool resetShown READ resetShown NOTIFY shownChanged)
    [[nodiscard]] bool skipOpeningShown() const { return m_shown.skipOpening; }
    [[nodiscard]] bool skipEndingShown() const { return m_shown.skipEnding; }
    [[nodiscard]] bool openingSettingShown() const { return m_shown.openingSetting; }
    [[nodiscard]] bool endingSettingShown() const { return m_shown.endingSetting; }
    [[nodiscard]] bool resetShown() const { return m_shown.reset; }

    // "点击设置 02:05 跳过全集片头" and its ending twin, at the current position, translated.
    Q_PROPERTY(QString openingSettingText READ openingSettingText NOTIFY shownChanged)
    Q_PROPERTY(QString endingSettingText READ endingSettingText NOTIFY shownChanged)
    [[nodiscard]] QString openingSettingText() const;
    [[nodiscard]] QString endingSettingText() const;

    [[nodiscard]] const Facts& facts() const { return m_facts; }

    Q_INVOKABLE void pressSkipOpening();
    Q_INVOKABLE void pressSkipEnding();
    Q_INVOKABLE void pressOpeningSetting();
    Q_INVOKABLE void pressEndingSetting();
    Q_INVOKABLE void pressReset();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void factsChanged();
    void shownChanged();

private:
    void readFacts(bool withCustomPoints);
    void reevaluate();
    [[nodiscard]] double position() const;

    QPointer<PlayerCoreController> m_controller;
    QPointer<VideoEngine> m_engine;
    QMetaObject::Connection m_positionConnection;
    QMetaObject::Connection m_durationConnection;
    QMetaObject::Connection m_detailConnection;
    bool m_dragged = false;
    bool m_complete = false;
    Facts m_facts;
    Shown m_shown;
};

} // namespace vesnor
