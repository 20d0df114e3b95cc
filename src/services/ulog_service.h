#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// An in-memory log a view can show: observable lines and an on/off switch. Nothing is written to
// disk, and nothing in this version writes to it unless a feature chooses to.
class UlogService : public QObject, public Lifecycle, public Registered<UlogService> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Ulog)
    QML_SINGLETON

public:
    // Oldest lines go first beyond this, so a long session cannot grow the list without bound.
    static constexpr int kMaxLines = 1000;

    explicit UlogService(QObject* parent = nullptr);

    // QML's Ulog is the registered service; QML never owns it.
    static UlogService* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(QStringList lines READ lines NOTIFY linesChanged)
    [[nodiscard]] QStringList lines() const { return m_lines; }

    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Appends a line while enabled.
    Q_INVOKABLE void log(const QString& line);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void linesChanged();
    void enabledChanged();

private:
    QStringList m_lines;
    bool m_enabled = true;
};

} // namespace vesnor
