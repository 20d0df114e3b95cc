/*
 * Brings up an in-process DevServer and redirects the caller's options to it. The options are
 * rewritten only after start() succeeds, so a failed start returns null and leaves them as they
 * came.
 */
#include "demo.h"

#include "core/app_options.h"
#include "core/app_paths.h"
#include "devserver/dev_server.h"

#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

namespace vesnor {

// The options end up holding addresses of the returned server, so the caller has to keep it for as
// long as they are used; Shell releases it last, after the engine and the registry.
std::unique_ptr<devserver::DevServer> startDemoBackend(AppOptions& options, bool makeMedia) {
    QTextStream err(stderr);
    devserver::DevServerOptions serverOptions;
    serverOptions.dataDir = QDir(AppPaths::dataDir()).absoluteFilePath(QStringLiteral("demo-backend"));
    serverOptions.cacheDir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                                 .absoluteFilePath(QStringLiteral("vesnor-devserver"));
    serverOptions.media = makeMedia;
    auto server = std::make_unique<devserver::DevServer>(serverOptions);
    // Connected before start(), so progress reported while it runs is printed too.
    QObject::connect(server.get(), &devserver::DevServer::mediaProgress, server.get(),
                     [](int done, int total, const QString& label) {
                         QTextStream(stderr) << "demo media " << done << "/" << total << ": " << label << Qt::endl;
                     });
    QString error;
    if (!server->start(&error)) {
        err << "the demo backend could not start: " << error << Qt::endl;
        return nullptr;
    }
    const QString api = QStringLiteral("127.0.0.1:%1").arg(server->apiPort());
    options.apiDomains = {DomainOption{api, 1}};
    options.caFile = server->caFile();
    options.statusUrl = server->httpBaseUrl().toString();
    options.geoUrl = server->httpBaseUrl().toString();
    // The demo backend signs its test package with a key made at its start.
    options.updateKey = server->updatePublicKey();
    err << "demo backend: api https://" << api << ", media " << server->httpBaseUrl().toString() << Qt::endl;
    return server;
}

} // namespace vesnor
