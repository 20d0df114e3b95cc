#pragma once

#include "video_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vesnor {

// Draws the picture of a VideoEngine (letterboxed, aspect ratio kept) through mpv's OpenGL render API.
// Needs the OpenGL scene graph. Several items may show one engine in the same window (the page and the
// floating window); an item in a second window stays black, as mpv renders one GL context per engine.
class VideoEngineItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesnor::VideoEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // Where the engine's subtitles may go inside this item, in its logical pixels.
    Q_PROPERTY(double subtitleSideMargin READ subtitleSideMargin WRITE setSubtitleSideMargin NOTIFY
                   subtitleMarginsChanged)
    Q_PROPERTY(double subtitleBottomMargin READ subtitleBottomMargin WRITE setSubtitleBottomMargin NOTIFY
                   subtitleMarginsChanged)

public:
    explicit VideoEngineItem(QQuickItem* parent = nullptr);
    ~VideoEngineItem() override;

    [[nodiscard]] VideoEngine* engine() const { return m_engine; }
    void setEngine(VideoEngine* engine);
    [[nodiscard]] double subtitleSideMargin() const { return m_subtitleSide; }
    [[nodiscard]] double subtitleBottomMargin() const { return m_subtitleBottom; }
    void setSubtitleSideMargin(double margin);
    void setSubtitleBottomMargin(double margin);

    [[nodiscard]] Renderer* createRenderer() const override;

Q_SIGNALS:
    void engineChanged();
    void subtitleMarginsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    class FrameRenderer;
    using Shared = std::shared_ptr<VideoEngine::Private>;

    // The engine's shared part while it is alive and not disposed; read by the renderer during the
    // scene graph's synchronisation, while the UI thread waits.
    [[nodiscard]] Shared shared() const;
    void enlist();
    void delist();
    void applySubtitleMargins();

    QPointer<VideoEngine> m_engine;
    std::weak_ptr<VideoEngine::Private> m_enlisted;
    QMetaObject::Connection m_destroyedConnection;
    QMetaObject::Connection m_startedConnection;
    double m_subtitleSide = 16;
    double m_subtitleBottom = 24;
};

} // namespace vesnor
