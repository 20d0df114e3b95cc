#include "devserver/dev_server.h"
#include "services/one_game_web_code_picker.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace vesnor;

namespace {

// The local backend's game addresses (devserver/server_games.cpp): "one-a" answers at once, "one-b"
// after 150 ms, "one-c" never, "one-d" refuses HEAD with 405.
const QString kFast = QStringLiteral("/web/game/one-a");
const QString kSlow = QStringLiteral("/web/game/one-b");
const QString kSilent = QStringLiteral("/web/game/one-c");
const QString kNoHead = QStringLiteral("/web/game/one-d");

WebCode code(const QString& domain, const QString& rules = QStringLiteral("code=1")) {
    WebCode webCode;
    webCode.domain = domain;
    webCode.codeRules = rules;
    return webCode;
}

} // namespace

// The picker measures the candidates of the local backend over real loopback sockets; the cache's
// clock is turned by hand.
class TestWebCodePicker : public QObject {
    Q_OBJECT

    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<OneGameWebCodePicker> m_picker;
    qint64 m_now = 1'000'000;

    [[nodiscard]] QString address(const QString& path) const { return m_server->httpBaseUrl().toString() + path; }
    [[nodiscard]] int heads(const QString& path) const {
        int count = 0;
        for (const auto& request : m_server->requests(path))
            count += request.method == QLatin1String("HEAD");
        return count;
    }
    std::optional<WebCode> pick(const QList<WebCode>& codes) { return test::await(m_picker->pickOne(codes)); }

private Q_SLOTS:
    void initTestCase() {
        m_server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{.media = false});
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_server.reset(); }

    void init() {
        m_server->reset();
        m_picker = std::make_unique<OneGameWebCodePicker>(nullptr);
        m_picker->setClock([this] { return m_now; });
    }
    void cleanup() { m_picker.reset(); }

    // a answers in about 450 ms, b in 150 ms, c never: b wins, a and b are known for three minutes
    // and c is not; within them the cache decides alone (a new candidate is not even asked), after
    // them every candidate is asked again.
    void quickestWinsAndIsRememberedForThreeMinutes() {
        m_server->addFault({.path = kFast, .delayMs = 450});
        const WebCode a = code(address(kFast)), b = code(address(kSlow)), c = code(address(kSilent));
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(pick({a, b, c}), std::optional<WebCode>(b));
        // The candidate that never answers is given up well before the client would hang on it.
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
        const auto latencyA = m_picker->cachedLatency(*a.domain);
        const auto latencyB = m_picker->cachedLatency(*b.domain);
        QVERIFY(latencyA && latencyB);
        QVERIFY2(*latencyB >= 150 && *latencyB < *latencyA, qPrintable(QStringLiteral("%1 %2").arg(*latencyA).arg(*latencyB)));
        QVERIFY(!m_picker->cachedLatency(*c.domain));

        const WebCode d = code(address(kNoHead));
        m_now += 179'000;
        QCOMPARE(pick({a, d, b}), std::optional<WebCode>(b));
        QCOMPARE(heads(kFast) + heads(kSlow) + heads(kNoHead), 2);

        m_now += 2'000;
        QVERIFY(!m_picker->cachedLatency(*b.domain));
        QCOMPARE(pick({a, b, d}), std::optional<WebCode>(b));
        QCOMPARE(heads(kFast), 2);
        QCOMPARE(heads(kSlow), 2);
        QCOMPARE(heads(kNoHead), 1);
    }

    // Nothing answers well (never, 405, connection refused, an error status): the first valid
    // candidate is used, nothing is remembered, and the next pick asks again.
    void noAnswerGivesTheFirstValidCandidate() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString refused = QStringLiteral("http://127.0.0.1:%1/game").arg(closed.serverPort());
        closed.close();
        m_server->addFault({.path = kFast, .status = 503});
        WebCode invalid;
        invalid.codeRules = QStringLiteral("no address");
        const QList<WebCode> codes{invalid, code(address(kSilent)), code(address(kNoHead)), code(refused),
                                   code(address(kFast))};
        QCOMPARE(pick(codes), std::optional<WebCode>(codes.at(1)));
        for (const WebCode& webCode : codes.mid(1))
            QVERIFY(!m_picker->cachedLatency(*webCode.domain));
        QCOMPARE(pick(codes), std::optional<WebCode>(codes.at(1)));
        QCOMPARE(heads(kNoHead), 2);
    }

    // One web code per address: a later one with the same address replaces the earlier one.
    void laterWebCodeOfTheSameAddressWins() {
        const QList<WebCode> codes{code(address(kFast), QStringLiteral("first")), code(address(kSlow)),
                                   code(address(kFast), QStringLiteral("second"))};
        QCOMPARE(pick(codes), std::optional<WebCode>(codes.at(2)));
        QCOMPARE(heads(kFast), 1);
    }

    void withoutUsableAddressNothingIsPicked() {
        WebCode empty = code(QString());
        WebCode none;
        QCOMPARE(pick({}), std::optional<WebCode>());
        QCOMPARE(pick({empty, none}), std::optional<WebCode>());
        QCOMPARE(m_server->requests().size(), 0);
    }

    // The client shutting down while candidates are asked: the pick gives nothing, so no page opens.
    void closingEndsTheProbesWithoutAPick() {
        auto picking = m_picker->pickOne({code(address(kSilent)), code(address(kFast))});
        QTRY_VERIFY(heads(kSilent) == 1 && heads(kFast) == 1);
        m_picker->onClose();
        QCOMPARE(test::await(std::move(picking)), std::optional<WebCode>());
    }
};

std::unique_ptr<QObject> makeWebCodePickerTests() { return std::make_unique<TestWebCodePicker>(); }

#include "test_web_code_picker.moc"
