#pragma once

// Shared between the engine (UI thread) and the items' renderers (scene graph render threads).

#include "video_engine.h"

#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>

#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QOpenGLContext;

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace vesnor {

// Observed properties, by reply_userdata.
enum ObservedProperty : quint64 {
    kPause = 1,
    kTimePos,
    kDuration,
    kEof,
    kSpeed,
    kPausedForCache,
    kVolume,
    kCacheTime,
    kIdle,
};

// Replies carry what they answer in the top byte and the serial of the open or stop in the rest.
enum class Tag : quint64 { none = 0, load = 1, stop = 2, loadedDuration = 3, seek = 4, seekedPosition = 5 };
constexpr int kTagShift = 56;
constexpr quint64 kSerialMask = (quint64(1) << kTagShift) - 1;

inline quint64 tagged(Tag tag, quint64 serial) { return (quint64(tag) << kTagShift) | (serial & kSerialMask); }
inline Tag tagOf(quint64 userdata) { return Tag(userdata >> kTagShift); }
inline quint64 serialOf(quint64 userdata) { return userdata & kSerialMask; }

// One coroutine waiting for a load or a stop to settle.
struct EngineWait {
    quint64 serial = 0;
    bool done = false;
    std::coroutine_handle<> handle;
};

struct EngineWaitAwaiter {
    std::shared_ptr<EngineWait> wait;
    [[nodiscard]] bool await_ready() const noexcept { return wait->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { wait->handle = h; }
    void await_resume() const noexcept {}
};

// Resumes the waiters one turn of the event loop later, so that a caller continuing after an open or
// a stop never runs inside the engine's event handling or its destructor.
void settleWaits(std::vector<std::shared_ptr<EngineWait>>& waits);

struct VideoEngine::Private : std::enable_shared_from_this<VideoEngine::Private> {
    Private() = default;
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;
    // Runs where the last owner lets go: the UI thread, or a render thread after it freed the render
    // context. Render threads must not wait for the core, so there the core ends on a worker thread.
    ~Private();

    mpv_handle* mpv = nullptr;
    bool headless = false;
    std::atomic<bool> disposed{false};

    // Render side: touched by render threads only, under renderMutex. One render context per core;
    // items drawing the same engine in the same GL context share it.
    std::mutex renderMutex;
    mpv_render_context* render = nullptr;
    QOpenGLContext* renderGl = nullptr;
    int renderUsers = 0;
    std::atomic<bool> itemUpdateQueued{false};

    // Attaches a renderer in the current GL context; false when the engine is gone or another GL
    // context already draws it. `created` tells whether this call made the render context.
    bool attachRenderer(bool* created);
    void detachRenderer();
    // Draws the current picture into the bound framebuffer object; true when it was a new frame.
    bool draw(int fbo, int width, int height);
    // Queues update() of every item showing this engine (from the render update callback).
    void requestItemUpdates();
    // From a render thread: a picture reached the screen / a render context now exists.
    void notifyFrameDrawn();
    void notifyRendererCreated();
    void notifyRendererReleased();
    // UI thread: where the picture goes, by whether a render context exists.
    void useVideoOutput(bool drawn);
    static void onRenderUpdate(void* context);
    // Runs f on the UI thread if the shared part still exists then.
    template <class F> static void onUi(const std::weak_ptr<Private>& weak, F f);

    // UI thread only from here on.
    VideoEngine* engine = nullptr;
    QList<QPointer<QQuickItem>> items;
    std::atomic<bool> wakeupQueued{false};

    struct Observed {
        bool pause = false;
        double timePos = 0;
        double duration = 0;
        bool eof = false;
        double speed = 1;
        bool pausedForCache = false;
        double volume = 100;
        double cacheTime = 0;
        bool idle = true;
    } observed;

    static constexpr qint64 kFollowNextStart = -2; // the next START_FILE is the current open's

    // How far inside the file a seek aimed at its very start or end lands (see VideoEngine::seek).
    static constexpr double kEdgeLead = 0.1;

    quint64 serial = 0;           // one per open and per stop; stale replies carry an older one
    bool loading = false;         // an open is under way
    bool loaded = false;          // the current open's file is loaded
    qint64 expectedEntry = -1;    // playlist entry of the current open, once mpv told us
    qint64 startedEntry = -1;     // entry of the last START_FILE
    qint64 lastLoadedEntry = -1;  // entry of the last FILE_LOADED
    std::optional<double> pendingSeek;
    // Set while a seek is on its way: mpv goes on reporting the old position until the seek lands,
    // and a listener would take that for a jump back. The target is reported meanwhile.
    std::optional<double> seekingTo;
    bool videoOutput = false;     // the render API output is on (an item has a render context)
    bool reloading = false;       // loading the same file again for an output change; state held
    double reloadAt = 0;          // where that load starts
    // An open that starts inside the file (a resume): loaded paused at that point, then checked
    // against the duration before it plays (a start at or past the end starts at the beginning).
    std::optional<double> startAt;
    bool playAfterStart = false;
    // Loaded at such a start, until the duration tells whether it was inside the file: the engine
    // still reports a load under way, so that nothing of a start past the end shows through.
    bool confirmingStart = false;
    std::vector<std::shared_ptr<EngineWait>> openWaits;
    std::vector<std::shared_ptr<EngineWait>> stopWaits;
};

} // namespace vesnor
