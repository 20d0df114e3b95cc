#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vesnor {

// The desktop's "open file" dialog.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // The local file the user chose among those matching `nameFilters` ("图片 (*.png *.jpg)"),
    // starting in the pictures folder; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseOpenFile(QStringList nameFilters) = 0;
    // Closes the dialog if it is open, as if the user had cancelled.
    virtual void cancel() = 0;
};

// The system dialog, shown by the view that hosts it: Qt Quick's FileDialog (the platform's native
// dialog where the desktop offers one) opens while `open` is true and hands its answer back through
// accept() or cancel(). A second request while one is open cancels the first.
class DesktopOpenFileDialog : public QObject, public OpenFileDialog {
    Q_OBJECT

public:
    explicit DesktopOpenFileDialog(QObject* parent = nullptr);

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    [[nodiscard]] bool isOpen() const { return m_open; }
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY openChanged)
    [[nodiscard]] QStringList nameFilters() const { return m_nameFilters; }
    // The pictures folder, as a URL.
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY openChanged)
    [[nodiscard]] QUrl startFolder() const { return m_folder; }

    QCoro::Task<std::optional<QString>> chooseOpenFile(QStringList nameFilters) override;

    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void cancel() override;

Q_SIGNALS:
    void openChanged();
    void answered(quint64 request, const QString& path); // "" when cancelled

private:
    void _finish(const QString& path);

    bool m_open = false;
    QStringList m_nameFilters;
    QUrl m_folder;
    quint64 m_request = 0;
};

} // namespace vesnor
