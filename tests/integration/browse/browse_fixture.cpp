#include "browse_fixture.h"

#include "core/registry.h"
#include "pages/root/root_controller.h"

namespace vesnor::test {

void BrowseFixture::startServer() {
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_server = &m_backend.server();
}

void BrowseFixture::setUpClient() {
    m_backend.fresh();
    m_backend.openStorage();
    Registry::put(std::make_unique<RootController>(nullptr));
}

void BrowseFixture::tearDownClient() {
    // Let answers still on their way arrive before the objects waiting for them go.
    QTest::qWait(50);
    Registry::clear();
}

void BrowseFixture::answerWith(const QString& path, const QJsonValue& data, int times) {
    m_backend.answerWith(path, data, times);
}

void BrowseFixture::failWith(const QString& path, int status, int times) {
    m_backend.failWith(path, status, 0, times);
}

int BrowseFixture::requestCount(const QString& path) const {
    return m_backend.requestCount(path);
}

} // namespace vesnor::test
