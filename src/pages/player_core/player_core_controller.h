#pragma once

#include "api/api_mixin.h"
#include "core/lifecycle.h"
#include "models/custom_video_config.h"
#include "models/history.h"
#include "models/video_comment.h"
#include "models/video_info.h"
#include "models/video_play_list.h"
#include "pages/player_core/ad_player_core.h"
#include "platform/video_engine.h"
#include "stores/token_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace vesnor {

// The shared core of the two player pages: one playback engine, the episode being played and its
// resolution, moving between episodes, the rate, the end of an episode and the viewing analytics.
// The concrete page controller supplies the loaders and the episode list.
class PlayerCoreController : public QObject, public Lifecycle, protected ApiMixin, protected TokenListener {
    Q_OBJECT
    Q_PROPERTY(vesnor::VideoEngine* player READ player CONSTANT)
    Q_PROPERTY(QString vodId READ vodId NOTIFY titleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariantMap videoInfo READ videoInfoMap NOTIFY videoInfoChanged)
    Q_PROPERTY(QVariantList recommends READ recommendRows NOTIFY videoInfoChanged)
    Q_PROPERTY(QVariantList comments READ commentRows NOTIFY videoCommentChanged)
    Q_PROPERTY(int commentTotal READ commentTotal NOTIFY videoCommentChanged)
    Q_PROPERTY(QVariantList playList READ playListRows NOTIFY playListChanged)
    Q_PROPERTY(qint64 currentPlayUrlId READ currentPlayUrlId NOTIFY currentPlayUrlIdChanged)
    Q_PROPERTY(int currentEpisodeIndex READ currentEpisodeIndex NOTIFY currentPlayUrlIdChanged)
    Q_PROPERTY(QString currentEpisodeName READ currentEpisodeName NOTIFY currentPlayUrlIdChanged)
    Q_PROPERTY(bool isLastEpisode READ isLastEpisode NOTIFY currentPlayUrlIdChanged)
    Q_PROPERTY(QVariantList resolutions READ resolutionRows NOTIFY resolutionsChanged)
    Q_PROPERTY(QVariantMap currentResolution READ currentResolutionMap NOTIFY currentResolutionChanged)
    Q_PROPERTY(QString currentPlayRate READ currentPlayRate NOTIFY currentPlayRateChanged)
    Q_PROPERTY(QStringList playRates READ playRates CONSTANT)
    Q_PROPERTY(QString rateIcon READ rateIcon NOTIFY currentPlayRateChanged)
    Q_PROPERTY(bool showEpisodeMask READ showEpisodeMask WRITE setShowEpisodeMask NOTIFY showEpisodeMaskChanged)
    Q_PROPERTY(bool mouseOnEpisodeMask READ mouseOnEpisodeMask WRITE setMouseOnEpisodeMask NOTIFY
                   mouseOnEpisodeMaskChanged)
    Q_PROPERTY(bool forceDisplayControl READ forceDisplayControl WRITE setForceDisplayControl NOTIFY
                   forceDisplayControlChanged)
    Q_PROPERTY(bool isDragging READ isDragging WRITE setDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(bool isSettingCustomSkipTag READ isSettingCustomSkipTag NOTIFY isSettingCustomSkipTagChanged)
    Q_PROPERTY(double currentPlayOpening READ currentPlayOpening NOTIFY playListChanged)
    Q_PROPERTY(double currentPlayEnding READ currentPlayEnding NOTIFY playListChanged)
    Q_PROPERTY(bool isAdPlaying READ isAdPlaying CONSTANT)
    // The controls that take the player's keyboard shortcuts: the page's own, and while the video is
    // fullscreen the fullscreen controls. Each registers itself when built and leaves when destroyed.
    Q_PROPERTY(QQuickItem* pageFocusScope READ pageFocusScope WRITE setPageFocusScope NOTIFY focusTargetsChanged)
    Q_PROPERTY(QQuickItem* fullscreenFocusNode READ fullscreenFocusNode WRITE setFullscreenFocusNode NOTIFY
                   focusTargetsChanged)

public:
    static inline const QStringList kPlayRates{QStringLiteral("0.5"), QStringLiteral("0.75"), QStringLiteral("1.0"),
                                               QStringLiteral("1.5"), QStringLiteral("2.0"), QStringLiteral("3.0")};
    static constexpr int kCompletionDebounceMs = 100;
    static constexpr double kSeekStep = 15;
    // Resuming starts this many seconds before the saved position.
    static constexpr qint64 kResumeLead = 5;

    explicit PlayerCoreController(QObject* parent);
    ~PlayerCoreController() override;

    // --- page entry and lifecycle
    QCoro::Task<> init(QVariant args);
    QCoro::Task<> reset();
    QCoro::Task<> onLeave();
    void initPlayer();
    void onInit() override;
    void onClose() override;

    // --- playback
    QCoro::Task<> play();
    QCoro::Task<> switchEpisode(VideoPlayUrls episode);
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void switchEpisodeAt(int index);
    QCoro::Task<> changeResolution(std::optional<qint64> id);
    Q_INVOKABLE void changeResolutionTo(qint64 id);
    QCoro::Task<> changeRate(QString rateText);
    Q_INVOKABLE void changeRateTo(const QString& rateText);
    Q_INVOKABLE void forward(double step = kSeekStep);
    Q_INVOKABLE void backward(double step = kSeekStep);
    Q_INVOKABLE void skipOpening();
    Q_INVOKABLE void skipEnding();
    Q_INVOKABLE void playOrPause();
    void seekToHistoryPosition();

    // --- the viewer's own skip points (the setting buttons above the seek bar)
    QCoro::Task<> customSkipOpeningSetting(double position);
    QCoro::Task<> customSkipEndingSetting(double position);
    QCoro::Task<> customSkipReset();
    Q_INVOKABLE void setCustomSkipOpeningHere();
    Q_INVOKABLE void setCustomSkipEndingHere();
    Q_INVOKABLE void resetCustomSkipPoints();
    // The title's entry in the custom skip store, and its points (0 without one).
    [[nodiscard]] std::optional<CustomVideoConfig> customConfig() const;
    [[nodiscard]] double customOpening() const;
    [[nodiscard]] double customEnding() const;
    // False while the viewer has just set a point (until the next episode or leaving the page).
    Q_INVOKABLE bool hasCustomSkipPoints() const;
    // The episode's detail allows the viewer's own points and the title is not a film.
    [[nodiscard]] bool episodeAllowsCustomSkipPoints() const;
    void onVideoCompleted();
    Q_INVOKABLE void startPictureInPicture();
    // Opens a recommended title; the viewing event of the title being left goes out first.
    Q_INVOKABLE void openRecommendation(int index);

    // --- keyboard focus
    // To the fullscreen controls when they exist, else to the page's controls.
    Q_INVOKABLE void requestVideoControlsFocus();
    // Takes the focus from the same controls.
    Q_INVOKABLE void releaseFocus();
    [[nodiscard]] QQuickItem* pageFocusScope() const { return m_pageFocusScope; }
    [[nodiscard]] QQuickItem* fullscreenFocusNode() const { return m_fullscreenFocusNode; }
    void setPageFocusScope(QQuickItem* item);
    void setFullscreenFocusNode(QQuickItem* item);

    // --- analytics
    void startTrackTimer(const QString& name);
    void pauseOrResumeTrackTimer(bool pause);
    QCoro::Task<> trackViewMovie();
    void trackBuffer();
    void trackViewMovieFailed(const QString& reason);

    // --- state
    [[nodiscard]] VideoEngine* player() const { return m_player; }
    [[nodiscard]] QString vodId() const { return m_vodId; }
    [[nodiscard]] QString entrance() const { return m_entrance; }
    [[nodiscard]] const std::optional<History>& history() const { return m_history; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<VideoInfo>& videoInfo() const { return m_videoInfo; }
    [[nodiscard]] const VideoComment& videoComment() const { return m_videoComment; }
    [[nodiscard]] qint64 currentPlayUrlId() const { return m_currentPlayUrlId; }
    [[nodiscard]] std::optional<VideoPlayUrls> currentPlayUrl() const;
    [[nodiscard]] int currentEpisodeIndex() const;
    [[nodiscard]] QString currentEpisodeName() const;
    [[nodiscard]] QList<VideoPlayUrlResource> resolutions() const;
    [[nodiscard]] const std::optional<VideoPlayUrlResource>& currentResolution() const { return m_currentResolution; }
    [[nodiscard]] QString currentPlayRate() const { return m_currentPlayRate; }
    [[nodiscard]] QStringList playRates() const { return kPlayRates; }
    [[nodiscard]] QString rateIcon() const;
    [[nodiscard]] bool isLastEpisode() const;
    [[nodiscard]] double currentPlayOpening() const;
    [[nodiscard]] double currentPlayEnding() const;
    [[nodiscard]] QString currentMediaUrl() const { return m_currentMediaUrl; }
    [[nodiscard]] qint64 lastSavedSecond() const { return m_lastSavedSecond; }
    [[nodiscard]] bool showEpisodeMask() const { return m_showEpisodeMask; }
    [[nodiscard]] bool mouseOnEpisodeMask() const { return m_mouseOnEpisodeMask; }
    [[nodiscard]] bool forceDisplayControl() const { return m_forceDisplayControl; }
    [[nodiscard]] bool isDragging() const { return m_isDragging; }
    [[nodiscard]] bool isSettingCustomSkipTag() const { return m_isSettingCustomSkipTag; }
    [[nodiscard]] bool isAdPlaying() const { return m_ads.isAdPlaying(); }
    [[nodiscard]] AdPlayerCore& ads() { return m_ads; }
    void setShowEpisodeMask(bool value);
    void setMouseOnEpisodeMask(bool value);
    void setForceDisplayControl(bool value);
    void setDragging(bool value);

    // The whole episode list the core navigates: a preview first when there is one, then episodes.
    [[nodiscard]] virtual QList<VideoPlayUrls> playList() const = 0;

    // QML views of the records.
    [[nodiscard]] QVariantMap videoInfoMap() const;
    [[nodiscard]] QVariantList recommendRows() const;
    [[nodiscard]] QVariantList commentRows() const;
    [[nodiscard]] int commentTotal() const;
    [[nodiscard]] QVariantList playListRows() const;
    [[nodiscard]] QVariantList resolutionRows() const;
    [[nodiscard]] QVariantMap currentResolutionMap() const;

    // The rate as the controls show it: at least one fractional digit (1 -> "1.0", 0.75 -> "0.75").
    [[nodiscard]] static QString rateText(double rate);

Q_SIGNALS:
    void titleChanged();
    void loadingChanged();
    void videoInfoChanged();
    void videoCommentChanged();
    void playListChanged();
    void currentPlayUrlIdChanged();
    void resolutionsChanged();
    void currentResolutionChanged();
    void currentPlayRateChanged();
    void showEpisodeMaskChanged();
    void mouseOnEpisodeMaskChanged();
    void forceDisplayControlChanged();
    void isDraggingChanged();
    void isSettingCustomSkipTagChanged();
    void focusTargetsChanged();
    // The page scrolls back to its top (300 ms, ease-in-out) for a new episode.
    void scrollToTopRequested();

protected:
    // The loaders of the concrete page.
    virtual QCoro::Task<> fetchVideoInfo() = 0;
    virtual QCoro::Task<> fetchComment() = 0;
    virtual QCoro::Task<> fetchPlayList() = 0;
    virtual QCoro::Task<> fetchPlayUrlConfig() = 0;
    virtual QCoro::Task<std::optional<VideoPlayUrls>> fetchRemoteHistoryUrl() = 0;
    virtual void clearPlayList() = 0;
    // Which picture-in-picture source this page is.
    [[nodiscard]] virtual int pipSource() const = 0;

    void setVideoInfo(std::optional<VideoInfo> info);
    void setVideoComment(VideoComment comment);
    void setCurrentPlayUrlId(qint64 id);
    void setLoading(bool loading);
    void notifyPlayListChanged();
    void onTokenChanged() override;

private:
    void _resetPlayerData();
    void _saveHistory(qint64 position);
    void _setSettingCustomSkipTag(bool value);
    void _setCurrentResolution(std::optional<VideoPlayUrlResource> resolution);
    void _setCurrentPlayRate(const QString& rate);
    void _onPosition(double position);
    void _onDuration(double duration);
    void _onPlaying(bool playing);
    void _onBuffering(bool buffering);
    QCoro::Task<> _handleCompletion();
    QCoro::Task<> _switchAndToast(VideoPlayUrls episode, QString toast);

    VideoEngine* m_player = nullptr;
    AdPlayerCore m_ads;
    QString m_vodId;
    QString m_entrance;
    std::optional<History> m_history;
    bool m_loading = false;
    std::optional<VideoInfo> m_videoInfo;
    VideoComment m_videoComment;
    qint64 m_currentPlayUrlId = 0;
    std::optional<VideoPlayUrlResource> m_currentResolution;
    QString m_currentPlayRate = QStringLiteral("1.0");
    bool m_showEpisodeMask = false;
    bool m_mouseOnEpisodeMask = false;
    bool m_isSettingCustomSkipTag = false;
    bool m_forceDisplayControl = false;
    bool m_isDragging = false;
    QString m_currentMediaUrl;
    qint64 m_lastSavedSecond = 0;
    QTimer m_completionTimer;
    bool m_closed = false;
    QPointer<QQuickItem> m_pageFocusScope;
    QPointer<QQuickItem> m_fullscreenFocusNode;
};

} // namespace vesnor
