#include "pages/video_player/video_player_controller.h"

#include "api/api_paths.h"
#include "core/detach.h"
#include "core/errors.h"
#include "pages/root/root_controller.h"
#include "services/custom_video_config_service.h"
#include "services/fullscreen_service.h"
#include "services/history_service.h"

#include <QJSEngine>

#include <algorithm>
#include <QJsonArray>
#include <QLoggingCategory>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcVideoPlayer, "vesnor.player")
} // namespace

VideoPlayerController::VideoPlayerController(QObject* parent)
    : PlayerCoreController(parent), m_videoPlayList(emptyPlayList()) {}

VideoPlayerController::~VideoPlayerController() = default;

VideoPlayerController* VideoPlayerController::create(QQmlEngine*, QJSEngine*) {
    auto* controller = Registry::tryFind<VideoPlayerController>();
    if (!controller)
        controller = Registry::put(std::make_unique<VideoPlayerController>(nullptr));
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

void VideoPlayerController::onInit() {
    PlayerCoreController::onInit();
    if (auto* root = Registry::tryFind<RootController>()) {
        PageHooks hooks;
        hooks.init = [this](const QVariant& args) { detach(init(args)); };
        hooks.reset = [this] { detach(reset()); };
        hooks.isPlaying = [this] { return player()->playing(); };
        hooks.requestFocus = [this] { requestVideoControlsFocus(); };
        hooks.releaseFocus = [this] { releaseFocus(); };
        // The fullscreen controls hold the keys themselves; an ad overlay takes them while it shows.
        hooks.blocksFocus = [this] {
            const auto* fullscreen = Registry::tryFind<FullscreenService>();
            return (fullscreen && fullscreen->isVideoFullscreen() && fullscreen->videoView() == this) ||
                   isAdPlaying();
        };
        root->setPageHooks(RootPageIndex::videoPlayer, std::move(hooks));
    }
}

void VideoPlayerController::onClose() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPageHooks(RootPageIndex::videoPlayer, {});
    PlayerCoreController::onClose();
}

int VideoPlayerController::pipSource() const { return PipSource::videoPlayer; }

VideoPlayList VideoPlayerController::emptyPlayList() { return VideoPlayList::empty(); }

void VideoPlayerController::videoPlayListValue(VideoPlayList list) {
    if (m_videoPlayList == list)
        return;
    m_videoPlayList = std::move(list);
    notifyPlayListChanged();
}

std::optional<VideoPlayUrls> VideoPlayerController::previewPlayUrl() const {
    const auto& info = videoInfo();
    if (!info || !info->vodInfo || !info->vodInfo->previewPlayUrl)
        return std::nullopt;
    VideoPlayUrls preview;
    preview.name = tr("预览");
    preview.vurlId = 0;
    preview.url = info->vodInfo->previewPlayUrl;
    return preview;
}

QList<VideoPlayUrls> VideoPlayerController::playList() const {
    QList<VideoPlayUrls> list;
    if (auto preview = previewPlayUrl())
        list.append(*preview);
    list.append(m_videoPlayList.urls);
    return list;
}

QCoro::Task<> VideoPlayerController::fetchVideoInfo() {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId()}};
    auto request = post(ApiPaths::resourceGetVodInfo, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return;
    setVideoInfo(VideoInfo::fromJson(result.dataJson()));
}

QCoro::Task<> VideoPlayerController::fetchComment() {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId()},
                           {QStringLiteral("pageSize"), kCommentPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceVodComment, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess()) {
        setVideoComment(VideoComment{});
        co_return;
    }
    setVideoComment(VideoComment::fromJson(result.dataJson()));
}

QCoro::Task<> VideoPlayerController::fetchPlayList() {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId()},
                           {QStringLiteral("pageSize"), kPlayListPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceGetOnePlayList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess()) {
        videoPlayListValue(emptyPlayList());
        co_return;
    }
    videoPlayListValue(VideoPlayList::fromJson(result.dataJson()));
    const QList<VideoPlayUrls>& urls = m_videoPlayList.urls;
    qint64 start = urls.isEmpty() ? 0 : urls.first().vurlId.value_or(0);
    // Opened from the watch history: the episode it names, when the list still has it.
    if (history() && history()->episode) {
        for (const VideoPlayUrls& entry : urls) {
            if (entry.name == history()->episode) {
                start = entry.vurlId.value_or(0);
                break;
            }
        }
    }
    setCurrentPlayUrlId(start);
    detach(fetchPlayUrlConfig());
}

