#include "video_engine_private.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QThread>

#include <algorithm>

#include <mpv/render_gl.h>

#include <thread>

Q_LOGGING_CATEGORY(lcEngine, "vesnor.engine")

namespace vesnor {

void settleWaits(std::vector<std::shared_ptr<EngineWait>>& waits) {
    auto taken = std::exchange(waits, {});
    for (const auto& wait : taken) {
        wait->done = true;
        if (auto handle = std::exchange(wait->handle, {})) {
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }
}

namespace {

bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void* procAddress(void*, const char* name) {
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}

} // namespace

void VideoEngine::Private::onRenderUpdate(void* context) { static_cast<Private*>(context)->requestItemUpdates(); }

template <class F> void VideoEngine::Private::onUi(const std::weak_ptr<Private>& weak, F f) {
    if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [weak, f = std::move(f)] {
                if (auto p = weak.lock())
                    f(*p);
            },
            Qt::QueuedConnection);
    }
}

VideoEngine::Private::~Private() {
    if (render) {
        // Only a renderer can be the last owner while a render context exists, so this is its thread
        // with its GL context current.
        mpv_render_context_set_update_callback(render, nullptr, nullptr);
        mpv_render_context_free(render);
        render = nullptr;
    }
    if (!mpv)
        return;
    if (onUiThread()) {
        mpv_terminate_destroy(mpv);
    } else {
        std::thread([handle = mpv] { mpv_terminate_destroy(handle); }).detach();
    }
    mpv = nullptr;
}

bool VideoEngine::Private::attachRenderer(bool* created) {
    *created = false;
    std::lock_guard lock(renderMutex);
    if (disposed || !mpv)
        return false;
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    if (!gl)
        return false;
    if (render) {
        // mpv allows one render context per core, bound to the GL context it was made in.
        if (renderGl != gl)
            return false;
        ++renderUsers;
        return true;
    }
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int rc = mpv_render_context_create(&render, mpv, params); rc < 0) {
        qCWarning(lcEngine) << "video output unavailable:" << mpv_error_string(rc);
        render = nullptr;
        return false;
    }
    renderGl = gl;
    renderUsers = 1;
    mpv_render_context_set_update_callback(render, &onRenderUpdate, this);
    *created = true;
    return true;
}

void VideoEngine::Private::detachRenderer() {
    {
        std::lock_guard lock(renderMutex);
        if (renderUsers > 0 && --renderUsers > 0)
            return;
        if (!render)
            return;
        mpv_render_context_set_update_callback(render, nullptr, nullptr);
        mpv_render_context_free(render);
        render = nullptr;
        renderGl = nullptr;
    }
    notifyRendererReleased();
}

bool VideoEngine::Private::draw(int fbo, int width, int height) {
    std::lock_guard lock(renderMutex);
    if (!render || QOpenGLContext::currentContext() != renderGl)
        return false;
    const bool newFrame = (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0;
    mpv_opengl_fbo target{fbo, width, height, 0};
    // A framebuffer object already has the orientation Qt Quick expects; only the window's own
    // framebuffer (0) would need flipping.
    int flipY = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render, params);
    return newFrame;
}

void VideoEngine::Private::requestItemUpdates() {
    if (itemUpdateQueued.exchange(true))
        return;
    onUi(weak_from_this(), [](Private& p) {
        p.itemUpdateQueued = false;
        for (const auto& item : std::as_const(p.items))
            if (item)
                item->update();
    });
}

void VideoEngine::Private::notifyFrameDrawn() {
    onUi(weak_from_this(), [](Private& p) {
        if (p.engine && !p.disposed)
            emit p.engine->frameDrawn();
    });
}

void VideoEngine::Private::notifyRendererCreated() { onUi(weak_from_this(), [](Private& p) { p.useVideoOutput(true); }); }

void VideoEngine::Private::notifyRendererReleased() { onUi(weak_from_this(), [](Private& p) { p.useVideoOutput(false); }); }

void VideoEngine::Private::useVideoOutput(bool drawn) {
    if (disposed || !mpv || headless || !engine || videoOutput == drawn)
        return;
    videoOutput = drawn;
    // mpv ends a file whose video output cannot start, and drops the picture of one whose render
    // context goes away; so the picture goes to the null output while no item can draw it.
    const char* output = drawn ? "libmpv" : "null";
    if (!(loaded || loading)) {
        mpv_set_property_async(mpv, 0, "vo", MPV_FORMAT_STRING, &output);
        return;
    }
    // Changing the output under a file re-reads the stream from a second before the current position,
    // which ffmpeg refuses within an HLS stream's first second (mpv then jumps to the end), and a track
    // mpv dropped with its render context is not chosen again. So the file is loaded again at the same
    // position and pause state, the engine's reported state held meanwhile: a short stall, no jump.
    // Another change while the file loads again keeps the position that load was going to.
    // A file loaded at a start not yet confirmed has shown nothing either: it loads at that start again.
    const bool shown = loaded && !confirmingStart;
    const double at = shown ? std::max(0.0, observed.timePos)
                            : reloading ? reloadAt
                                        : startAt ? *startAt : pendingSeek.value_or(0.0);
    ++serial;
    reloading = shown || reloading; // a first load under way has shown nothing yet and simply starts again
    confirmingStart = false;
    reloadAt = at;
    loaded = false;
    loading = true;
    expectedEntry = -1;
    pendingSeek.reset();
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(mpv, 0, stop);
    mpv_set_property_async(mpv, 0, "vo", MPV_FORMAT_STRING, &output);
    const QByteArray address = engine->m_address.toUtf8();
    // A start this close to 0 would aim before the stream's first packet (see VideoEngine::seek).
    const QByteArray start = at > kEdgeLead ? "start=" + QByteArray::number(at, 'f', 3) : QByteArray();
    const char* load[] = {"loadfile", address.constData(), "replace", start.isEmpty() ? nullptr : start.constData(), nullptr};
    mpv_command_async(mpv, engine->loadTag(), load);
}

} // namespace vesnor
