#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace vesnor {

// The modules of one QR code, row by row; true is a dark module. Empty when there is nothing to
// encode or the text does not fit a QR code.
struct QrMatrix {
    int size = 0;
    QList<bool> modules;

    [[nodiscard]] bool isEmpty() const { return size == 0; }
    [[nodiscard]] bool dark(int x, int y) const { return modules.at(y * size + x); }

    // The text as UTF-8 bytes at error-correction level M (libqrencode).
    [[nodiscard]] static QrMatrix encode(const QString& text);
};

// A QR code of `text` on a white square: the modules scaled to the largest whole pixel size that
// fits with a quiet zone of two modules, centred. An empty text draws the white box alone.
class QrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QrCode(QQuickItem* parent = nullptr);

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // Modules per side of the code drawn now (0 for none).
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
    [[nodiscard]] int moduleCount() const { return m_matrix.size; }

    void paint(QPainter* painter) override;

    // The drawing itself, for the item and for pictures made without a scene.
    static void draw(QPainter& painter, const QRectF& box, const QrMatrix& matrix, const QColor& color);

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    QrMatrix m_matrix;
};

} // namespace vesnor
