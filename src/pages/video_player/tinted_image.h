#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// A bundled raster picture drawn in one colour (its alpha filled with `color`), for pictures whose
// state shows as a tint, like the speed badge turning accent while its menu is open.
class TintedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TintedImage(QQuickItem* parent = nullptr);

    // qrc:/..., :/... or file: address.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl& source);

    // Invalid colour: the picture's own colours.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

    Q_PROPERTY(bool valid READ isValid NOTIFY sourceChanged)
    [[nodiscard]] bool isValid() const { return !m_image.isNull(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    QUrl m_source;
    QColor m_color;
    QImage m_image;
};

} // namespace vesnor
