#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// An icon drawn in one colour: the asset's shape (its alpha) filled with `color`, so one outlined
// asset serves every state (normal grey, accent on hover). An SVG stays sharp at any size and pixel
// ratio because it is rendered at the item's own size; a raster picture (PNG, for the few badges
// drawn as pictures) is scaled smoothly and tinted the same way.
class SvgIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SvgIcon(QQuickItem* parent = nullptr);

    // qrc:/..., :/... or file: address of an SVG or a raster picture.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl& source);

    // Invalid colour: the asset's own colours.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

    Q_PROPERTY(bool valid READ isValid NOTIFY sourceChanged)
    [[nodiscard]] bool isValid() const { return m_renderer.isValid() || !m_image.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    QUrl m_source;
    QColor m_color;
    QSvgRenderer m_renderer;
    QImage m_image; // raster sources
};

} // namespace vesnor
