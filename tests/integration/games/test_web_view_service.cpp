/*
 * Checks the web view service at two levels. A fake runtime, shared with the service under test,
 * decides whether a runtime exists and whether its environment can be made, and the test reads the
 * outcome through the service's signal and getters. The system runtime is tried once against a
 * temporary folder. The rules for navigation and new windows are static functions, so their tests
 * need no service, only rows of addresses. Qt Test pairs each test with the function of the same
 * name ending in _data and runs it once per row.
 */
#include "platform/web_view_runtime.h"
#include "services/web_view_service.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace vesnor;

namespace {

// A runtime that is there or not, and whose environment can be made or not.
class FakeRuntime final : public WebViewRuntime {
public:
    // Empty stands for a machine without a runtime; the service's runtimeAvailable() is expected
    // to follow this value.
    std::optional<QString> version;
    bool failCreating = false;
    QStringList createdIn;

    std::optional<QString> availableVersion() const override { return version; }
    WebViewEnvironment createEnvironment(const QString& folder) override {
        // Noted before the possible throw, so a failed attempt is recorded as well and the test
        // can tell it from no attempt.
        createdIn << folder;
        if (failCreating)
            throw std::runtime_error("disk full");
        // The test reads the second and third values back through storageName() and storagePath().
        return {folder, QStringLiteral("vesnor"), folder, folder + QStringLiteral("/cache")};
    }
};

} // namespace

class TestWebViewService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The service always finishes its start-up step; an environment exists only with a runtime
    // that could make one.
    void environmentOnlyWithAWorkingRuntime_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("failCreating");
        QTest::newRow("no runtime") << false << false;
        QTest::newRow("runtime") << true << false;
        QTest::newRow("environment cannot be made") << true << true;
    }
    void environmentOnlyWithAWorkingRuntime() {
        QFETCH(bool, installed);
        QFETCH(bool, failCreating);
        auto runtime = std::make_shared<FakeRuntime>();
        if (installed)
            runtime->version = QStringLiteral("6.4.2");
        runtime->failCreating = failCreating;
        WebViewService service(runtime, QStringLiteral("/profile/webdata"));
        QSignalSpy changed(&service, &WebViewService::environmentChanged);
        // Has to be announced before init(), because only later messages are matched. The text
        // ends with what the fake throws, and the test fails if the warning does not come.
        if (failCreating)
            QTest::ignoreMessage(QtWarningMsg, "WebView2 環境初始化失敗：disk full");
        test::await(service.init());
        // One signal in all three rows, also when no environment came out of it, so a listener
        // learns that the step is over.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(service.runtimeAvailable(), installed);
        // Without a runtime the service does not even try to create an environment; with one it
        // tries exactly once.
        QCOMPARE(runtime->createdIn, installed ? QStringList{QStringLiteral("/profile/webdata")} : QStringList());
        const bool expected = installed && !failCreating;
        QCOMPARE(service.hasEnvironment(), expected);
        QCOMPARE(service.storageName(), expected ? QStringLiteral("vesnor") : QString());
        QCOMPARE(service.storagePath(), expected ? QStringLiteral("/profile/webdata") : QString());
    }

    // The installed Qt WebEngine is found without loading it, and its data goes to the folder given.
    void systemRuntimeKeepsItsDataInTheProfile() {
        auto runtime = makeSystemWebViewRuntime();
        if (!runtime->availableVersion())
            QSKIP("Qt WebEngine is not installed here");
        QTemporaryDir profile;
        const QString folder = profile.filePath(QStringLiteral("webdata"));
        const WebViewEnvironment environment = runtime->createEnvironment(folder);
        QVERIFY(QFileInfo(folder).isDir());
        // Compared as absolute paths, since the runtime reports an absolute path whatever form it
        // was given.
        QCOMPARE(environment.storagePath, QDir(folder).absolutePath());
        QVERIFY(environment.cachePath.startsWith(QDir(folder).absolutePath()));
        QVERIFY(!environment.storageName.isEmpty());
        // An empty folder is refused with the exception type that the fake uses for its failure.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runtime->createEnvironment(QString()));
    }

    // A page in the main frame must be http or https. A frame may also hold content made in place
    // (data, blob, about:blank), but local files and links to other programs are refused there
    // too.
    void navigationStaysOnWebPages_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https page") << "https://games.example/play?x=1" << true << true;
        QTest::newRow("http page") << "http://127.0.0.1:8080/web/game/one-a" << true << true;
        QTest::newRow("https frame") << "https://ads.example/frame" << false << true;
        QTest::newRow("local file") << "file:///etc/passwd" << true << false;
        QTest::newRow("local file in a frame") << "file:///home/me/.ssh/id_rsa" << false << false;
        QTest::newRow("app link") << "weixin://dl/business" << true << false;
        QTest::newRow("phone") << "tel:+8613800000000" << true << false;
        QTest::newRow("mail") << "mailto:a@b.example" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << true << false;
        QTest::newRow("page source") << "view-source:https://games.example/" << true << false;
        QTest::newRow("inline page as the page") << "data:text/html,<h1>x</h1>" << true << false;
        QTest::newRow("inline frame") << "data:text/html,<h1>x</h1>" << false << true;
        QTest::newRow("blank frame") << "about:blank" << false << true;
        QTest::newRow("in-memory frame") << "blob:https://games.example/5f0c" << false << true;
        // The scheme alone is not enough: this address is https, yet its host is empty.
        QTest::newRow("web address without host") << "https:///x" << true << false;
    }
    void navigationStaysOnWebPages() {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, allowed);
        QCOMPARE(WebViewService::allowsNavigation(QUrl(url), mainFrame), allowed);
    }

    // Both conditions must hold: a web address without a click is refused, and so is a click on
    // any of the other schemes listed.
    void newWindowsOnlyForAClickOnAWebAddress_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("clicked web page") << "https://help.games.example/" << true << true;
        QTest::newRow("pop-up of the script") << "https://ads.example/" << false << false;
        QTest::newRow("clicked local file") << "file:///etc/passwd" << true << false;
        QTest::newRow("clicked app link") << "alipays://platformapi/startapp" << true << false;
    }
    void newWindowsOnlyForAClickOnAWebAddress() {
        QFETCH(QString, url);
        QFETCH(bool, userInitiated);
        QFETCH(bool, allowed);
        QCOMPARE(WebViewService::allowsNewWindow(QUrl(url), userInitiated), allowed);
    }
};

std::unique_ptr<QObject> makeWebViewServiceTests() { return std::make_unique<TestWebViewService>(); }

#include "test_web_view_service.moc"
