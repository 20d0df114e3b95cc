/*
 * Drives the guide page and the single-game page through their controllers, with a recording
 * opener in place of the system browser. Addresses enter either through the root frame, which
 * passes on a record wrapped in a QVariant, or straight through init; the tests then look at the
 * resulting url, loading flag and error text. Clicks go through openInExternalBrowser or
 * openNewWindow, and the recorder tells what got out. Both controllers share that recorder, and
 * everything is built anew for each data row.
 */
#include "core/registry.h"
#include "fake_platform.h"
#include "models/channel.h"
#include "pages/game_guide/game_guide_controller.h"
#include "pages/one_game/one_game_controller.h"
#include "pages/root/root_controller.h"
#include "utils/loading.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vesnor;

namespace {

// A browser that cannot be started, or whose start throws.
class FailingUrlOpener final : public UrlOpener {
public:
    // Selects between the two ways of failing: false makes open() report failure by its return
    // value, true makes it throw.
    bool throws = false;
    int attempts = 0;
    // Accepts every address, so that a failure can come from open() alone.
    bool canOpen(const QUrl&) const override { return true; }
    bool open(const QUrl&) override {
        // Counted before the throw, so both ways of failing are counted alike.
        ++attempts;
        if (throws)
            throw std::runtime_error("no browser");
        return false;
    }
};

// The page address travels in extra and the picture in oneGuidePic; either may be absent.
Channel gameChannel(const std::optional<QString>& extra, const std::optional<QString>& picture) {
    Channel channel;
    channel.kind = Channel::Kind::game;
    channel.pid = 30;
    channel.type = QStringLiteral("game");
    channel.extra = extra;
    channel.oneGuidePic = picture;
    return channel;
}

WebCode webCode(const std::optional<QString>& domain) {
    WebCode code;
    code.domain = domain;
    return code;
}

} // namespace

// The guide and single-game pages behind the root frame, with the system's browser faked.
class TestGamePages : public QObject {
    Q_OBJECT

    std::shared_ptr<test::RecordingUrlOpener> m_browser;
    // The three raw pointers are borrowed: the registry owns the controllers, so they are valid
    // from init() until cleanup() clears it.
    RootController* m_root = nullptr;
    GameGuideController* m_guide = nullptr;
    OneGameController* m_game = nullptr;

private Q_SLOTS:
    void init() {
        // A new recorder per row keeps the lists of opened addresses apart. It must exist before
        // the controllers, which take it in their constructors.
        m_browser = std::make_shared<test::RecordingUrlOpener>();
        m_root = Registry::put(std::make_unique<RootController>(nullptr));
        m_guide = Registry::put(std::make_unique<GameGuideController>(m_browser, nullptr));
        m_game = Registry::put(std::make_unique<OneGameController>(m_browser, nullptr));
    }
    void cleanup() { Registry::clear(); }

