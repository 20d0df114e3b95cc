#include "video_engine_item.h"

#include "video_engine_private.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>

namespace vesnor {

// Lives on the scene graph's render thread. It holds the engine's shared part while it draws, so a
// dispose() on the UI thread never pulls the core out from under a frame; the render context is made
// and freed here, with the GL context current, before the core can be destroyed.
class VideoEngineItem::FrameRenderer : public QQuickFramebufferObject::Renderer {
public:
    ~FrameRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject* item) override {
        m_wanted = static_cast<VideoEngineItem*>(item)->shared();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        return new QOpenGLFramebufferObject(size, QOpenGLFramebufferObjectFormat());
    }

    void render() override {
        if (m_shared != m_wanted || (m_shared && m_shared->disposed)) {
            release();
            if (m_wanted && !m_wanted->disposed)
                m_shared = m_wanted;
        }
        if (m_shared && !m_attached) {
            bool created = false;
            m_attached = m_shared->attachRenderer(&created);
            if (created)
                m_shared->notifyRendererCreated();
        }
        QOpenGLFramebufferObject* fbo = framebufferObject();
        if (m_attached && fbo) {
            if (m_shared->draw(static_cast<int>(fbo->handle()), fbo->width(), fbo->height()))
                m_shared->notifyFrameDrawn();
        } else if (QOpenGLContext* gl = QOpenGLContext::currentContext()) {
            QOpenGLFunctions* f = gl->functions();
            f->glClearColor(0, 0, 0, 1);
            f->glClear(GL_COLOR_BUFFER_BIT);
        }
        // mpv leaves its own GL state behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void release() {
        if (m_shared && m_attached)
            m_shared->detachRenderer();
        m_attached = false;
        m_shared.reset(); // may be the last owner: the core then ends on a worker thread
    }

    Shared m_wanted;
    Shared m_shared;
    bool m_attached = false;
};

VideoEngineItem::VideoEngineItem(QQuickItem* parent) : QQuickFramebufferObject(parent) {}

VideoEngineItem::~VideoEngineItem() { delist(); }

void VideoEngineItem::setEngine(VideoEngine* engine) {
    if (m_engine == engine)
        return;
    delist();
    disconnect(m_destroyedConnection);
    m_engine = engine;
    disconnect(m_startedConnection);
    if (engine) {
        m_destroyedConnection = connect(engine, &QObject::destroyed, this, [this] { update(); });
        // An engine still waiting for its library is drawn once it runs.
        m_startedConnection = connect(engine, &VideoEngine::started, this, [this] {
            enlist();
            applySubtitleMargins();
            update();
        });
    }
    enlist();
    applySubtitleMargins();
    emit engineChanged();
    update();
}

void VideoEngineItem::setSubtitleSideMargin(double margin) {
    if (qFuzzyCompare(m_subtitleSide, margin))
        return;
    m_subtitleSide = margin;
    applySubtitleMargins();
    emit subtitleMarginsChanged();
}

void VideoEngineItem::setSubtitleBottomMargin(double margin) {
    if (qFuzzyCompare(m_subtitleBottom, margin))
        return;
    m_subtitleBottom = margin;
    applySubtitleMargins();
    emit subtitleMarginsChanged();
}

void VideoEngineItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.height() != oldGeometry.height())
        applySubtitleMargins();
}

// The engine draws in one item at a time (the others have no engine), so the item showing it sets
// the margins for its own size.
void VideoEngineItem::applySubtitleMargins() {
    // An engine waiting for its library gets them when it starts; asking now would load the library.
    if (m_engine && m_engine->isStarted() && height() > 0)
        m_engine->setSubtitleMargins(m_subtitleSide, m_subtitleBottom, height());
}

QQuickFramebufferObject::Renderer* VideoEngineItem::createRenderer() const { return new FrameRenderer; }

VideoEngineItem::Shared VideoEngineItem::shared() const {
    return m_engine && m_engine->d && !m_engine->d->disposed ? m_engine->d : nullptr;
}

void VideoEngineItem::enlist() {
    if (const Shared p = shared()) {
        p->items.append(QPointer<QQuickItem>(this));
        m_enlisted = p;
    }
}

void VideoEngineItem::delist() {
    if (const Shared p = m_enlisted.lock())
        p->items.removeAll(QPointer<QQuickItem>(this));
    m_enlisted.reset();
}

} // namespace vesnor
