/*
 * Loads a picture when its source is set and draws it stretched over the item, either as it is or
 * with its shape filled in one colour. The tinted copy is made afresh in each paint(), so a colour
 * change needs just a repaint.
 */
#include "tinted_image.h"

#include <QPainter>

namespace vesnor {

TintedImage::TintedImage(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void TintedImage::setSource(const QUrl& source) {
    if (m_source == source)
        return;
    m_source = source;
    QString path;
    // QImage wants the resource form: qrc:/a/b.png becomes :/a/b.png.
    if (source.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    else
        path = source.toString();
    m_image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_image.isNull()) {
        setImplicitWidth(m_image.width());
        setImplicitHeight(m_image.height());
    }
    Q_EMIT sourceChanged();
    update();
}

void TintedImage::setColor(const QColor& color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void TintedImage::paint(QPainter* painter) {
    if (m_image.isNull())
        return;
    const QRectF target(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_color.isValid()) {
        painter->drawImage(target, m_image);
        return;
    }
    QImage tinted = m_image;
    QPainter tint(&tinted);
    // SourceIn keeps the picture's alpha and replaces its colour, so a half-transparent pixel
    // becomes the tint at half strength. Drawing on the copy detaches it from m_image.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), m_color);
    tint.end();
    painter->drawImage(target, tinted);
}

} // namespace vesnor
