#include "utils/ad_alert.h"

#include "utils/parse_utils.h"

#include <QCoroSignal>
#include <QJSEngine>

#include <algorithm>

namespace vesnor {

// One caller's pending pop-up. Kept apart from AdAlert so the answer still arrives when the alert
// itself is closed and gone before the caller resumes.
class AdAlertWaiter : public QObject {
    Q_OBJECT
public:
    std::optional<AdAlert::Action> result;
Q_SIGNALS:
    void answered();
};

AdAlert::AdAlert(QObject* parent) : QObject(parent) {}

AdAlert::~AdAlert() = default;

AdAlert* AdAlert::instance() {
    if (auto* existing = Registry::tryFind<AdAlert>())
        return existing;
    return Registry::put(std::make_unique<AdAlert>(nullptr));
}

AdAlert* AdAlert::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* alert = instance();
    QJSEngine::setObjectOwnership(alert, QJSEngine::CppOwnership);
    return alert;
}

QCoro::Task<AdAlert::Action> AdAlert::show(QString picture, qint64 countDownTime) {
    if (m_open || m_closedForGood)
        co_return Action::notShown;
    // The view loads only what parseHttpUrl accepts; any other text shows the dialog without a picture.
    m_picture = ParseUtils::parseHttpUrl(picture).value_or(QString());
    m_countDownTime = static_cast<int>(std::clamp<qint64>(countDownTime, 0, 24 * 3600));
    auto waiter = std::make_shared<AdAlertWaiter>();
    m_waiter = waiter;
    m_open = true;
    ++m_generation;
    Q_EMIT isOpenChanged();
    // Only the waiter is touched after resuming: the alert may be gone by then.
    if (!waiter->result)
        co_await qCoro(waiter.get(), &AdAlertWaiter::answered);
    co_return waiter->result.value_or(Action::closed);
}

void AdAlert::finish(Action action) {
    if (!m_open)
        return;
    std::shared_ptr<AdAlertWaiter> waiter = std::move(m_waiter);
    m_open = false;
    waiter->result = action;
    Q_EMIT isOpenChanged();
    QMetaObject::invokeMethod(
        waiter.get(), [waiter] { Q_EMIT waiter->answered(); }, Qt::QueuedConnection);
}

void AdAlert::close() { finish(Action::closed); }
void AdAlert::tapPicture() { finish(Action::pictureTapped); }
void AdAlert::chooseAdFree() { finish(Action::adFree); }

void AdAlert::onClose() {
    m_closedForGood = true;
    finish(Action::closed);
}

QSizeF AdAlert::dialogSize(const QSizeF& window, const std::optional<QSizeF>& picture) {
    const qreal width = window.width();
    const qreal height = window.height();
    if (picture) {
        const qreal w = picture->width();
        const qreal h = picture->height();
        const qreal scale = w > 0 && h > 0 ? std::min({0.85 * width / w, 0.85 * height / h, std::max(400 / w, 300 / h)})
                                           : 1.0;
        return {w * scale, h * scale};
    }
    // In a window too small for both bounds the lower one wins.
    const auto bounded = [](qreal value, qreal low, qreal high) { return std::max(low, std::min(value, high)); };
    return {bounded(0.65 * width, 400, 0.85 * width), bounded(0.65 * height, 300, 0.85 * height)};
}

QSizeF AdAlert::preloadSize(qreal windowWidth, qreal windowHeight) {
    return dialogSize({windowWidth, windowHeight}, std::nullopt);
}

QSizeF AdAlert::loadedSize(qreal windowWidth, qreal windowHeight, qreal pictureWidth, qreal pictureHeight) {
    return dialogSize({windowWidth, windowHeight}, QSizeF(pictureWidth, pictureHeight));
}

} // namespace vesnor

#include "ad_alert.moc"
