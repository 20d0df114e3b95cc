#include "search_fixture.h"

#include "core/registry.h"
#include "pages/root/root_controller.h"
#include "utils/loading.h"

namespace vesnor::test {

void SearchFixture::setUpClient() {
    m_backend.fresh();
    m_backend.openStorage();
    Registry::put(std::make_unique<RootController>(nullptr));
}

void SearchFixture::tearDownClient() {
    // Let answers still on their way arrive before the objects waiting for them go.
    QTest::qWait(50);
    Loading::dismiss();
    Registry::clear();
}

QJsonObject SearchFixture::lastBody(const QString& apiPath) const {
    const auto requests = m_backend.requests(apiPath);
    return requests.isEmpty() ? QJsonObject() : requests.constLast().jsonBody();
}

} // namespace vesnor::test
