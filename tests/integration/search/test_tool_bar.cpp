/*
 * Tests the tool bar's controller: its start-up fetches of hot words and the direct link, the
 * search box, the rotation of hot words, the drop-downs with their delayed closes, and the menu
 * and shortcut actions. Answers are set on m_backend first, because makeToolBar() triggers the
 * fetches and waits for them. The tests then call the handlers that the pointer, the keyboard
 * focus and the window would call, and read the outcome from the controller, from RootController's
 * visits and from the shared loading and dialog instances. Timed behaviour is checked with real
 * waits chosen on either side of the delay in question.
 */
#include "search_fixture.h"

#include "api/api_paths.h"
#include "core/registry.h"
#include "pages/auth/auth_page.h"
#include "pages/feedback/feedback_page.h"
#include "pages/root/root_controller.h"
#include "pages/search_result/search_result_controller.h"
#include "pages/tool_bar/tool_bar_controller.h"
#include "utils/loading.h"

#include "fake_platform.h"
#include "test_support.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <functional>

namespace vesnor::test {

namespace {

// Numbers are sent as text and count from 1, so hotWords({"甲", "乙"}) yields "order_num" "1" and
// "2". An empty list gives an empty array, that is, an answer without words and not a refusal.
QJsonArray hotWords(const QStringList& words) {
    QJsonArray list;
    for (int i = 0; i < words.size(); ++i)
        list.append(QJsonObject{{"id", QString::number(i + 1)}, {"vod_keyword", words.at(i)},
                                {"order_num", QString::number(i + 1)}, {"vod_show", "1"}});
    return list;
}

// Any name other than "search" and "menu" ends up as the profile card, so a new drop-down needs
// its own branch here before a script can name it.
int overlayType(const QString& name) {
    if (name == QLatin1String("search"))
        return OverlayType::search;
    if (name == QLatin1String("menu"))
        return OverlayType::menu;
    return OverlayType::profile;
}

} // namespace

// m_bar borrows the controller that the registry owns. A test either calls makeToolBar() or, to
// act before the answers are in, registers the controller itself.
class TestToolBar : public SearchFixture {
    Q_OBJECT

    ToolBarController* m_bar = nullptr;
    // Shared with the controller: the tool bar opens links through it, and the test reads the
    // recorded addresses from its own reference.
    std::shared_ptr<RecordingUrlOpener> m_opener;

