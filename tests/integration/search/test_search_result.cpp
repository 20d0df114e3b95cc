/*
 * Drives the search result page's controller against a test backend and checks both ends: the
 * requests that arrive, with their JSON bodies, and the state the page then shows. A test sets
 * answers, delays or refusals on m_backend, creates the page with makePage(), then acts through
 * RootController::selectSearch() or on the page itself. Requests run asynchronously, so the
 * request count is read first, then the action is taken, then the test waits for the count to rise
 * and loading to end; search() and settle() hold that pattern. A fault has to be set before the
 * action whose request it is meant for.
 */
#include "search_fixture.h"

#include "api/api_paths.h"
#include "core/detach.h"
#include "core/registry.h"
#include "pages/root/root_controller.h"
#include "pages/search_result/search_result_controller.h"
#include "utils/loading.h"

#include "test_support.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace vesnor::test {

namespace {

// With no "isMore" entry, these arguments lead to the keyword search endpoint rather than to a
// section's list.
QVariantMap searchArgs(const QString& keyword) { return {{"keyword", keyword}}; }

// "isMore" is set whatever ids are given; an empty showId or showPid stands for an id that is not
// known, and the page picks its endpoint from that.
QVariantMap moreArgs(const QString& pid, const QString& showId, const QString& showPid) {
    return {{"pid", pid}, {"showId", showId}, {"showPid", showPid}, {"moreTitle", "热播"}, {"isMore", true}};
}

// Total and page size are raw JSON values so that a test can send text, a negative number or, with
// Undefined, no key at all. The rows are independent of the total: resultPage(95, 10, 2) claims 95
// results but lists two, with ids 1 and 2.
QJsonObject resultPage(const QJsonValue& total, const QJsonValue& pageSize, int rows = 0) {
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(QJsonObject{{"vod_id", i + 1}, {"vod_name", QStringLiteral("片%1").arg(i)}});
    QJsonObject page{{"list", list}};
    if (!total.isUndefined())
        page.insert("total", total);
    if (!pageSize.isUndefined())
        page.insert("pageSize", pageSize);
    return page;
}

// Only the spinner counts as the overlay; a toast is another kind of the same shared state and
// gives false here.
bool overlayShown() { return LoadingState::instance()->kind() == LoadingState::Kind::Spinner; }

} // namespace

// The registry takes the controller over from its unique_ptr, so m_page merely borrows it.
// search() and settle() dereference m_page, so a test has to call makePage() before either of
// them.
class TestSearchResult : public SearchFixture {
    Q_OBJECT

    SearchResultController* m_page = nullptr;
    // Filled by the handler that initTestCase() installs once for the whole class, and emptied in
    // init(), so a test can compare its size with an absolute number.
    QList<UncaughtError> m_uncaught;

    // The page registered as the frame registers it, with its filters read.
    void makePage(bool waitForFilters = true) {
        // Creating the page is enough to send the filter request, so an answer, delay or refusal
        // for it must already be set on the backend.
        m_page = Registry::put(std::make_unique<SearchResultController>(nullptr));
        // Tests that delay or refuse the filters pass false: hasCondition() would stay false for
        // them and this wait would run into its timeout.
        if (waitForFilters)
            QTRY_VERIFY(m_page->hasCondition());
    }
    void search(const QString& keyword) {
        // The count is read before the search starts, so that the new request is sure to lie above
        // it. Waiting for the count also proves that a request was sent; waiting for isLoading()
        // alone would pass if the page had done nothing.
        const int before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        RootController::to()->selectSearch(searchArgs(keyword));
        QTRY_VERIFY(m_backend.requestCount(ApiPaths::searchGetConditionList) > before);
        QTRY_VERIFY(!m_page->isLoading());
    }
    // Waits for the next result request and its answer.
    void settle(const QString& apiPath, int before) {
        // The caller reads "before" ahead of its action. The test is "greater than" rather than
        // "one more", so a refused request that is sent a second time passes as well.
        QTRY_VERIFY(m_backend.requestCount(apiPath) > before);
        QTRY_VERIFY(!m_page->isLoading());
    }
    // An empty list and a first item without a value both give "", which is the text the request
    // is expected to carry in these cases.
    [[nodiscard]] QString firstValue(const QList<SearchConditionItem>& list) const {
        return list.isEmpty() ? QString() : list.first().value.value_or(QString());
    }

private slots:
    void initTestCase() {
        startServer();
        // Server and error handler are set up once for all tests, while the client is built and
        // torn down around each test in init() and cleanup().
        setUncaughtErrorHandler([this](const UncaughtError& e) { m_uncaught.append(e); });
    }
    void init() {
        m_uncaught.clear();
        setUpClient();
    }
    void cleanup() { tearDownClient(); }

