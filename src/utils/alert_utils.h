#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class AlertWaiter;

// The open alerts and their answers. C++ asks and awaits; the alert host view (AlertHost.qml,
// placed once by the shell) shows each open alert as a modal dialog and reports how it was closed.
// Alerts asked before a host exists wait for it.
class AlertCenter : public QObject, public Lifecycle, public Registered<AlertCenter> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { confirm, custom };
    Q_ENUM(Kind)

    // No default constructor on purpose: Qt 6.4 prefers one over create() and would give QML a
    // second, unregistered instance.
    explicit AlertCenter(QObject* parent);
    ~AlertCenter() override;

    static AlertCenter* instance();
    static AlertCenter* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Opens an alert and completes with true only when its confirm button closed it.
    QCoro::Task<bool> ask(Kind kind, QString cancel, QString confirm, QString message);

    // The alerts still open, oldest first, as {id, custom, cancel, confirm, message}: a host that
    // starts late shows them.
    Q_INVOKABLE QVariantList openAlerts() const;
    // How the dialog of alert id was closed: true for confirm, false for anything else. A second
    // answer for the same alert is ignored.
    Q_INVOKABLE void answer(int id, bool confirmed);

    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
    [[nodiscard]] int openCount() const { return static_cast<int>(m_open.size()); }

    // Closing answers every open alert with false, so no caller waits forever.
    void onClose() override;

Q_SIGNALS:
    void alertOpened(const QVariantMap& alert);
    void alertClosed(int id);
    void openCountChanged();

private:
    struct Open {
        int id;
        Kind kind;
        QString cancel;
        QString confirm;
        QString message;
        std::shared_ptr<AlertWaiter> waiter;
    };
    [[nodiscard]] static QVariantMap toMap(const Open& alert);

    std::vector<Open> m_open;
    int m_nextId = 1;
};

// The front controllers call. Texts arrive translated.
class AlertUtils {
public:
    // The two-button question: cancel on the left answers false, confirm on the right true; a
    // dialog closed any other way answers false.
    static QCoro::Task<bool> show(QString cancel, QString confirm, QString message);
    // A message with one "确定" button; completes when the dialog is closed.
    static QCoro::Task<> _customAlert(QString message);
};

} // namespace vesnor