    // The tool bar once its start-up fetches have answered.
    void makeToolBar() {
        m_bar = Registry::put(std::make_unique<ToolBarController>(nullptr));
        m_opener = std::make_shared<RecordingUrlOpener>();
        m_bar->setUrlOpener(m_opener);
        // The fetches begin without a further call once the controller is registered. The counts
        // rise when the requests reach the server, which is before the answers have been read,
        // hence the pause after both.
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::searchShowHots), 1);
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::configGetPcPermanentUrl), 1);
        QTest::qWait(50); // the answers are read on this thread
    }
    [[nodiscard]] QString searchedKeyword() const {
        const auto& visit = RootController::to()->visits().constLast();
        // The marker keeps "no search took place" apart from a search for an empty keyword, which
        // is a valid outcome here. The list of visits must not be empty, as constLast() needs an
        // entry.
        return visit.pageIndex == RootPageIndex::search ? visit.args.toMap().value("keyword").toString()
                                                        : QStringLiteral("<no search>");
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { setUpClient(); }
    void cleanup() { tearDownClient(); }

    void startUpReadsHotWordsAndTheDirectLink() {
        makeToolBar();
        QCOMPARE(lastBody(ApiPaths::searchShowHots), (QJsonObject{{"page", 1}, {"limit", 10}}));
        // The request asks for 10 words, so at most the first 10 of the catalogue are expected, in
        // its order and ranked from 1.
        const QStringList expected = catalogue().hotWords.mid(0, 10);
        QCOMPARE(m_bar->hotWords()->count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(m_bar->hotWords()->row(i).keyword, expected.at(i));
            QCOMPARE(m_bar->hotWords()->row(i).rank, i + 1);
        }
        QCOMPARE(m_bar->currentHotWord(), expected.first());
        QVERIFY(m_bar->directUrl().startsWith(m_backend.server().httpBaseUrl().toString()));
        m_bar->onDirectTap();
        // Comparing the whole list shows that one tap opens the link once and opens nothing else.
        QCOMPARE(m_opener->opened, QList<QUrl>{QUrl(m_bar->directUrl())});
    }

    // The direct link is offered only for an http(s) address with a host.
    void directLinkNeedsAWebAddress_data() {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no pc_url") << QJsonValue(QJsonObject{}) << "";
        QTest::newRow("empty") << QJsonValue(QJsonObject{{"pc_url", ""}}) << "";
        QTest::newRow("script") << QJsonValue(QJsonObject{{"pc_url", "javascript:alert(1)"}}) << "";
        QTest::newRow("not a text") << QJsonValue(QJsonObject{{"pc_url", 12}}) << "";
        // This row and the next have a host but no scheme, and https is filled in for both; here
        // the blank in the path is encoded as well. The rows above have no usable web address, so
        // no link is offered.
        QTest::newRow("protocol-relative with a blank")
            << QJsonValue(QJsonObject{{"pc_url", "//home.example/a b"}}) << "https://home.example/a%20b";
        QTest::newRow("bare host") << QJsonValue(QJsonObject{{"pc_url", "home.example"}}) << "https://home.example";
    }
    void directLinkNeedsAWebAddress() {
        QFETCH(QJsonValue, data);
        QFETCH(QString, expected);
        // The link is read during start-up, so the answer has to be in place before the tool bar
        // is made.
        m_backend.answerWith(ApiPaths::configGetPcPermanentUrl, data);
        makeToolBar();
        QCOMPARE(m_bar->directUrl(), expected);
        m_bar->onDirectTap();
        // Without a link the tap must do nothing, rather than open an empty address.
        QCOMPARE(m_opener->opened.size(), expected.isEmpty() ? 0 : 1);
    }

    void refusedStartUpAnswersLeaveNothingBehind() {
        m_backend.failWith(ApiPaths::configGetPcPermanentUrl, 500);
        m_backend.failWith(ApiPaths::searchShowHots, 500);
        makeToolBar();
        QCOMPARE(m_bar->directUrl(), QString());
        QCOMPARE(m_bar->hotWords()->count(), 0);
        QVERIFY(!m_bar->rotationRunning());
        // Loaded words stay when a later load is refused.
        m_backend.server().clearFaults();
        // Start-up is over by now, so the fetch is called directly; await() returns once it has
        // finished, and no further pause is needed.
        await(m_bar->_fetchHotWords());
        QCOMPARE(m_bar->hotWords()->count(), 10);
        m_backend.failWith(ApiPaths::searchShowHots, 502);
        // The refused fetch still completes and can be awaited; the 10 words it failed to replace
        // must remain.
        await(m_bar->_fetchHotWords());
        QCOMPARE(m_bar->hotWords()->count(), 10);
    }

    // What Enter (or the search icon, or a hot word) searches, and what the box looks like after.
    void searchTakesTheTypedTextOrTheHotWord_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("expected");
        // Blanks at either end and upper case are kept: the text is searched exactly as it stands
        // in the box. An invalid QVariant as key means that no hot word was chosen.
        QTest::newRow("typed text, as typed") << QStringList{"甲", "乙"} << " Abc 庆 " << QVariant() << " Abc 庆 ";
        // The rotation has not moved yet, so the word shown is the first one.
        QTest::newRow("empty box: the hot word shown") << QStringList{"甲", "乙"} << "" << QVariant() << "甲";
        QTest::newRow("empty box, no hot words") << QStringList{} << "" << QVariant() << "";
        QTest::newRow("a chosen hot word wins over typing")
            << QStringList{"甲", "乙"} << "typed" << QVariant("乙") << "乙";
    }
    void searchTakesTheTypedTextOrTheHotWord() {
        QFETCH(QStringList, words);
        QFETCH(QString, typed);
        QFETCH(QVariant, key);
        QFETCH(QString, expected);
        m_backend.answerWith(ApiPaths::searchShowHots, hotWords(words));
        // The result page is registered as well, so the search can be followed from the tool bar
        // to the page's keyword and on to the request body.
        auto* page = Registry::put(std::make_unique<SearchResultController>(nullptr));
        makeToolBar();
        m_bar->onSearchFocusChanged(true);
        QVERIFY(m_bar->searchShown());
        m_bar->setSearchText(typed);
        QSignalSpy unfocus(m_bar, &ToolBarController::unfocusRequested);
        m_bar->onSearch(key);
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::search));
        QCOMPARE(searchedKeyword(), expected);
        QCOMPARE(page->keyword(), expected);
        // Visit and keyword are set at once, but the request takes time to arrive, so this one
        // check is polled.
        QTRY_COMPARE(lastBody(ApiPaths::searchGetConditionList).value("keywords").toString(), expected);
        QCOMPARE(m_bar->searchText(), QString());
        QCOMPARE(unfocus.size(), 1);
        QVERIFY(!m_bar->searchShown());
        // The controller merely asks for the focus to be given up. Until the box reports that it
        // has, the rotating word stays hidden; the test plays the box's part below.
        QVERIFY(!m_bar->showInnerSearch());
        // Once the box has lost its focus the rotation shows again.
        m_bar->onSearchFocusChanged(false);
        QVERIFY(m_bar->showInnerSearch());
        // A single word has nothing to turn to, so the rotation needs at least two.
        QCOMPARE(m_bar->rotationRunning(), words.size() >= 2);
    }

    // A word every five seconds, wrapping around; Enter in the empty box searches the word shown.
    void hotWordsTurnEveryFiveSeconds() {
        m_backend.answerWith(ApiPaths::searchShowHots, hotWords({"甲", "乙"}));
        makeToolBar();
        QVERIFY(m_bar->rotationRunning());
        // The rotation starts again when the box gives its focus back.
        m_bar->onSearchFocusChanged(true);
        m_bar->onSearchFocusChanged(false);
        // The clock starts right after the rotation was restarted; the time spent in makeToolBar()
        // would otherwise make a turn that comes too early look late enough.
        QElapsedTimer clock;
        clock.start();
        QSignalSpy turned(m_bar, &ToolBarController::hotIndexChanged);
        QVERIFY(turned.wait(ToolBarController::kRotationMs + 1000));
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= ToolBarController::kRotationMs * 95 / 100, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_bar->hotIndex(), 1);
        QCOMPARE(m_bar->currentHotWord(), QStringLiteral("乙"));
        // Called without a key and with an empty box, so it falls back to the word shown, which is
        // the second one after the turn.
        m_bar->onSearch();
        QCOMPARE(searchedKeyword(), QStringLiteral("乙"));
    }

    // The words turn only while the box shows them: not with one word, not while typing or focused.
    void rotationRunsOnlyWhileItIsSeen() {
        // The single word is served for one request only. The later fetch then gets the server's
        // own list, which has enough words to turn.
        m_backend.answerWith(ApiPaths::searchShowHots, hotWords({"甲"}), 1);
        makeToolBar();
        QVERIFY(!m_bar->rotationRunning());
        await(m_bar->_fetchHotWords());
        QVERIFY(m_bar->rotationRunning());
        // Text in the box stops the rotation even without focus, and emptying the box is enough to
        // start it again.
        m_bar->setSearchText(QStringLiteral("x"));
        QVERIFY(!m_bar->rotationRunning());
        m_bar->setSearchText(QString());
        QVERIFY(m_bar->rotationRunning());
        m_bar->onSearchFocusChanged(true);
        QVERIFY(!m_bar->rotationRunning());
        m_bar->onSearchFocusChanged(false);
        QVERIFY(m_bar->rotationRunning());
    }

    // Resizing continuously keeps the rotation frozen until 220 ms after the last resize event.
    void resizingFreezesTheRotation() {
        makeToolBar();
        QVERIFY(m_bar->rotationRunning());
        // Six events 100 ms apart span about 600 ms, far more than the 220 ms of settling. The bar
        // stays frozen throughout only if an event starts the wait afresh.
        for (int step = 0; step < 6; ++step) {
            m_bar->onWindowResized();
            QVERIFY(m_bar->isResizingWindow());
            QVERIFY(!m_bar->rotationRunning());
            QTest::qWait(100);
        }
        m_bar->onWindowResized();
        QElapsedTimer clock;
        clock.start();
        // 150 ms falls short of the 220, so the bar must still count as resizing; the polling
        // after it then finds the end of the freeze.
        QTest::qWait(150);
        QVERIFY(m_bar->isResizingWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!m_bar->isResizingWindow(), 1000);
        QVERIFY(clock.elapsed() >= ToolBarController::kResizeSettleMs);
        QVERIFY(m_bar->rotationRunning());
    }

    // Drop-downs and their delayed closes: a script of steps on the controller, the way the pointer
    // and the box's focus drive it, with what must be shown after each check.
    void dropDownDelays_data() {
        QTest::addColumn<QString>("script");
        // The checks fall on both sides of the 300 ms: still open after 200, closed after 200 +
        // 250 = 450.
        QTest::newRow("leaving the menu closes it after 300 ms")
            << "show:menu leave:menu wait:200 expect:menu=1 wait:250 expect:menu=0";
        // The pointer comes back at 150 ms, and the check is made 450 ms after it left. A close
        // that was still pending would have run by then.
        QTest::newRow("reaching the drop-down in time keeps it")
            << "show:menu leave:menu wait:150 enter:menu wait:300 expect:menu=1";
        QTest::newRow("back on the menu button in time keeps it")
            << "show:menu leave:menu wait:150 show:menu wait:300 expect:menu=1";
        QTest::newRow("the profile card waits the same")
            << "show:profile leave:profile wait:100 enter:profile wait:300 expect:profile=1 leave:profile "
               "wait:450 expect:profile=0";
        QTest::newRow("showing one closes the others at once")
            << "show:menu show:profile expect:menu=0 expect:profile=1 show:search expect:profile=0";
        // Checked at 120 ms and at 120 + 200 = 320 ms, either side of the 200 ms that apply to the
        // search drop-down.
        QTest::newRow("losing focus closes the hot searches after 200 ms")
            << "focus expect:search=1 blur wait:120 expect:search=1 wait:200 expect:search=0";
        QTest::newRow("focus back within 200 ms keeps them")
            << "focus blur wait:100 focus wait:250 expect:search=1";
        // "into" arrives before "offButton", so the later leave of the button must not start a
        // close that nothing would cancel. Leaving the drop-down itself afterwards does close it.
        QTest::newRow("a jump into the drop-down told before leaving the button keeps it")
            << "onButton:menu into:menu offButton:menu wait:450 expect:menu=1 outOf:menu wait:450 expect:menu=0";
        QTest::newRow("the profile card through the pointer")
            << "onButton:profile offButton:profile wait:100 into:profile wait:300 expect:profile=1";
        // A close is still pending when everything is hidden; waiting 400 ms lets its 300 ms run
        // out, to show that it changes nothing afterwards.
        QTest::newRow("closing all") << "show:menu leave:menu hideAll wait:400 expect:menu=0 expect:search=0";
    }
    void dropDownDelays() {
        QFETCH(QString, script);
        makeToolBar();
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            // A step is "verb:argument", or just a verb; "expect" splits its argument once more,
            // so "expect:menu=1" asks whether the menu is shown.
            const QString verb = step.section(u':', 0, 0);
            const QString arg = step.section(u':', 1);
            // show, leave and enter call the overlay methods directly, while onButton, offButton,
            // into and outOf go through the hover handlers and so test how these combine. An
            // unknown verb fails the test instead of being skipped.
            if (verb == QLatin1String("show"))
                m_bar->showOverlay(overlayType(arg));
            else if (verb == QLatin1String("leave"))
                m_bar->hideOverlayWithDelay(overlayType(arg));
            else if (verb == QLatin1String("enter"))
                m_bar->cancelHideOverlay(overlayType(arg));
            else if (verb == QLatin1String("onButton") || verb == QLatin1String("offButton"))
                std::invoke(arg == QLatin1String("menu") ? &ToolBarController::onMenuButtonHovered
                                                         : &ToolBarController::onProfileButtonHovered,
                            m_bar, verb == QLatin1String("onButton"));
            else if (verb == QLatin1String("into") || verb == QLatin1String("outOf"))
                std::invoke(arg == QLatin1String("menu") ? &ToolBarController::onMenuDropdownHovered
                                                         : &ToolBarController::onProfileCardHovered,
                            m_bar, verb == QLatin1String("into"));
            else if (verb == QLatin1String("focus"))
                m_bar->onSearchFocusChanged(true);
            else if (verb == QLatin1String("blur"))
                m_bar->onSearchFocusChanged(false);
            else if (verb == QLatin1String("hideAll"))
                m_bar->hideOverlay();
            else if (verb == QLatin1String("wait"))
                QTest::qWait(arg.toInt());
            else if (verb == QLatin1String("expect"))
                QVERIFY2(m_bar->isOverlayShown(overlayType(arg.section(u'=', 0, 0))) == (arg.section(u'=', 1) == "1"),
                         qPrintable(step));
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

    // Every menu row closes the drop-downs and does something the viewer sees.
    void menuRowsAct_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("language") << int(MenuSetting::language) << "language";
        QTest::newRow("about") << int(MenuSetting::about) << "about";
        // The feedback dialog is a bound phone's: this guest is asked to sign in instead.
        QTest::newRow("feedback, for a guest") << int(MenuSetting::feedback) << "signIn";
    }
    void menuRowsAct() {
        QFETCH(int, setting);
        QFETCH(QString, outcome);
        makeToolBar();
        // The loading state is shared, so a toast left over from earlier would be taken for an
        // outcome of the menu row.
        Loading::dismiss();
        QSignalSpy language(m_bar, &ToolBarController::languageDialogRequested);
        // Collects all outcomes that can be observed, not just the expected one, so a row that
        // does two things fails as well.
        QStringList seen;
        m_bar->showOverlay(OverlayType::menu);
        m_bar->onMenuTap(setting);
        QVERIFY(!m_bar->menuShown());
        if (language.size())
            seen << "language";
        if (RootController::to()->currentIndex() == RootPageIndex::about)
            seen << "about";
        if (LoadingState::instance()->kind() == LoadingState::Kind::Toast)
            seen << "toast";
        if (FeedbackPage::instance()->isOpen())
            seen << "feedback";
        if (AuthPage::instance()->isOpen())
            seen << "signIn";
        // Closed ahead of the comparison, because a failing QCOMPARE returns from the test and
        // would leave the shared dialog open for the next row.
        AuthPage::instance()->close();
        QCOMPARE(seen, QStringList{outcome});
    }

    void shortcutsOpenTheirPages() {
        makeToolBar();
        m_bar->onHistory();
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::account));
        QCOMPARE(RootController::to()->visits().constLast().args.toMap().value("tab").toString(), QStringLiteral("history"));
        m_bar->onInvite();
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::invite));
        // A guest cannot keep favourites: the sign-in, where it is connected.
        m_bar->onCollection();
        // The invite page is still current, so the favourites button did not navigate for a guest.
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::invite));
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::Toast);
        // The spy counts as a connection to the signal. Before it existed the tap ended in a
        // toast; from here on the sign-in is requested instead.
        QSignalSpy signIn(m_bar, &ToolBarController::signInRequested);
        m_bar->onCollection();
        QCOMPARE(signIn.size(), 1);
        m_bar->showOverlay(OverlayType::profile);
        m_bar->onLoginBind();
        QVERIFY(!m_bar->profileShown());
        // The spy has now seen two requests: one from the favourites button and one from the bind
        // button in the profile card.
        QCOMPARE(signIn.size(), 2);
        m_bar->showOverlay(OverlayType::profile);
        m_bar->onProfileIcon();
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::account));
        // Unlike the bind button, which closes the card at once, the profile icon may leave it
        // open for a moment, so its closing is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!m_bar->profileShown(), 1000);
    }

    // The search page's hot words search through the tool bar, like the drop-down's.
    void hotWordOnTheSearchPageSearchesIt() {
        auto* page = Registry::put(std::make_unique<SearchResultController>(nullptr));
        makeToolBar();
        // Text in the box must lose against the chosen word and be cleared by the search.
        m_bar->setSearchText(QStringLiteral("typed"));
        // The third word is used because the rotation shows the first at this point; a fallback to
        // the word shown would be noticed.
        page->onSearchHotWord(m_bar->hotWords()->row(2).keyword);
        QCOMPARE(searchedKeyword(), m_bar->hotWords()->row(2).keyword);
        QCOMPARE(page->keyword(), m_bar->hotWords()->row(2).keyword);
        QCOMPARE(m_bar->searchText(), QString());
    }

    // Closing stops the timers and drops the answers still on their way.
    void closingStopsTimersAndAnswers() {
        m_backend.delay(ApiPaths::searchShowHots, 400);
        // makeToolBar() is not used here, since the tool bar has to be closed while the hot words
        // are still on their way.
        m_bar = Registry::put(std::make_unique<ToolBarController>(nullptr));
        m_bar->showOverlay(OverlayType::menu);
        m_bar->hideOverlayWithDelay(OverlayType::menu);
        // The menu's delayed close and the resize wait are both pending now, along with the
        // delayed answer, when the tool bar is closed.
        m_bar->onWindowResized();
        QSignalSpy changed(m_bar, &ToolBarController::hotIndexChanged);
        m_bar->onClose();
        QVERIFY(!m_bar->menuShown());
        // Longer than the 400 ms of the delayed answer and than both waits, so whatever survived
        // the closing would have shown by now.
        QTest::qWait(700);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_bar->hotWords()->count(), 0);
        QVERIFY(!m_bar->rotationRunning());
    }
};

} // namespace vesnor::test

// Hands the tests out as a plain QObject, because their class is known to this source file alone.
std::unique_ptr<QObject> makeToolBarTests() { return std::make_unique<vesnor::test::TestToolBar>(); }

#include "test_tool_bar.moc"
