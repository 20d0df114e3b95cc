/*
 * Keeps the single message the overlay shows and ends it on time. Each showing call restores the
 * default style, then present() replaces whatever was on show and sets the one hide timer. That
 * timer, or a direct call, runs dismiss(), which empties the state.
 */
#include "utils/loading.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace vesnor {

Q_LOGGING_CATEGORY(lcLoading, "vesnor.loading")

LoadingState::LoadingState(QObject* parent) : QObject(parent) {
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &LoadingState::dismiss);
    // The paddings start at 0, so this call gets past reset()'s early return and fills in the
    // style.
    reset();
}

LoadingState* LoadingState::instance() {
    if (auto* existing = Registry::tryFind<LoadingState>())
        return existing;
    return Registry::put(std::make_unique<LoadingState>(nullptr));
}

LoadingState* LoadingState::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* state = instance();
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

void LoadingState::reset() {
    const QColor text(Qt::white);
    // Alpha is 0.7 * 255 = 178.5, rounded to 179.
    const QColor background(0, 0, 0, qRound(0.7 * 255));
    if (m_textColor == text && m_backgroundColor == background && m_horizontalPadding == 20 &&
        m_verticalPadding == 15)
        return;
    m_textColor = text;
    m_backgroundColor = background;
    m_horizontalPadding = 20;
    m_verticalPadding = 15;
    Q_EMIT styleChanged();
}

void LoadingState::show() {
    reset();
    // A zero stay sets no timeout: the spinner lasts until dismiss() or the next message.
    present(Kind::Spinner, QString(), true, std::chrono::milliseconds::zero());
}

void LoadingState::success(const QString& text, bool userInteractions) {
    reset();
    present(Kind::Success, text, userInteractions, messageDuration);
}

void LoadingState::toast(const QString& text) {
    if (text.isEmpty())
        return;
    reset();
    present(Kind::Toast, text, true, toastDuration);
}

void LoadingState::error(const QString& text) {
    if (text.isEmpty())
        return;
    reset();
    present(Kind::Error, text, true, messageDuration);
}

void LoadingState::dismiss() {
    m_hideTimer.stop();
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_text.clear();
    m_userInteractions = true;
    Q_EMIT changed();
}

// A message on show stays in the state; only its timeout is cancelled.
void LoadingState::onClose() { m_hideTimer.stop(); }

void LoadingState::present(Kind kind, const QString& text, bool userInteractions, std::chrono::milliseconds stay) {
    m_kind = kind;
    m_text = text;
    m_userInteractions = userInteractions;
    ++m_serial;
    qCDebug(lcLoading) << "showing" << kind;
    // Starting again restarts the wait: a second toast 1500 ms after the first hides at 3500 ms,
    // not 2000. Without the stop, an earlier toast's timeout would dismiss a new spinner.
    if (stay > std::chrono::milliseconds::zero())
        m_hideTimer.start(stay);
    else
        m_hideTimer.stop();
    Q_EMIT changed();
}

} // namespace vesnor
