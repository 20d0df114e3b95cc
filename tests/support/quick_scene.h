#pragma once

// Looking at a Qt Quick scene the way the viewer sees it (UI tests only: the including test links Qt
// Quick).

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QString>

#include <algorithm>

namespace vesnor::test {

// The item of that object name under from. Items made by loaders hang in the visual tree, not always
// in the object tree, so the visual tree is searched.
inline QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name)
        return from;
    for (auto* child : from->childItems()) {
        if (auto* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The item drawn on top at a point of the scene: the last-painted visible item that draws something
// there, searched down to the leaves.
inline QQuickItem* topmostAt(QQuickItem* from, const QPointF& scenePoint) {
    if (!from->isVisible() || from->opacity() <= 0)
        return nullptr;
    QList<QQuickItem*> children = from->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* found = topmostAt(*it, scenePoint))
            return found;
    }
    const QPointF local = from->mapFromScene(scenePoint);
    const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < from->width() && local.y() < from->height();
    // Only what draws something counts: a plain container is see-through.
    return inside && (from->flags() & QQuickItem::ItemHasContents) ? from : nullptr;
}

// An item and the items above it, for a message.
inline QString describeItem(QQuickItem* item) {
    if (!item)
        return QStringLiteral("nothing");
    QStringList chain;
    for (QQuickItem* at = item; at; at = at->parentItem())
        chain << QString::fromLatin1(at->metaObject()->className()) + '"' + at->objectName() + '"';
    return chain.join(QLatin1String(" < "));
}

// Why the viewer does not see the item, or an empty text when they do: it is visible, inside the
// window, and what is drawn at its centre is it or a part of it.
inline QString whyNotDrawn(QQuickWindow* window, QQuickItem* target) {
    if (!target)
        return QStringLiteral("no such item");
    if (!target->isVisible())
        return target->objectName() + QStringLiteral(" is hidden");
    const QRectF rect = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    if (!QRectF(0, 0, window->width(), window->height()).contains(rect))
        return target->objectName() + QStringLiteral(" is not inside the window");
    QQuickItem* top = topmostAt(window->contentItem(), rect.center());
    if (!top || (top != target && !target->isAncestorOf(top)))
        return target->objectName() + QStringLiteral(" is covered by ") + describeItem(top);
    return {};
}

} // namespace vesnor::test