    // The side bar hands the root frame the channel; back and forward bring it again. A record of
    // another kind in the history does not reach the page.
    void rootFrameHandsTheGuideItsChannel() {
        // Before any channel has arrived the page counts as loading; the first channel ends that.
        QVERIFY(m_guide->loading());
        m_root->selectGame(QVariant::fromValue(gameChannel(QStringLiteral("https://games.example/guide"),
                                                           QStringLiteral("//pic.example/guide 1.jpg"))));
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::game));
        QCOMPARE(m_guide->url(), QStringLiteral("https://games.example/guide"));
        // The picture address is normalised as well: "//" gains https, and the space becomes %20.
        QCOMPARE(m_guide->guidePic(), QStringLiteral("https://pic.example/guide%201.jpg"));
        QVERIFY(!m_guide->loading());
        QCOMPARE(m_guide->errorMessage(), QString());

        // A WebCode is sent where the guide expects a Channel; the guide keeps the address it
        // already had.
        m_root->selectGame(QVariant::fromValue(webCode(QStringLiteral("https://games.example/one"))));
        QCOMPARE(m_guide->url(), QStringLiteral("https://games.example/guide"));

        m_root->selectOneGame(QVariant::fromValue(webCode(QStringLiteral("https://games.example/one"))));
        QCOMPARE(m_game->url(), QStringLiteral("https://games.example/one"));
        // Moves away first so that going back has to restore the single-game page from the
        // history, record included.
        m_root->selectDiscover();
        m_root->onPrevious();
        QCOMPARE(m_root->currentIndex(), int(RootPageIndex::oneGame));
        QCOMPARE(m_game->url(), QStringLiteral("https://games.example/one"));
    }

    // An address the client does not accept never reaches the browser or the web view.
    void invalidAddressesAreRefused_data() {
        QTest::addColumn<QString>("address"); // "" for none
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("app link") << "weixin://dl/business";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("none") << "";
    }
    void invalidAddressesAreRefused() {
        QFETCH(QString, address);
        // The empty cell stands for an absent address, so that row covers a record with no address
        // at all and not one with empty text.
        const std::optional<QString> given = address.isEmpty() ? std::nullopt : std::optional(address);
        m_guide->init(std::nullopt, given);
        QCOMPARE(m_guide->url(), QString());
        QCOMPARE(m_guide->guidePic(), QString());
        QCOMPARE(m_guide->errorMessage(), QStringLiteral("链接无效"));
        QVERIFY(!m_guide->loading());
        // Clicking after a refusal must repeat the message, on the page and in the shared loading
        // state, and must not hand anything to the browser.
        m_guide->openInExternalBrowser();
        QVERIFY(m_browser->opened.isEmpty());
        QCOMPARE(m_guide->errorMessage(), QStringLiteral("链接无效"));
        QCOMPARE(LoadingState::instance()->text(), QStringLiteral("链接无效"));

        // The single-game page has to refuse the same addresses in the same way, also leaving its
        // loading state.
        m_game->init(webCode(given));
        QCOMPARE(m_game->url(), QString());
        QVERIFY(!m_game->loading());
        QCOMPARE(m_game->errorMessage(), QStringLiteral("链接无效"));
    }

    void singleGameAddressIsNormalised() {
        m_game->init(webCode(QStringLiteral("//h5.games.example/play now")));
        QCOMPARE(m_game->url(), QStringLiteral("https://h5.games.example/play%20now"));
        QCOMPARE(m_game->errorMessage(), QString());
        // A bare host gets https in front and no trailing slash.
        m_game->init(webCode(QStringLiteral("h5.games.example")));
        QCOMPARE(m_game->url(), QStringLiteral("https://h5.games.example"));
    }

    // A double click opens the game once; once the opening is over, a new click opens it again.
    void oneOpeningAtATime() {
        m_guide->init(std::nullopt, QStringLiteral("https://games.example/guide"));
        m_guide->openInExternalBrowser();
        // This click falls while the first opening still counts as loading, so it is dropped and
        // the recorder holds one address.
        m_guide->openInExternalBrowser();
        QCOMPARE(m_browser->opened, QList<QUrl>{QUrl(QStringLiteral("https://games.example/guide"))});
        QVERIFY(m_guide->loading());
        // The flag falls later, from the event loop, so the test has to poll; a plain check here
        // would come too early.
        QTRY_VERIFY(!m_guide->loading());
        m_guide->openInExternalBrowser();
        QCOMPARE(m_browser->opened.size(), 2);
    }

    // The browser failing (or throwing) says so and leaves the picture clickable again.
    void failedOpeningCanBeRetried_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused") << false;
        QTest::newRow("throws") << true;
    }
    void failedOpeningCanBeRetried() {
        QFETCH(bool, throws);
        auto browser = std::make_shared<FailingUrlOpener>();
        browser->throws = throws;
        // Replaces the recorder given in init(), so the clicks below reach the failing browser.
        m_guide->setUrlOpener(browser);
        m_guide->init(std::nullopt, QStringLiteral("https://games.example/guide"));
        m_guide->openInExternalBrowser();
        QCOMPARE(m_guide->errorMessage(), QStringLiteral("打开失败"));
        // Checked without waiting: a failed opening has to release the flag before the call
        // returns, unlike a successful one, or the retry below would be swallowed as a double
        // click.
        QVERIFY(!m_guide->loading());
        m_guide->openInExternalBrowser();
        QCOMPARE(browser->attempts, 2);
        // A later channel starts without the old error.
        m_guide->init(std::nullopt, QStringLiteral("https://games.example/other"));
        QCOMPARE(m_guide->errorMessage(), QString());
    }

    // Windows a game page asks for: only a click on a web address goes to the browser.
    void gameWindowsGoToTheBrowserOnlyOnAClick() {
        // The second argument says whether the user clicked, and the result whether the window
        // went to the browser. A click is not enough by itself: the file address is refused
        // despite one.
        QVERIFY(m_game->openNewWindow(QUrl(QStringLiteral("https://help.games.example/")), true));
        QVERIFY(!m_game->openNewWindow(QUrl(QStringLiteral("https://ads.example/")), false));
        QVERIFY(!m_game->openNewWindow(QUrl(QStringLiteral("file:///etc/passwd")), true));
        QCOMPARE(m_browser->opened, QList<QUrl>{QUrl(QStringLiteral("https://help.games.example/"))});
    }
};

std::unique_ptr<QObject> makeGamePageTests() { return std::make_unique<TestGamePages>(); }

#include "test_game_pages.moc"
