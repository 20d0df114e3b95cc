#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace vesnor {

// The folder downloads go to, stored under "download_path": the platform's download folder unless
// the viewer chose another one (the documents folder where the platform names none). Updates are
// saved in a private folder inside it.
class DownloadStore : public QObject, public Lifecycle, public Registered<DownloadStore> {
    Q_OBJECT
    Q_PROPERTY(QString downloadPath READ downloadPath NOTIFY downloadPathChanged)

public:
    explicit DownloadStore(QObject* parent = nullptr);
    ~DownloadStore() override;

    void onInit() override; // _loadDownloadPath()

    [[nodiscard]] QString downloadPath() const { return m_downloadPath; }

    // Another folder chosen by the viewer: shown at once, then stored.
    QCoro::Task<> setDownloadPath(QString path);
    // The stored folder; when none is stored, the platform's download folder is stored and used.
    QCoro::Task<> _loadDownloadPath();
    // The platform's download folder, or its documents folder when it reports none.
    [[nodiscard]] static QString defaultDownloadPath();

Q_SIGNALS:
    void downloadPathChanged();

private:
    void _show(const QString& path);

    QString m_downloadPath;
};

} // namespace vesnor