    // The filters arrive first: a search sends the first choice of each, and the whole query.
    void searchSendsTheChosenFilters() {
        makePage();
        const SearchCondition& condition = m_page->condition();
        QCOMPARE(condition.sort.size(), catalogue().sortChoices.size()); // read from the ordinal-keyed object
        QCOMPARE(condition.sort.first().value, catalogue().sortChoices.first().value);
        QCOMPARE(m_page->filters()->rowCount(), 4);
        // The row is keyed "column", but the request carries the same choice as "tid"; that is why
        // the expected body below pairs "tid" with condition.column.
        QCOMPARE(m_page->filters()->row(0).key, QStringLiteral("column"));
        QCOMPARE(m_page->filters()->row(0).selected, 0);
        search(QStringLiteral("雾"));
        const QJsonObject body = lastBody(ApiPaths::searchGetConditionList);
        // The whole object is compared, so a key too many fails just as a missing one does. "lang"
        // and "class" are expected as constants, the other filters as the first choice of their
        // lists.
        QCOMPARE(body, (QJsonObject{{"keywords", "雾"},
                                    {"area", firstValue(condition.area)},
                                    {"year", firstValue(condition.year)},
                                    {"tid", firstValue(condition.column)},
                                    {"sort", firstValue(condition.sort)},
                                    {"lang", 0},
                                    {"class", ""},
                                    {"page", 1},
                                    {"pageSize", 10}}));
        QVERIFY(m_page->searchResult().has_value());
        QVERIFY(m_page->hasTotal());
        QCOMPARE(m_page->results()->count(), int(m_page->items().size()));
        QVERIFY(!overlayShown());
    }

