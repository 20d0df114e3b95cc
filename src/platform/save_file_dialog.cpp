/*
 * Turns a dialog shown elsewhere into an awaitable answer. A request publishes its proposal
 * through openChanged and suspends; accept() or cancel() then ends in _finish(), whose answered
 * signal resumes it with a path or nothing.
 */
#include "platform/save_file_dialog.h"

#include <QCoroSignal>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace vesnor {

DesktopSaveFileDialog::DesktopSaveFileDialog(QObject* parent) : QObject(parent) {}

QCoro::Task<std::optional<QString>> DesktopSaveFileDialog::chooseSaveFile(QString fileName) {
    // This must run before m_request is incremented, so that the cancellation carries the earlier
    // request's number and resumes that one.
    if (m_open)
        _finish(QString()); // the earlier request is cancelled
    const quint64 request = ++m_request;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    m_proposed = QUrl::fromLocalFile(QDir(folder).filePath(fileName));
    m_open = true;
    Q_EMIT openChanged();
    QPointer<DesktopSaveFileDialog> guard(this);
    while (true) {
        const auto [answeredRequest, path] = co_await qCoro(this, &DesktopSaveFileDialog::answered);
        // The dialog may have been destroyed during the wait, and waiting again would use this.
        if (!guard)
            co_return std::nullopt;
        if (answeredRequest != request)
            continue;
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }
}

void DesktopSaveFileDialog::accept(const QUrl& file) {
    // A URL that is not a local file counts as a cancellation.
    _finish(file.isLocalFile() ? file.toLocalFile() : QString());
}

void DesktopSaveFileDialog::cancel() {
    _finish(QString());
}

void DesktopSaveFileDialog::_finish(const QString& path) {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
    Q_EMIT answered(m_request, path);
}

} // namespace vesnor
