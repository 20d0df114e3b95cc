#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// Which card of the discover page shows an enlarged copy above the page, and whether that copy
// grows or shrinks. Cards are named by their key (ranking id and name: the same card on screen).
// Moving from card A to card B: A's copy shrinks as the exiting copy while B's grows, and A's is
// gone 150 ms after the switch. Leaving a card for empty space: 50 ms later its copy starts
// shrinking, and 150 ms after that it is gone.
class DiscoverHoverState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString hoveredKey READ hoveredKey NOTIFY changed)
    Q_PROPERTY(QString exitingKey READ exitingKey NOTIFY changed)
    Q_PROPERTY(bool isReversing READ isReversing NOTIFY changed)

public:
    static constexpr int kExitDelayMs = 50;
    static constexpr int kAnimationMs = 150;
    static constexpr qreal kScale = 1.4;

    explicit DiscoverHoverState(QObject* parent = nullptr);

    [[nodiscard]] QString hoveredKey() const { return m_hoveredKey; }
    [[nodiscard]] QString exitingKey() const { return m_exitingKey; }
    [[nodiscard]] bool isReversing() const { return m_reversing; }
    [[nodiscard]] int enterGeneration() const { return m_enterGeneration; }
    [[nodiscard]] int hoverGeneration() const { return m_hoverGeneration; }

    Q_INVOKABLE void hoverEnter(const QString& key);
    Q_INVOKABLE void hoverExit(const QString& key);
    // The card is drawn see-through while its grown copy stands in for it.
    Q_INVOKABLE [[nodiscard]] bool isCardHidden(const QString& key) const;

    // Where the copy of a card goes inside the page, so that the copy scaled about its centre never
    // leaves the page: x within [0.2 w, W - 1.2 w], y within [0.2 h, H - 1.2 h] (the lower bound wins
    // in a page too small for both).
    Q_INVOKABLE static QPointF copyPosition(const QRectF& card, const QSizeF& page);

Q_SIGNALS:
    void changed();

private:
    void _set(QString hovered, QString exiting, bool reversing);

    QString m_hoveredKey;
    QString m_exitingKey;
    bool m_reversing = false;
    int m_enterGeneration = 0;
    int m_hoverGeneration = 0;
};

} // namespace vesnor
