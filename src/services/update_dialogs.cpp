/*
 * Runs the two update dialogs as coroutines: show() stores a shared DialogWaiter as the mark of
 * being open, announces isOpen and suspends until a button, an outside click or shutdown settles
 * that waiter. Settling empties m_waiter, signals the view and then queues finished(), so the
 * awaiting caller resumes on a later turn with its own reference to the answer. The download
 * dialog also starts a detached _run() beside the waiting show(), and a generation number ties
 * that run's progress and result to the opening that started it.
 */
#include "services/update_dialogs.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "services/cross_platform_updater.h"

#include <QCoroSignal>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcUpdateDialogs, "vesnor.updatedialogs")

} // namespace

// One opening's answer. The caller holds it, so the answer still arrives while the dialog object is
// being closed.
class DialogWaiter : public QObject {
    Q_OBJECT
public:
    // Set before finished() is emitted, so a wait that begins after the answer returns at once
    // instead of waiting for the signal.
    bool done = false;
    std::optional<bool> answer;
Q_SIGNALS:
    void finished();
};

namespace {

QCoro::Task<> waitFor(std::shared_ptr<DialogWaiter> waiter) {
    if (!waiter->done)
        co_await qCoro(waiter.get(), &DialogWaiter::finished);
}

// The caller resumes on the next turn of the event loop, not inside the view's click handler.
void finish(const std::shared_ptr<DialogWaiter>& waiter, std::optional<bool> answer) {
    waiter->done = true;
    waiter->answer = answer;
    // The lambda's copy of the pointer keeps the waiter alive until the queued signal is out, even
    // when the dialog has dropped its own.
    QMetaObject::invokeMethod(
        waiter.get(), [waiter] { Q_EMIT waiter->finished(); }, Qt::QueuedConnection);
}

} // namespace

// ---- the update dialog ---------------------------------------------------------------------------

UpdateInfoAlert::UpdateInfoAlert(QObject* parent)
    : QObject(parent) {}

UpdateInfoAlert::~UpdateInfoAlert() = default;

UpdateInfoAlert* UpdateInfoAlert::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<UpdateInfoAlert>();
}

QCoro::Task<std::optional<bool>> UpdateInfoAlert::show(UpdateInfo info) {
    if (m_waiter) {
        qCDebug(lcUpdateDialogs) << "an update dialog is already open; no second one";
        co_return std::nullopt;
    }
    auto waiter = std::make_shared<DialogWaiter>();
    m_waiter = waiter;
    // infoChanged goes out before isOpenChanged, so a view that appears on opening already reads
    // the new version and notes.
    if (!(info == m_info)) {
        m_info = std::move(info);
        Q_EMIT infoChanged();
    }
    Q_EMIT isOpenChanged();
    // Only the waiter is touched after resuming: the dialog may be gone by then.
    auto closing = waitFor(waiter);
    co_await std::move(closing);
    co_return waiter->answer;
}

void UpdateInfoAlert::_answer(std::optional<bool> answer) {
    if (!m_waiter)
        return;
    // The member is emptied before the signal: handlers read isOpen as false, and a second click
    // finds nothing to answer. finish() uses the local pointer, so a handler that reopens the
    // dialog gets a fresh waiter.
    const auto waiter = std::move(m_waiter);
    m_waiter.reset();
    Q_EMIT isOpenChanged();
    finish(waiter, answer);
}

void UpdateInfoAlert::accept() {
    _answer(true);
}

void UpdateInfoAlert::cancel() {
    if (!m_info.force)
        _answer(false);
}

void UpdateInfoAlert::dismiss() {
    if (!m_info.force)
        _answer(std::nullopt);
}

// Goes past the force checks of cancel() and dismiss(), so shutdown also releases a caller waiting
// on a mandatory update.
void UpdateInfoAlert::onClose() {
    _answer(std::nullopt);
}

// ---- the download dialog -------------------------------------------------------------------------

UpdateDownloadAlert::UpdateDownloadAlert(CrossPlatformUpdater& updater, QObject* parent)
    : QObject(parent)
    , m_updater(&updater) {}

UpdateDownloadAlert::~UpdateDownloadAlert() = default;

UpdateDownloadAlert* UpdateDownloadAlert::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<UpdateDownloadAlert>();
}

QString UpdateDownloadAlert::progressText(double fraction) {
    // Rounds down, so 100 appears only when the fraction reaches 1: 0.999 gives 99, while 1.2 is
    // clamped and gives 100.
    const int percent = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
    return vesnor::tr(QStringLiteral("下载中... @p%"), {{QStringLiteral("p"), QString::number(percent)}});
}

