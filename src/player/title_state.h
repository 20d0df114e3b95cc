#pragma once

#include "models/video_comment.h"
#include "models/video_info.h"
#include "models/video_play_list.h"
#include "player/play_request.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vesnor {

// The title a player has open: what was asked for, what the backend said about it, the episode and
// resolution being played and the rate. The parts of the player read it and change it through its
// setters; each setter notifies only a change.
class TitleState : public QObject {
    Q_OBJECT

public:
    explicit TitleState(QObject* parent = nullptr);

    // --- the request
    [[nodiscard]] const PlayRequest& request() const { return m_request; }
    [[nodiscard]] const QString& vodId() const { return m_request.vodId; }
    [[nodiscard]] const QString& entrance() const { return m_request.entrance; }
    [[nodiscard]] const std::optional<History>& history() const { return m_request.history; }
    void setRequest(PlayRequest request);
    // Leaving the page forgets where the viewer came from; the title and its history stay.
    void clearEntrance();

    // --- what the backend said
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<VideoInfo>& videoInfo() const { return m_videoInfo; }
    [[nodiscard]] const VideoComment& videoComment() const { return m_videoComment; }
    [[nodiscard]] const VideoPlayList& episodes() const { return m_episodes; }
    void setLoading(bool loading);
    void setVideoInfo(std::optional<VideoInfo> info);
    void setVideoComment(VideoComment comment);
    void setEpisodes(VideoPlayList list);
    // Changes the entry with the id, when the list has it.
    void replaceEpisode(qint64 vurlId, const VideoPlayUrls::Changes& changes);

    // The synthetic episode of a title's preview clip, when it has one.
    [[nodiscard]] std::optional<VideoPlayUrls> previewPlayUrl() const;
    // The whole list the player moves through: the preview first when there is one, then the episodes.
    [[nodiscard]] QList<VideoPlayUrls> playList() const;

    // --- the episode being played
    [[nodiscard]] qint64 currentPlayUrlId() const { return m_currentPlayUrlId; }
    void setCurrentPlayUrlId(qint64 id);
    [[nodiscard]] std::optional<VideoPlayUrls> currentPlayUrl() const;
    [[nodiscard]] int currentEpisodeIndex() const;
    [[nodiscard]] QString currentEpisodeName() const;
    [[nodiscard]] QList<VideoPlayUrlResource> resolutions() const;
    [[nodiscard]] bool isLastEpisode() const;
    // The backend's own opening and ending of the episode (points of time source 1), 0 without them.
    [[nodiscard]] double serverOpening() const;
    [[nodiscard]] double serverEnding() const;

    [[nodiscard]] const std::optional<VideoPlayUrlResource>& currentResolution() const { return m_currentResolution; }
    void setCurrentResolution(std::optional<VideoPlayUrlResource> resolution);
    [[nodiscard]] const QString& currentMediaUrl() const { return m_currentMediaUrl; }
    void setCurrentMediaUrl(QString url) { m_currentMediaUrl = std::move(url); }
    [[nodiscard]] const QString& currentPlayRate() const { return m_currentPlayRate; }
    void setCurrentPlayRate(const QString& rate);

    // The seek bar is being dragged: positions are the viewer's, not playback's.
    [[nodiscard]] bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);

    // The rate as the controls show it: at least one fractional digit (1 -> "1.0", 0.75 -> "0.75").
    [[nodiscard]] static QString rateText(double rate);

Q_SIGNALS:
    void requestChanged();
    void loadingChanged();
    void videoInfoChanged();
    void videoCommentChanged();
    void playListChanged();
    void currentPlayUrlIdChanged();
    void resolutionsChanged();
    void currentResolutionChanged();
    void currentPlayRateChanged();
    void draggingChanged();

private:
    void notifyPlayListChanged();

    PlayRequest m_request;
    bool m_loading = false;
    std::optional<VideoInfo> m_videoInfo;
    VideoComment m_videoComment;
    VideoPlayList m_episodes = VideoPlayList::empty();
    qint64 m_currentPlayUrlId = 0;
    std::optional<VideoPlayUrlResource> m_currentResolution;
    QString m_currentMediaUrl;
    QString m_currentPlayRate = QStringLiteral("1.0");
    bool m_dragging = false;
};

} // namespace vesnor
