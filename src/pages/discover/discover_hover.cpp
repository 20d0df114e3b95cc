#include "pages/discover/discover_hover.h"

#include <QTimer>

#include <algorithm>

namespace vesnor {

DiscoverHoverState::DiscoverHoverState(QObject* parent) : QObject(parent) {}

// By value: callers pass the members themselves.
void DiscoverHoverState::_set(QString hovered, QString exiting, bool reversing) {
    if (m_hoveredKey == hovered && m_exitingKey == exiting && m_reversing == reversing)
        return;
    m_hoveredKey = std::move(hovered);
    m_exitingKey = std::move(exiting);
    m_reversing = reversing;
    Q_EMIT changed();
}

void DiscoverHoverState::hoverEnter(const QString& key) {
    ++m_hoverGeneration;
    const bool switching = !m_hoveredKey.isEmpty() && m_hoveredKey != key;
    _set(key, switching ? m_hoveredKey : m_exitingKey, false);
    if (!switching)
        return;
    const int generation = ++m_enterGeneration;
    // The timers belong to this object: a page that is gone runs none of them.
    QTimer::singleShot(kAnimationMs, this, [this, generation] {
        if (generation == m_enterGeneration)
            _set(m_hoveredKey, QString(), m_reversing);
    });
}

void DiscoverHoverState::hoverExit(const QString& key) {
    if (m_hoveredKey.isEmpty() || m_hoveredKey != key)
        return;
    const QString left = m_hoveredKey;
    const int generation = ++m_hoverGeneration;
    QTimer::singleShot(kExitDelayMs, this, [this, left, generation] {
        // Coming back to the card (or moving on to another) within 50 ms keeps the copy as it is:
        // the generation tells, not only the item, so a copy never stays shrunk under the pointer.
        if (m_hoveredKey != left || generation != m_hoverGeneration)
            return;
        _set(m_hoveredKey, m_exitingKey, true);
        QTimer::singleShot(kAnimationMs, this, [this, generation] {
            if (generation == m_hoverGeneration)
                _set(QString(), m_exitingKey, false);
        });
    });
}

bool DiscoverHoverState::isCardHidden(const QString& key) const {
    return !key.isEmpty() && key == m_hoveredKey && !m_reversing && key != m_exitingKey;
}

QPointF DiscoverHoverState::copyPosition(const QRectF& card, const QSizeF& page) {
    const qreal w = card.width();
    const qreal h = card.height();
    const qreal margin = (kScale - 1) / 2; // the part of the card the scaled copy reaches beyond each side
    const qreal x = std::clamp(card.x(), margin * w, std::max(page.width() - (1 + margin) * w, margin * w));
    const qreal y = std::clamp(card.y(), margin * h, std::max(page.height() - (1 + margin) * h, margin * h));
    return {x, y};
}

} // namespace vesnor