QCoro::Task<> VideoPlayerController::fetchPlayUrlConfig() {
    // Both start together; the episode is played with whatever they brought, even after an error.
    std::exception_ptr error;
    auto wrap = [&error](QCoro::Task<> task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    auto detail = wrap(fetchPlayUrlDetail());
    auto resource = wrap(fetchPlayUrlResource());
    co_await std::move(detail);
    co_await std::move(resource);
    co_await play();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<> VideoPlayerController::fetchPlayUrlDetail() {
    if (vodId().isEmpty() || currentPlayUrlId() == 0)
        co_return;
    try {
        const QJsonObject body{{QStringLiteral("vod_id"), vodId()}, {QStringLiteral("vurl_id"), currentPlayUrlId()}};
        auto request = post(ApiPaths::resourceVurlDetailShowOne, body);
        const ApiResult result = co_await std::move(request);
        if (!result.isSuccess())
            co_return;
        const VideoPlayUrlDetail detail = VideoPlayUrlDetail::fromJson(result.dataJson());
        // The viewer's own points as the server keeps them: stored before the list shows the detail,
        // so the skip buttons never see the detail without them.
        if (detail.timeSource == 2) {
            if (auto* custom = Registry::tryFind<CustomVideoConfigService>()) {
                auto sync = custom->syncFromRemoteDetail(vodId(), detail);
                co_await std::move(sync);
            }
        }
        _replaceEpisode(currentPlayUrlId(), [&detail](const VideoPlayUrls& entry) { return entry.copyWith({.resources = std::nullopt, .detail = detail}); });
    } catch (const std::exception& e) {
        qCDebug(lcVideoPlayer) << "episode detail:" << e.what();
    }
}

QCoro::Task<> VideoPlayerController::fetchPlayUrlResource() {
    const qint64 id = currentPlayUrlId();
    if (id == 0)
        co_return;
    const auto episode = currentPlayUrl();
    if (episode && !episode->resources.isEmpty())
        co_return;
    try {
        const QJsonObject body{{QStringLiteral("vurl_id"), id}};
        auto request = post(ApiPaths::resourceVurlDetail, body);
        const ApiResult result = co_await std::move(request);
        if (!result.isSuccess())
            co_return;
        QList<VideoPlayUrlResource> resources;
        for (const QJsonValue& value : result.dataList()) {
            if (!value.isObject())
                throw DecodeError(QStringLiteral("a resolution is not an object"));
            resources.append(VideoPlayUrlResource::fromJson(value.toObject()));
        }
        _replaceEpisode(id, [&resources](const VideoPlayUrls& entry) { return entry.copyWith({.resources = resources, .detail = std::nullopt}); });
    } catch (const std::exception& e) {
        qCDebug(lcVideoPlayer) << "episode resolutions:" << e.what();
    }
}

void VideoPlayerController::_replaceEpisode(qint64 vurlId,
                                            const std::function<VideoPlayUrls(const VideoPlayUrls&)>& change) {
    VideoPlayList list = m_videoPlayList;
    bool found = false;
    for (VideoPlayUrls& entry : list.urls) {
        if (entry.vurlId.value_or(0) == vurlId) {
            entry = change(entry);
            found = true;
        }
    }
    if (found)
        videoPlayListValue(std::move(list));
}

QCoro::Task<std::optional<VideoPlayUrls>> VideoPlayerController::fetchRemoteHistoryUrl() {
    auto* history = Registry::tryFind<HistoryService>();
    if (!history)
        co_return std::nullopt;
    try {
        auto fetching = history->fetchHistory();
        const QList<History> records = co_await std::move(fetching);
        const QString id = vodId();
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&id](const History& r) { return r.vodId && *r.vodId == id; });
        if (record == records.end() || !record->episode)
            co_return std::nullopt;
        const QList<VideoPlayUrls> list = playList();
        const auto entry = std::find_if(list.begin(), list.end(),
                                        [&record](const VideoPlayUrls& e) { return e.name && *e.name == *record->episode; });
        if (entry == list.end() || entry->vurlId.value_or(0) == currentPlayUrlId())
            co_return std::nullopt;
        co_return VideoPlayUrls(*entry);
    } catch (const std::exception& e) {
        qCDebug(lcVideoPlayer) << "history episode:" << e.what();
    }
    co_return std::nullopt;
}

} // namespace vesnor
