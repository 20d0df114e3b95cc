/*
 * Keeps a bounded list of text lines in memory and signals each change so that bound QML views
 * follow it; lines arriving while it is switched off are dropped, not kept for later.
 */
#include "services/ulog_service.h"

#include <QQmlEngine>

namespace vesnor {

UlogService::UlogService(QObject* parent)
    : QObject(parent) {}

UlogService* UlogService::create(QQmlEngine*, QJSEngine*) {
    auto* service = UlogService::to();
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

void UlogService::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void UlogService::log(const QString& line) {
    if (!m_enabled)
        return;
    m_lines.append(line);
    // At 1001 lines one is cut from the front, leaving 1000.
    if (m_lines.size() > kMaxLines)
        m_lines.remove(0, m_lines.size() - kMaxLines);
    Q_EMIT linesChanged();
}

void UlogService::clear() {
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    Q_EMIT linesChanged();
}

} // namespace vesnor
