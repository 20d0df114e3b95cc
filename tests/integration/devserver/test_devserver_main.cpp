/*
 * Runs one development server for the whole test class and gives the tests their shared helpers
 * for posting requests, building addresses, getting a guest token and searching the catalogue.
 * initTestCase() has to succeed first, because the helpers work on the server and client it
 * creates. Faults are cleared after each test, so they don't reach the next one.
 */
#include "devserver_test.h"

#include <QSignalSpy>

namespace vesnor::test {

using namespace vesnor::devserver;

void TestDevServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DevServerOptions options;
    options.dataDir = m_dir.filePath(QStringLiteral("data"));
    // One short clip is enough to check the HLS pipeline end to end.
    options.clipCount = 1;
    options.clipSeconds = 6;
    m_server = std::make_unique<DevServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_client = std::make_unique<LoopbackClient>(m_server->caFile());
    m_client->setHeader("X-Admin-Key", m_server->adminKey().toLatin1());
}

void TestDevServer::cleanup() { m_server->clearFaults(); }

Answer TestDevServer::api(const QString& path, const QJsonObject& body, const QByteArray& token)
{
    return m_client->post(apiUrl(path), body, token);
}

QUrl TestDevServer::apiUrl(const QString& path, const QString& host) const
{
    // The path goes in last, so a sequence such as %20 in it isn't taken for a placeholder by a
    // later arg().
    return QUrl(QStringLiteral("https://%1:%2/Pc%3").arg(host).arg(m_server->apiPort()).arg(path));
}

QUrl TestDevServer::httpUrl(const QString& path) const { return QUrl(m_server->httpBaseUrl().toString() + path); }

QByteArray TestDevServer::guestToken(const QString& deviceId)
{
    const Answer answer = api(QStringLiteral("/Authentication/Device/signUp"), {{"phone_type", 5}, {"uid", deviceId}});
    // An answer without a token gives an empty byte array, not a failure.
    return answer.data().value("token").toString().toLatin1();
}

// Gives the first match in catalogue order, or nullptr when none fits.
const Title* TestDevServer::findTitle(const std::function<bool(const Title&)>& pred) const
{
    for (const Title& t : m_server->catalogue().titles)
        if (pred(t))
            return &t;
    return nullptr;
}

} // namespace vesnor::test

QTEST_MAIN(vesnor::test::TestDevServer)
