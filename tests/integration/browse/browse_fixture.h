#pragma once

#include "backend_device.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

namespace vesnor::test {

// The browsing controllers against the local backend over loopback: a fresh registry per test with
// the store, the request executor, the root frame, the side bar and the channel page.
class BrowseFixture : public QObject {
    Q_OBJECT

protected:
    void startServer();
    void setUpClient();
    void tearDownClient();
    // The next answers of path are the given data inside a success envelope.
    void answerWith(const QString& path, const QJsonValue& data, int times = -1);
    void failWith(const QString& path, int status, int times = -1);
    [[nodiscard]] int requestCount(const QString& path) const;

    BackendDevice m_backend;
    devserver::DevServer* m_server = nullptr; // the fixture's backend
};

} // namespace vesnor::test
