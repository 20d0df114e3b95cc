#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vesnor {

// The desktop's "save as" dialog.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The local file the user chose, the dialog proposing `fileName` in the pictures folder; none
    // when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSaveFile(QString fileName) = 0;
};

// The system dialog, shown by the view that hosts it: Qt Quick's FileDialog (the platform's native
// dialog where the desktop offers one) opens while `open` is true and hands its answer back through
// accept() or cancel(). A second request while one is open cancels the first.
class DesktopSaveFileDialog : public QObject, public SaveFileDialog {
    Q_OBJECT

public:
    explicit DesktopSaveFileDialog(QObject* parent = nullptr);

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }
    // The proposed file, as a URL in the pictures folder.
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY openChanged)
    [[nodiscard]] QUrl proposedFile() const { return m_proposed; }

    QCoro::Task<std::optional<QString>> chooseSaveFile(QString fileName) override;

    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void openChanged();
    void answered(quint64 request, const QString& path); // "" when cancelled

private:
    void _finish(const QString& path);

    bool m_open = false;
    QUrl m_proposed;
    quint64 m_request = 0;
};

} // namespace vesnor
