#include "utils/alert_utils.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QLoggingCategory>

#include <optional>

namespace vesnor {

Q_LOGGING_CATEGORY(lcAlert, "vesnor.alert")

// One caller's pending answer. Kept apart from AlertCenter so an answer can still be delivered
// while the centre itself is being closed.
class AlertWaiter : public QObject {
    Q_OBJECT
public:
    std::optional<bool> result;
Q_SIGNALS:
    void answered();
};

AlertCenter::AlertCenter(QObject* parent) : QObject(parent) {}

AlertCenter::~AlertCenter() = default;

AlertCenter* AlertCenter::instance() {
    if (auto* existing = Registry::tryFind<AlertCenter>())
        return existing;
    return Registry::put(std::make_unique<AlertCenter>(nullptr));
}

AlertCenter* AlertCenter::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* center = instance();
    QJSEngine::setObjectOwnership(center, QJSEngine::CppOwnership);
    return center;
}

QCoro::Task<bool> AlertCenter::ask(Kind kind, QString cancel, QString confirm, QString message) {
    auto waiter = std::make_shared<AlertWaiter>();
    const int id = m_nextId++;
    m_open.push_back(Open{id, kind, std::move(cancel), std::move(confirm), std::move(message), waiter});
    qCDebug(lcAlert) << "alert" << id << "opened";
    Q_EMIT alertOpened(toMap(m_open.back()));
    Q_EMIT openCountChanged();
    // Only the waiter is touched after resuming: the centre may be gone by then.
    if (!waiter->result)
        co_await qCoro(waiter.get(), &AlertWaiter::answered);
    co_return waiter->result.value_or(false);
}

QVariantList AlertCenter::openAlerts() const {
    QVariantList list;
    for (const auto& alert : m_open)
        list.append(toMap(alert));
    return list;
}

void AlertCenter::answer(int id, bool confirmed) {
    auto it = std::find_if(m_open.begin(), m_open.end(), [id](const Open& a) { return a.id == id; });
    if (it == m_open.end())
        return;
    std::shared_ptr<AlertWaiter> waiter = it->waiter;
    m_open.erase(it);
    qCDebug(lcAlert) << "alert" << id << "answered" << confirmed;
    waiter->result = confirmed;
    Q_EMIT alertClosed(id);
    Q_EMIT openCountChanged();
    // The caller resumes on the next turn of the event loop, not inside the dialog's close handler
    // (the caller may well destroy the window the dialog lives in).
    QMetaObject::invokeMethod(
        waiter.get(), [waiter] { Q_EMIT waiter->answered(); }, Qt::QueuedConnection);
}

void AlertCenter::onClose() {
    while (!m_open.empty())
        answer(m_open.front().id, false);
}

QVariantMap AlertCenter::toMap(const Open& alert) {
    return {{QStringLiteral("id"), alert.id},
            {QStringLiteral("custom"), alert.kind == Kind::custom},
            {QStringLiteral("cancel"), alert.cancel},
            {QStringLiteral("confirm"), alert.confirm},
            {QStringLiteral("message"), alert.message}};
}

QCoro::Task<bool> AlertUtils::show(QString cancel, QString confirm, QString message) {
    co_return co_await AlertCenter::instance()->ask(AlertCenter::Kind::confirm, std::move(cancel), std::move(confirm),
                                                    std::move(message));
}

QCoro::Task<> AlertUtils::_customAlert(QString message) {
    co_await AlertCenter::instance()->ask(AlertCenter::Kind::custom, QString(), QString(), std::move(message));
}

} // namespace vesnor

#include "alert_utils.moc"
