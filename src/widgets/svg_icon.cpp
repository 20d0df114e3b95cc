/*
 * Loads a vector or raster picture and paints it over the whole item, in its own colours or as a
 * flat tint. A new source fills either the SVG renderer or the image, and painting picks whichever
 * one holds a picture. Changes of source or colour schedule a repaint.
 */
#include "svg_icon.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

namespace vesnor {

Q_LOGGING_CATEGORY(lcSvgIcon, "vesnor.svgicon")

SvgIcon::SvgIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Keeps the icon crisp while the hover animation scales it.
    setMipmap(true);
}

void SvgIcon::setSource(const QUrl& source) {
    if (m_source == source)
        return;
    m_source = source;
    QString path;
    // Qt opens resources by a colon path: qrc:/icons/a.svg becomes :/icons/a.svg.
    if (source.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    else
        path = source.toString();
    // Both holders are emptied first; an SVG left in the renderer would be drawn in place of a
    // raster picture set after it.
    m_renderer.load(QByteArray());
    m_image = QImage();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        if (!m_renderer.load(path))
            qCWarning(lcSvgIcon) << "cannot read icon" << source;
    } else if (!source.isEmpty()) {
        m_image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (m_image.isNull())
            qCWarning(lcSvgIcon) << "cannot read icon" << source;
        else {
            setImplicitWidth(m_image.width());
            setImplicitHeight(m_image.height());
        }
    }
    Q_EMIT sourceChanged();
    update();
}

void SvgIcon::setColor(const QColor& color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void SvgIcon::paint(QPainter* painter) {
    if (!isValid() || width() <= 0 || height() <= 0)
        return;
    const QRectF target(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const auto draw = [&](QPainter* onto) {
        if (m_renderer.isValid())
            m_renderer.render(onto, target);
        else
            onto->drawImage(target, m_image);
    };
    if (!m_color.isValid()) {
        draw(painter);
        return;
    }
    // Tint: draw the shape, then keep its alpha and replace its colour.
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The layer is sized in device pixels: a 20 by 20 item at ratio 1.5 gets 30 by 30.
    QImage image((target.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // This painter has to end before the image is drawn, hence the block.
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        draw(&p);
        // SourceIn scales the fill by the alpha already there, so soft edges stay soft.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(target, m_color);
    }
    painter->drawImage(target, image);
}

} // namespace vesnor