// All four values are set before the single signal, so a handler cannot see a new text beside an
// old working flag. Leaving out succeeded resets it, which clears an earlier success on reopening.
void UpdateDownloadAlert::_setState(QString status, double progress, bool working, bool succeeded) {
    m_statusText = std::move(status);
    m_progress = progress;
    m_working = working;
    m_succeeded = succeeded;
    Q_EMIT stateChanged();
}

QCoro::Task<> UpdateDownloadAlert::show(UpdateInfo release) {
    if (m_waiter) {
        qCDebug(lcUpdateDialogs) << "the download dialog is already open; no second one";
        co_return;
    }
    auto waiter = std::make_shared<DialogWaiter>();
    m_waiter = waiter;
    // The first opening runs as 1, closing it raises the number to 2 and the next opening runs as
    // 3, so late callbacks carrying 1 no longer match.
    const int generation = ++m_generation;
    // Set before _run() starts, because that may write a failure text early which this would
    // otherwise overwrite.
    _setState(vesnor::tr(QStringLiteral("正在下载更新...")), 0, true);
    Q_EMIT isOpenChanged();
    // Detached because show() waits for the closing, not for the download: the result stays on
    // screen until the dialog is closed.
    detach(_run(generation, std::move(release)));
    auto closing = waitFor(waiter);
    co_await std::move(closing);
}

QCoro::Task<> UpdateDownloadAlert::_run(int generation, UpdateInfo release) {
    if (!m_updater) {
        _setState(vesnor::tr(QStringLiteral("下载失败: @error"), {{QStringLiteral("error"), QStringLiteral("-")}}), 0,
                  false);
        co_return;
    }
    QPointer<UpdateDownloadAlert> guard(this);
    // Progress of an opening that was closed is dropped: the dialog is not updated any more.
    const auto onProgress = [guard, generation](double fraction) {
        // The working check keeps a late report from replacing the final text of the same opening.
        if (guard && guard->m_generation == generation && guard->m_working)
            guard->_setState(progressText(fraction), fraction, true);
    };
    auto task = m_updater->downloadAndInstall(onProgress, std::move(release));
    const CrossPlatformUpdater::Result result = co_await std::move(task);
    // The guard is tested first, since m_generation is a member and must not be read once the
    // dialog is destroyed.
    if (!guard || m_generation != generation)
        co_return;
    using Outcome = CrossPlatformUpdater::Outcome;
    using Failure = CrossPlatformUpdater::Failure;
    switch (result.outcome) {
    case Outcome::handedToInstaller:
        _setState(vesnor::tr(QStringLiteral("安装包已交给系统安装程序，请在安装程序中完成更新")), 1, false, true);
        break;
    case Outcome::installerStarted:
        _setState(vesnor::tr(QStringLiteral("正在启动安装程序...")), 1, false, true);
        break;
    case Outcome::cancelled:
        _setState(vesnor::tr(QStringLiteral("下载已取消")), m_progress, false);
        break;
    case Outcome::failed:
        qCWarning(lcUpdateDialogs).noquote() << "UpdateDownloadAlert:" << result.detail;
        // The bar shows how far the attempt came: full when only the opening failed, zero for an
        // address that is not accepted, otherwise the last reported fraction.
        switch (result.failure) {
        case Failure::signatureMissing:
        case Failure::verification:
            _setState(vesnor::tr(QStringLiteral("安装包校验失败，已删除下载的文件")), m_progress, false);
            break;
        case Failure::open:
            _setState(vesnor::tr(QStringLiteral("无法打开安装文件: @error"), {{QStringLiteral("error"), result.detail}}),
                      1, false);
            break;
        case Failure::notHttps:
            _setState(vesnor::tr(QStringLiteral("下载失败: @error"),
                                 {{QStringLiteral("error"), vesnor::tr(QStringLiteral("更新地址不安全"))}}),
                      0, false);
            break;
        default:
            _setState(vesnor::tr(QStringLiteral("下载失败: @error"), {{QStringLiteral("error"), result.detail}}),
                      m_progress, false);
            break;
        }
        break;
    }
}

void UpdateDownloadAlert::close() {
    if (!m_waiter)
        return;
    // Raised before cancel(), so anything the updater reports from within that call already
    // belongs to an old generation and cannot write to the closed dialog.
    ++m_generation;
    if (m_working && m_updater)
        m_updater->cancel();
    m_working = false;
    const auto waiter = std::move(m_waiter);
    m_waiter.reset();
    Q_EMIT isOpenChanged();
    finish(waiter, std::nullopt);
}

void UpdateDownloadAlert::onClose() {
    close();
}

} // namespace vesnor

#include "update_dialogs.moc"
