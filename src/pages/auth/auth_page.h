#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// Whether the phone sign-in dialog is open. Everything that needs a phone-bound account and finds a
// guest calls show(); the root page's view shows the dialog while isOpen and builds its page (and a
// fresh login controller) anew for each opening, so the typed values and the resend lock start over.
//
// The dialog is modal and single: show() while it is open does nothing more. close() is called by
// the dialog's × button and after a successful login.
class AuthPage : public QObject, public Lifecycle, public Registered<AuthPage> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: Qt 6.4 would build QML's singleton with it instead of calling create().
    explicit AuthPage(QObject* parent);

    // The registered instance, registered on first use.
    static AuthPage* instance();
    // QML's AuthPage is that same instance; QML never owns it.
    static AuthPage* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }

    // Counts the openings; the view rebuilds its content when it changes.
    Q_PROPERTY(int generation READ generation NOTIFY isOpenChanged)
    [[nodiscard]] int generation() const { return m_generation; }

    Q_INVOKABLE void show();
    Q_INVOKABLE void close();

    // Opens the dialog when it is not open, and resumes once it has closed (at once when it never
    // opened because the caller's context is gone).
    QCoro::Task<> showAndWait();

Q_SIGNALS:
    void isOpenChanged();
    void closed();

private:
    bool m_open = false;
    int m_generation = 0;
};

} // namespace vesnor
