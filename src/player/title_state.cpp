/*
 * Holds what is known about the title being played and derives the play list, the current episode
 * and its skip points from it. The details, the episodes and the selected id are stored; the
 * derived values are worked out on each call by searching the combined list for that id, so
 * nothing cached can go stale. In return, a setter that changes one of these inputs has to emit
 * the signals of the values derived from it, which notifyPlayListChanged does for list changes.
 */
#include "player/title_state.h"

namespace vesnor {

namespace {
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
} // namespace

TitleState::TitleState(QObject* parent) : QObject(parent) {}

// Emits even for an equal request, unlike the setters below that compare first.
void TitleState::setRequest(PlayRequest request) {
    m_request = std::move(request);
    Q_EMIT requestChanged();
}

void TitleState::clearEntrance() {
    if (m_request.entrance.isEmpty())
        return;
    m_request.entrance.clear();
    Q_EMIT requestChanged();
}

void TitleState::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void TitleState::setVideoInfo(std::optional<VideoInfo> info) {
    if (m_videoInfo == info)
        return;
    m_videoInfo = std::move(info);
    Q_EMIT videoInfoChanged();
    notifyPlayListChanged(); // the preview entry follows the details
}

void TitleState::setVideoComment(VideoComment comment) {
    m_videoComment = std::move(comment);
    Q_EMIT videoCommentChanged();
}

void TitleState::setEpisodes(VideoPlayList list) {
    if (m_episodes == list)
        return;
    m_episodes = std::move(list);
    notifyPlayListChanged();
}

// Edits a copy, because setEpisodes compares against m_episodes: changing the entries in place
// would make both sides equal and no signal would go out. An unknown id changes nothing, and
// changes that leave the entry equal are dropped by that same comparison.
void TitleState::replaceEpisode(qint64 vurlId, const VideoPlayUrls::Changes& changes) {
    VideoPlayList list = m_episodes;
    bool found = false;
    for (VideoPlayUrls& entry : list.urls) {
        if (entry.vurlId.value_or(0) == vurlId) {
            entry = entry.copyWith(changes);
            found = true;
        }
    }
    if (found)
        setEpisodes(std::move(list));
}

std::optional<VideoPlayUrls> TitleState::previewPlayUrl() const {
    if (!m_videoInfo || !m_videoInfo->vodInfo || !m_videoInfo->vodInfo->previewPlayUrl)
        return std::nullopt;
    VideoPlayUrls preview;
    preview.name = tr("预览");
    // Id 0 marks the preview; SkipPoints tests for it to leave the preview unskipped.
    preview.vurlId = 0;
    preview.url = m_videoInfo->vodInfo->previewPlayUrl;
    return preview;
}

QList<VideoPlayUrls> TitleState::playList() const {
    QList<VideoPlayUrls> list;
    // The preview goes first, so it shifts the indexes: with a preview and three episodes the
    // first episode has index 1.
    if (auto preview = previewPlayUrl())
        list.append(*preview);
    list.append(m_episodes.urls);
    return list;
}

void TitleState::setCurrentPlayUrlId(qint64 id) {
    if (m_currentPlayUrlId == id)
        return;
    m_currentPlayUrlId = id;
    Q_EMIT currentPlayUrlIdChanged();
    // The resolutions are read from the selected entry, so they change along with the id.
    Q_EMIT resolutionsChanged();
}

std::optional<VideoPlayUrls> TitleState::currentPlayUrl() const {
    const QList<VideoPlayUrls> list = playList();
    for (const VideoPlayUrls& entry : list) {
        // An entry without an id counts as 0, the preview's id. The first match wins, so the
        // preview is found before such an entry.
        if (entry.vurlId.value_or(0) == m_currentPlayUrlId)
            return entry;
    }
    return std::nullopt;
}

int TitleState::currentEpisodeIndex() const {
    const QList<VideoPlayUrls> list = playList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).vurlId.value_or(0) == m_currentPlayUrlId)
            return i;
    }
    return -1;
}

QString TitleState::currentEpisodeName() const {
    const auto episode = currentPlayUrl();
    return episode ? orEmpty(episode->name) : QString();
}

QList<VideoPlayUrlResource> TitleState::resolutions() const {
    const auto episode = currentPlayUrl();
    return episode ? episode->resources : QList<VideoPlayUrlResource>();
}

bool TitleState::isLastEpisode() const {
    const int count = int(playList().size());
    // The count check matters for an empty list: the index is then -1 and count - 1 is -1 too,
    // which would report a last episode. A lone preview has index 0 of 1 and does count as last.
    return count > 0 && currentEpisodeIndex() == count - 1;
}

double TitleState::serverOpening() const {
    const auto episode = currentPlayUrl();
    // Times with another timeSource are reported as 0, which SkipPoints takes as no server point
    // and so falls back to the viewer's own.
    if (!episode || !episode->detail || episode->detail->timeSource != 1)
        return 0;
    return double(episode->detail->startAt.count());
}

double TitleState::serverEnding() const {
    const auto episode = currentPlayUrl();
    if (!episode || !episode->detail || episode->detail->timeSource != 1)
        return 0;
    return double(episode->detail->endAt.count());
}

void TitleState::setCurrentResolution(std::optional<VideoPlayUrlResource> resolution) {
    if (m_currentResolution == resolution)
        return;
    m_currentResolution = std::move(resolution);
    Q_EMIT currentResolutionChanged();
}

void TitleState::setCurrentPlayRate(const QString& rate) {
    if (m_currentPlayRate == rate)
        return;
    m_currentPlayRate = rate;
    Q_EMIT currentPlayRateChanged();
}

// While this is set, SkipPoints::skipOpening and skipEnding return without seeking.
void TitleState::setDragging(bool dragging) {
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    Q_EMIT draggingChanged();
}

QString TitleState::rateText(double rate) {
    QString text = QString::number(rate, 'f', 2);
    // Trims trailing zeros but keeps one decimal: 1.25 stays, 1.50 becomes 1.5, and 2.00 stops at
    // 2.0.
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

void TitleState::notifyPlayListChanged() {
    Q_EMIT playListChanged();
    // The id itself may be unchanged, but the entry it selects can now be a different one, so
    // readers of the current episode and its resolutions have to look again.
    Q_EMIT currentPlayUrlIdChanged();
    Q_EMIT resolutionsChanged();
}

} // namespace vesnor
