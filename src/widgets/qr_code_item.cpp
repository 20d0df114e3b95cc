#include "qr_code_item.h"

#include <QPainter>

#include <qrencode.h>

#include <cmath>

namespace vesnor {

namespace {

constexpr int kQuietModules = 2;

} // namespace

QrMatrix QrMatrix::encode(const QString& text) {
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    const QByteArray bytes = text.toUtf8();
    // 8-bit data mode: the text's bytes as they are, whatever characters they hold.
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return matrix; // too long for any QR version
    matrix.size = code->width;
    matrix.modules.resize(qsizetype(code->width) * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0; // the lowest bit is the module's colour
    QRcode_free(code);
    return matrix;
}

QrCode::QrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void QrCode::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    m_matrix = QrMatrix::encode(text);
    Q_EMIT textChanged();
    update();
}

void QrCode::setColor(const QColor& color) {
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCode::paint(QPainter* painter) {
    draw(*painter, QRectF(0, 0, width(), height()), m_matrix, m_color);
}

void QrCode::draw(QPainter& painter, const QRectF& box, const QrMatrix& matrix, const QColor& color) {
    painter.fillRect(box, Qt::white);
    if (matrix.isEmpty() || box.isEmpty())
        return;
    const qreal side = std::min(box.width(), box.height());
    const int span = matrix.size + 2 * kQuietModules;
    // Whole pixels per module keep the edges sharp for a camera; tiny boxes fall back to fractions.
    qreal unit = std::floor(side / span);
    if (unit < 1)
        unit = side / span;
    const qreal drawn = unit * matrix.size;
    const QPointF origin(box.left() + (box.width() - drawn) / 2, box.top() + (box.height() - drawn) / 2);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.dark(x, y))
                painter.fillRect(QRectF(origin.x() + x * unit, origin.y() + y * unit, unit, unit), color);
}

} // namespace vesnor
