#pragma once

#include "api/api_provider.h"
#include "api/api_url.h"
#include "api/multi_domain_manager.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "tls_test_server.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QTest>

#include <vector>

namespace vesnor::test {

// A loopback address where nothing listens: connections to it are refused at once.
inline QString closedLoopbackUrl() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("http://127.0.0.1:9");
    const auto port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Points the client at local TLS servers: their domains become the domain list (the first is the
// fallback) and their CA the extra trusted CA.
inline void useServers(const QList<const TlsTestServer*>& servers, bool trustCa = true, QString caFile = {}) {
    Registry::clear();
    AppOptions options;
    for (const auto* server : servers)
        options.apiDomains << DomainOption{server->domain(), 1};
    options.caFile = trustCa ? TlsTestServer::caFile() : caFile;
    // The status and location look-ups of ConfigService must stay on loopback too.
    options.statusUrl = closedLoopbackUrl();
    options.geoUrl = options.statusUrl;
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
}

inline DomainConfig domainRecord(const QString& domain) {
    for (const auto& record : MultiDomainManager::instance()->domains()) {
        if (record.domain() == domain)
            return record;
    }
    return DomainConfig(QStringLiteral("<missing %1>").arg(domain), 0);
}

inline QCoro::Task<QList<ApiResult>> whenAll(std::vector<QCoro::Task<ApiResult>> tasks) {
    QList<ApiResult> results;
    for (auto& task : tasks)
        results << co_await std::move(task);
    co_return results;
}

} // namespace vesnor::test

Q_DECLARE_METATYPE(vesnor::test::TlsTestServer::Reply)
