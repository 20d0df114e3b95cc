/*
 * Keeps the open state of the sign-in dialog and lets a coroutine wait for its closing; show and
 * close act just on a real change of state.
 */
#include "auth_page.h"

#include <QCoroSignal>
#include <QJSEngine>

namespace vesnor {

AuthPage::AuthPage(QObject* parent) : QObject(parent) {}

AuthPage* AuthPage::instance() {
    if (auto* existing = Registry::tryFind<AuthPage>())
        return existing;
    return Registry::put(std::make_unique<AuthPage>(nullptr));
}

AuthPage* AuthPage::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* page = instance();
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

void AuthPage::show() {
    if (m_open)
        return;
    m_open = true;
    ++m_generation;
    Q_EMIT isOpenChanged();
}

void AuthPage::close() {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT isOpenChanged();
    Q_EMIT closed();
}

QCoro::Task<> AuthPage::showAndWait() {
    show();
    // A handler of isOpenChanged may have closed the dialog inside show(); closed has then already
    // fired, and waiting for it would hang.
    if (!m_open)
        co_return;
    co_await qCoro(this, &AuthPage::closed);
}

} // namespace vesnor