    // "sort" may come as a list too; a refused filter request hides the panel and searches send null.
    void filtersInEitherShapeOrNone_data() {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("sortNames");
        // The two year values differ in JSON type, text and number. The row that uses them expects
        // the filters to be read, so one list may mix both.
        const QJsonArray year{QJsonObject{{"name", "全部"}, {"value", ""}}, QJsonObject{{"name", "2024"}, {"value", 2024}}};
        QTest::newRow("sort as a list")
            << QJsonValue(QJsonObject{{"year", year},
                                      {"sort", QJsonArray{QJsonObject{{"name", "最热"}, {"value", "hits"}},
                                                          QJsonObject{{"name", "最新"}, {"value", "time"}}}}})
            << 200 << QStringList{"最热", "最新"};
        // Ordered as text the keys would run 1, 10, 2 and give A, C, B. Expecting A, B, C shows
        // that they are compared as numbers.
        QTest::newRow("sort keyed by ordinal, numeric order")
            << QJsonValue(QJsonObject{{"sort", QJsonObject{{"2", QJsonObject{{"name", "B"}, {"value", "b"}}},
                                                           {"10", QJsonObject{{"name", "C"}, {"value", "c"}}},
                                                           {"1", QJsonObject{{"name", "A"}, {"value", "a"}}}}}})
            << 200 << QStringList{"A", "B", "C"};
        // The data column goes unused in this row, because a status other than 200 takes the
        // failWith() branch.
        QTest::newRow("refused") << QJsonValue() << 500 << QStringList{};
    }
    void filtersInEitherShapeOrNone() {
        QFETCH(QJsonValue, data);
        QFETCH(int, status);
        QFETCH(QStringList, sortNames);
        if (status == 200)
            m_backend.answerWith(ApiPaths::searchGetCondition, data);
        else
            m_backend.failWith(ApiPaths::searchGetCondition, status);
        makePage(false);
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::searchGetCondition), 1);
        // The count rises when the request reaches the server, before its answer has been read
        // here. A refusal leaves nothing to poll for, so a fixed wait covers all rows.
        QTest::qWait(50);
        QCOMPARE(m_page->hasCondition(), status == 200);
        // Sort is the last row of the panel. Without rows the index is 0 - 1 = -1; row() is then
        // not called and an empty list is compared instead.
        const int sortRow = m_page->filters()->rowCount() - 1;
        QCOMPARE(sortRow >= 0 ? m_page->filters()->row(sortRow).names : QStringList(), sortNames);
        search(QStringLiteral("x"));
        const QJsonObject body = lastBody(ApiPaths::searchGetConditionList);
        if (status != 200) {
            // value() gives Undefined for a key that is absent, and isNull() is false for that.
            // The check therefore demands that the four keys are sent, with an explicit null.
            for (const char* key : {"area", "year", "tid", "sort"})
                QVERIFY2(body.value(QLatin1String(key)).isNull(), key);
        } else {
            // For the list this is "hits"; for the object keyed by ordinal it is "a", since key 1
            // comes first although it was written last.
            QCOMPARE(body.value("sort").toString(), m_page->condition().sort.first().value.value_or(QString()));
            QCOMPARE(body.value("area").toString(), QString()); // an empty list chooses ""
        }
    }

    // A search sent before the filters answered sends null for all four; the filters then fill in
    // their first choices without another search.
    void searchBeforeTheFiltersSendsNull() {
        // The delay keeps the filters away until the search below has been sent and answered. Were
        // they to arrive first, the body would carry their first choices instead of null.
        m_backend.delay(ApiPaths::searchGetCondition, 600);
        makePage(false);
        search(QStringLiteral("x"));
        const QJsonObject body = lastBody(ApiPaths::searchGetConditionList);
        for (const char* key : {"area", "year", "tid", "sort"})
            QVERIFY2(body.contains(QLatin1String(key)) && body.value(QLatin1String(key)).isNull(), key);
        QTRY_VERIFY_WITH_TIMEOUT(m_page->hasCondition(), 3000);
        QCOMPARE(m_page->selectMap().value("sort"), catalogue().sortChoices.first().value);
        // That something is not sent cannot be polled for, so the test gives the page time in
        // which it could search again and then expects the count to be still 1.
        QTest::qWait(100);
        QCOMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 1);
    }

    // Choosing the chosen value sends nothing; another value goes back to page 1 and searches.
    void choosingAFilter() {
        makePage();
        // An empty keyword finds all titles, which gives enough pages for page 3 to exist; a page
        // number out of range would send nothing and settle() would wait in vain.
        search(QString());
        QVERIFY(m_page->totalPages() > 2);
        int before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        m_page->goToPage(3);
        settle(ApiPaths::searchGetConditionList, before);
        QCOMPARE(lastBody(ApiPaths::searchGetConditionList).value("page").toInt(), 3);

        // Created after the move to page 3, so scroll requests from that move are not counted
        // towards the check further down.
        QSignalSpy toTop(m_page, &SearchResultController::scrollToTopRequested);
        before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        m_page->select(QStringLiteral("year"), 0); // already chosen
        QTest::qWait(100);
        QCOMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), before);
        QCOMPARE(m_page->currentPage(), 3);

        // Index 2 needs at least three year choices. Index 0 would be the choice already made and
        // would send nothing.
        const QString year = m_page->condition().year.at(2).value.value_or(QString());
        m_page->select(QStringLiteral("year"), 2);
        // Checked before the answer is awaited: the page number goes back to 1 within select()
        // itself. The "before" read ahead of the first select() still holds, as that call was just
        // shown to send nothing.
        QCOMPARE(m_page->currentPage(), 1);
        settle(ApiPaths::searchGetConditionList, before);
        const QJsonObject body = lastBody(ApiPaths::searchGetConditionList);
        QCOMPARE(body.value("year").toString(), year);
        QCOMPARE(body.value("page").toInt(), 1);
        QVERIFY(toTop.size() >= 1);
        QCOMPARE(m_page->filters()->row(2).selected, 2); // the year row draws the new choice

        // The keyword chip's close icon keeps the page and the filters.
        before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        m_page->goToPage(2);
        settle(ApiPaths::searchGetConditionList, before);
        before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        search(QStringLiteral("雾"));
        before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        // Year and keyword together may leave a single page. Where there are two, closing the
        // keyword is tried from page 2, so that keeping the page can be told from going back to
        // page 1.
        if (m_page->totalPages() >= 2) {
            m_page->goToPage(2);
            settle(ApiPaths::searchGetConditionList, before);
            before = m_backend.requestCount(ApiPaths::searchGetConditionList);
        }
        const int page = m_page->currentPage();
        const QJsonObject searched = lastBody(ApiPaths::searchGetConditionList);
        m_page->onCloseSearch();
        settle(ApiPaths::searchGetConditionList, before);
        // The request expected after closing is the previous one with just the keyword blanked, so
        // the page, the year and the remaining filters must all be unchanged.
        QJsonObject expected = searched;
        expected.insert("keywords", "");
        QCOMPARE(lastBody(ApiPaths::searchGetConditionList), expected);
        QCOMPARE(m_page->currentPage(), page);
        QCOMPARE(m_page->keyword(), QString());
    }

    // Pages from the answer's total and page size; a missing, zero, negative or unreadable size counts as 10.
    void pagesOfAnAnswer_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<QJsonValue>("pageSize");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("shown");
        // 95 results at 10 a page make 9.5, rounded up to 10 pages. The bar shows the first five
        // and the last, with -1 holding the place of the pages left out; the seven pages of the
        // next row fit without a gap.
        QTest::newRow("95 results") << QJsonValue(95) << QJsonValue(10) << 10 << QList<int>{1, 2, 3, 4, 5, -1, 10};
        QTest::newRow("70 results") << QJsonValue(70) << QJsonValue(10) << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("none") << QJsonValue(0) << QJsonValue(10) << 0 << QList<int>{};
        // Both this row and the one before have no pages, but they differ in hasTotal(): a total
        // of 0 was sent, here the key is missing.
        QTest::newRow("no total") << QJsonValue(QJsonValue::Undefined) << QJsonValue(10) << 0 << QList<int>{};
        // 21 results at the fallback size of 10 make 2.1, so 3 pages; the three rows after this
        // one reach the same number with sizes that cannot be used.
        QTest::newRow("no page size") << QJsonValue(21) << QJsonValue(QJsonValue::Undefined) << 3 << QList<int>{1, 2, 3};
        QTest::newRow("page size 0") << QJsonValue(21) << QJsonValue(0) << 3 << QList<int>{1, 2, 3};
        QTest::newRow("negative page size") << QJsonValue(21) << QJsonValue(-4) << 3 << QList<int>{1, 2, 3};
        QTest::newRow("unreadable page size") << QJsonValue(21) << QJsonValue("abc") << 3 << QList<int>{1, 2, 3};
        // A size sent as text is still read as a number: 41 / 20 rounds up to 3 pages. Falling
        // back to 10 would give 5.
        QTest::newRow("page size 20") << QJsonValue(41) << QJsonValue("20") << 3 << QList<int>{1, 2, 3};
        QTest::newRow("negative total") << QJsonValue(-5) << QJsonValue(10) << 0 << QList<int>{};
    }
    void pagesOfAnAnswer() {
        QFETCH(QJsonValue, total);
        QFETCH(QJsonValue, pageSize);
        QFETCH(int, pages);
        QFETCH(QList<int>, shown);
        // Two rows are listed whatever the total says, so the page count can come only from the
        // total and the size, not from the length of the list.
        m_backend.answerWith(ApiPaths::searchGetConditionList, resultPage(total, pageSize, 2));
        makePage();
        search(QStringLiteral("x"));
        QCOMPARE(m_page->totalPages(), pages);
        QCOMPARE(m_page->displayPages(), shown);
        // hasTotal() follows the presence of the key, not its value: it is expected to be true for
        // 0 and for -5 too.
        QCOMPARE(m_page->hasTotal(), !total.isUndefined());
    }

    // The page bar's word buttons, and page numbers out of range, send nothing when there is nowhere to go.
    void pageBarMovesWithinThePages_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("script");
        // step:expected page after it ("-" for no request)
        QTest::newRow("none: every button does nothing") << 0 << "first:- previous:- next:- last:- page2:-";
        // Seven results fill one page. "last" and "next" have nowhere to go and send nothing,
        // whereas choosing page 1 by its number asks for it again.
        QTest::newRow("one page") << 7 << "last:- next:- page1:1";
        // Steps build on each other: 95 results give 10 pages, so "next" on page 10 and "previous"
        // on page 1 send nothing, and neither do page 11 and page 0, which lie just outside the
        // range.
        QTest::newRow("ten pages") << 95 << "next:2 last:10 next:- previous:9 first:1 previous:- page11:- page0:- page6:6";
    }
    void pageBarMovesWithinThePages() {
        QFETCH(int, total);
        QFETCH(QString, script);
        // The same answer serves any page asked for, so the page reached shows in currentPage()
        // and in the request body, not in the results.
        m_backend.answerWith(ApiPaths::searchGetConditionList, resultPage(total, 10, 2));
        makePage();
        search(QStringLiteral("x"));
        for (const QString& step : script.split(u' ')) {
            const QString action = step.section(u':', 0, 0);
            const QString expected = step.section(u':', 1);
            const int before = m_backend.requestCount(ApiPaths::searchGetConditionList);
            const int pageBefore = m_page->currentPage();
            // What is not a button word is read as "pageN": mid(4) drops "page", so "page11"
            // becomes 11. A new button word needs a branch of its own here.
            if (action == QLatin1String("first"))
                m_page->goToFirstPage();
            else if (action == QLatin1String("previous"))
                m_page->goToPreviousPage();
            else if (action == QLatin1String("next"))
                m_page->goToNextPage();
            else if (action == QLatin1String("last"))
                m_page->goToLastPage();
            else
                m_page->goToPage(action.mid(4).toInt());
            if (expected == QLatin1String("-")) {
                // The pause gives an unwanted request time to reach the server before the count is
                // compared.
                QTest::qWait(30);
                QVERIFY2(m_backend.requestCount(ApiPaths::searchGetConditionList) == before, qPrintable(step));
                QCOMPARE(m_page->currentPage(), pageBefore);
            } else {
                settle(ApiPaths::searchGetConditionList, before);
                QCOMPARE(m_page->currentPage(), expected.toInt());
                QCOMPARE(lastBody(ApiPaths::searchGetConditionList).value("page").toInt(), expected.toInt());
            }
        }
    }

    // "更多" of a section: its module list when both module ids are known, otherwise the channel's
    // choice list.
    void moreListEndpoint_data() {
        QTest::addColumn<QString>("showId");
        QTest::addColumn<QString>("showPid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("premium");
        // "premium" goes with the choice list: it is false when both module ids are known and true
        // when either is empty.
        QTest::newRow("module list") << "55" << "7" << ApiPaths::categoryGetModuleList << false;
        QTest::newRow("module id without parent") << "55" << "" << ApiPaths::categoryGetChoiceList << true;
        QTest::newRow("no module ids") << "" << "" << ApiPaths::categoryGetChoiceList << true;
    }
    void moreListEndpoint() {
        QFETCH(QString, showId);
        QFETCH(QString, showPid);
        QFETCH(QString, path);
        QFETCH(bool, premium);
        makePage();
        RootController::to()->selectSearch(moreArgs(QStringLiteral("2"), showId, showPid));
        QVERIFY(m_page->isMore());
        QCOMPARE(m_page->isPremium(), premium);
        // No request of this kind has gone out yet in the test, so 0 serves as the count before
        // it.
        settle(path, 0);
        // The two endpoints share the paging keys only: the choice list is asked by "pid" and the
        // module list by "show_id" and "show_pid", without "pid".
        const QJsonObject expected = premium ? QJsonObject{{"pid", "2"}, {"page", 1}, {"pageSize", 10}}
                                             : QJsonObject{{"show_id", showId}, {"show_pid", showPid}, {"page", 1}, {"pageSize", 10}};
        QCOMPARE(lastBody(path), expected);
        QCOMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 0);
    }

    // A real section's "更多": the cards of its whole list, paged; a refused page shows nothing.
    void moreListPages() {
        const devserver::Section* section = nullptr;
        // Takes the first section that has a module id and more than 10 entries, so that page 1 is
        // full and page 2 exists. If there is none, the pointer stays null and the check below
        // ends the test before it is used.
        for (const auto& list : catalogue().sections)
            for (const auto& s : list)
                if (!s.showId.isEmpty() && s.more.size() > 10 && !section)
                    section = &s;
        QVERIFY(section);
        makePage();
        RootController::to()->selectSearch(moreArgs(QString::number(section->pid), section->showId, QString::number(section->pid)));
        settle(ApiPaths::categoryGetModuleList, 0);
        QCOMPARE(m_page->results()->count(), 10);
        QCOMPARE(m_page->total(), qint64(section->more.size()));
        // Adding 9 before the integer division rounds up: 11 entries give 20 / 10 = 2 pages, and
        // 20 entries give 29 / 10 = 2 as well.
        QCOMPARE(m_page->totalPages(), int((section->more.size() + 9) / 10));
        m_backend.failWith(ApiPaths::categoryGetModuleList, 500); // also the request's own retry
        m_page->goToPage(2);
        QVERIFY(!m_page->searchResult()); // cleared while the page loads
        // The first page took one request, hence 1 as the count to exceed.
        settle(ApiPaths::categoryGetModuleList, 1);
        // A refused section page leaves no result at all, unlike a refused search, which leaves an
        // empty result in its place (see failedSearches).
        QVERIFY(!m_page->searchResult());
        QCOMPARE(m_page->results()->count(), 0);
        QCOMPARE(m_page->displayPages(), QList<int>{});
        QVERIFY(!overlayShown());
    }

    // Only the newest request's answer is shown, and only it takes the loading overlay away, whichever
    // order the answers come back in.
    void onlyTheNewestAnswerCounts_data() {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        // The first delay outlasts the time the test takes to send the second request.
        QTest::newRow("the older answer comes last") << 900 << 1;
        QTest::newRow("the older answer comes first") << 300 << 900;
    }
    void onlyTheNewestAnswerCounts() {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        makePage();
        // Its total has to differ from that of the empty keyword, because the total at the end
        // tells which of the two answers the page kept.
        const QString older = catalogue().titles.first().name; // few results
        devserver::Fault first;
        first.delayMs = firstDelay;
        // A fault is used up by one request, so the two queued faults give the first and the
        // second search their own delays.
        first.times = 1;
        m_backend.addFault(ApiPaths::searchGetConditionList, first);
        devserver::Fault second = first;
        second.delayMs = secondDelay;
        m_backend.addFault(ApiPaths::searchGetConditionList, second);

        RootController::to()->selectSearch(searchArgs(older));
        // The second search waits until the server has counted the first, which makes sure that
        // the first request takes the first delay.
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 1);
        RootController::to()->selectSearch(searchArgs(QString())); // every title
        QVERIFY(overlayShown());
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 2);
        // Whichever comes first: when it is the older one, nothing changes.
        QTest::qWait(std::min(firstDelay, secondDelay) + 200);
        // For delays of 300 and 900 ms the check comes about 500 ms in: the older answer has
        // arrived by then, yet the page must still be waiting. In the other row the newest answer
        // is already there, so this does not apply.
        if (firstDelay < secondDelay) {
            QVERIFY(overlayShown());
            QVERIFY(!m_page->searchResult());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 3000);
        // Outlasts the longer delay. In the 900 and 1 ms row the older answer comes in during this
        // wait and may neither replace the results nor bring the overlay back.
        QTest::qWait(std::max(firstDelay, secondDelay) + 100);
        QVERIFY(!overlayShown());
        QCOMPARE(m_page->keyword(), QString());
        QCOMPARE(m_page->total(), qint64(catalogue().titles.size()));
    }

    // Leaving the page drops the answer on its way and takes the overlay away at once.
    void leavingDropsThePendingAnswer() {
        makePage();
        m_backend.delay(ApiPaths::searchGetConditionList, 400);
        RootController::to()->selectSearch(searchArgs(QStringLiteral("x")));
        QVERIFY(overlayShown());
        RootController::to()->selectCategory();
        // No event loop runs between leaving and this check, so the overlay has to go within
        // selectCategory() itself and not when the answer arrives.
        QVERIFY(!overlayShown());
        // 700 ms outlasts the 400 ms delay, so the answer has had its chance to show up before the
        // page is checked for it.
        QTest::qWait(700);
        QCOMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 1);
        QVERIFY(!m_page->searchResult());
        QVERIFY(!m_page->isLoading());
    }

    // A refused search shows an empty page without a total; an answer that does not decode keeps the
    // results as they were and reaches the crash path; the overlay goes either way.
    void failedSearches() {
        makePage();
        search(QString());
        // "auto" makes a copy, so the comparison after the failed decode is between old and
        // current results and not of one object with itself.
        const auto shown = m_page->searchResult();
        QVERIFY(shown && !shown->list.isEmpty());

        // The answer itself succeeds, but "list" holds text where an array is needed, so the
        // failure comes from decoding and not from the request.
        m_backend.answerWith(ApiPaths::searchGetConditionList, QJsonObject{{"list", "not a list"}}, 1);
        search(QStringLiteral("y"));
        QVERIFY(!overlayShown());
        QCOMPARE(m_page->searchResult(), shown);
        QTRY_COMPARE(m_uncaught.size(), 1);

        m_backend.server().clearFaults();
        m_backend.failWith(ApiPaths::searchGetConditionList, 500); // also the request's own retry
        search(QStringLiteral("z"));
        QVERIFY(!overlayShown());
        // A result is present but empty, which sets a refusal apart from the failed decode above,
        // where the earlier results stayed.
        QVERIFY(m_page->searchResult().has_value());
        QCOMPARE(m_page->results()->count(), 0);
        QVERIFY(!m_page->hasTotal());
        QCOMPARE(m_page->displayPages(), QList<int>{});
        QVERIFY(m_page->hasCondition()); // the filters stay
    }

    // A result opens the player with its id, name and where it was found.
    void aResultOpensThePlayer() {
        makePage();
        // Searching for a title's own name makes sure there is a row 0 to select.
        search(catalogue().titles.first().name);
        QVERIFY(m_page->results()->count() > 0);
        m_page->onSelectSearchResult(0);
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::videoPlayer));
        const QVariantMap args = RootController::to()->visits().constLast().args.toMap();
        QCOMPARE(args.value("id").toString(), m_page->items().first().vodId.value_or(QString()));
        QCOMPARE(args.value("name").toString(), m_page->items().first().vodName.value_or(QString()));
        QCOMPARE(args.value("entrance").toString(), QStringLiteral("搜索页"));
    }

    // Anything but a map changes nothing.
    void initIgnoresWhatIsNotAMap() {
        makePage();
        // Plain text is not taken for a keyword, even when it spells the name of the map's key.
        // The count of 0 below also shows that creating the page does not search by itself.
        m_page->init(QStringLiteral("keyword"));
        m_page->init(QVariant());
        QTest::qWait(50);
        QCOMPARE(m_backend.requestCount(ApiPaths::searchGetConditionList), 0);
        QVERIFY(!m_page->isLoading());
    }
};

} // namespace vesnor::test

// Returns a plain QObject, so the caller can run the tests without seeing the class, which is
// defined in this source file alone.
std::unique_ptr<QObject> makeSearchResultTests() { return std::make_unique<vesnor::test::TestSearchResult>(); }

#include "test_search_result.moc"
