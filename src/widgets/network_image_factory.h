#pragma once

#include <QList>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslCertificate>
#include <QString>

namespace vesnor {

// Gives the QML engine's picture loading a disk cache under the profile, so posters and avatars
// survive a restart and are not fetched again. Install once on the application's engine, before
// anything is loaded; the engine does not own the factory, so it must outlive the engine:
//   vesnor::NetworkImageFactory imageFactory;            // declared before the engine
//   engine.setNetworkAccessManagerFactory(&imageFactory);
// The engine asks for one manager per loading thread; all of them share the same cache folder and
// the same extra trusted CA (--ca-file), so HTTPS pictures of a self-hosted backend load too.
class NetworkImageFactory : public QQmlNetworkAccessManagerFactory {
public:
    // Cache size chosen for a poster-heavy catalogue: a few thousand pictures.
    static constexpr qint64 maximumCacheSize = 256LL * 1024 * 1024;

    // cacheDir defaults to AppPaths::cacheDir() + "/images".
    explicit NetworkImageFactory(QString cacheDir = {});

    QNetworkAccessManager* create(QObject* parent) override;

    [[nodiscard]] QString cacheDir() const { return m_cacheDir; }

private:
    QString m_cacheDir;
    QList<QSslCertificate> m_extraCa;
};

} // namespace vesnor
