/*
 * Turns a dialog shown by a view into a coroutine that returns the chosen path. chooseOpenFile()
 * publishes the folder, filters and open flag, then waits for answered(), which _finish() emits
 * for accept() and cancel() alike. Requests are numbered, so an answer is taken only by the
 * request it belongs to.
 */
#include "platform/open_file_dialog.h"

#include <QCoroSignal>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace vesnor {

DesktopOpenFileDialog::DesktopOpenFileDialog(QObject* parent) : QObject(parent) {}

QCoro::Task<std::optional<QString>> DesktopOpenFileDialog::chooseOpenFile(QStringList nameFilters) {
    // Must come before the number is raised, so that the cancellation carries the old request's
    // number.
    if (m_open)
        _finish(QString()); // the earlier request is cancelled
    const quint64 request = ++m_request;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    m_folder = QUrl::fromLocalFile(folder);
    m_nameFilters = nameFilters;
    m_open = true;
    Q_EMIT openChanged();
    QPointer<DesktopOpenFileDialog> guard(this);
    while (true) {
        const auto [answeredRequest, path] = co_await qCoro(this, &DesktopOpenFileDialog::answered);
        // The dialog may be destroyed while the coroutine waits.
        if (!guard)
            co_return std::nullopt;
        if (answeredRequest != request)
            continue;
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }
}

void DesktopOpenFileDialog::accept(const QUrl& file) {
    // Only a file on this machine: a remote address the dialog may offer is not read.
    _finish(file.isLocalFile() ? file.toLocalFile() : QString());
}

void DesktopOpenFileDialog::cancel() {
    _finish(QString());
}

void DesktopOpenFileDialog::_finish(const QString& path) {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
    Q_EMIT answered(m_request, path);
}

} // namespace vesnor
