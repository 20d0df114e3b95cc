#pragma once

#include "backend_device.h"
#include "devserver/catalogue.h"
#include "devserver/dev_server.h"

#include <QJsonObject>
#include <QTest>

namespace vesnor::test {

// The tool bar and the search page against the local backend over loopback: per test a fresh
// registry with the store, the request executor and the root frame.
class SearchFixture : public QObject {
    Q_OBJECT

protected:
    void startServer() {
        QString error;
        QVERIFY2(m_backend.start(&error), qPrintable(error));
    }
    void setUpClient();
    void tearDownClient();
    [[nodiscard]] const devserver::Catalogue& catalogue() const { return m_backend.server().catalogue(); }
    // The body of the latest request to an API path ("/Search/ShowHots").
    [[nodiscard]] QJsonObject lastBody(const QString& apiPath) const;

    BackendDevice m_backend;
};

} // namespace vesnor::test
