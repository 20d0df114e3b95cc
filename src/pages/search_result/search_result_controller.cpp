/*
 * Turns the page's arguments, filters and page number into requests and the answers into rows for
 * the view. There are two modes: a keyword search narrowed by filters, and a "more" listing
 * fetched by ids, chosen by m_isMore. Both write the same result and share m_generation: each
 * fetch takes a new number, and an answer is used only if its number is still the latest. Callers
 * therefore set keyword, filters and page number before they start a fetch, since it reads them
 * when it builds the request.
 */
#include "pages/search_result/search_result_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"
#include "pages/tool_bar/tool_bar_controller.h"
#include "player/play_request.h"
#include "utils/loading.h"

#include <QJSEngine>
#include <QPointer>

namespace vesnor {

namespace {

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Missing and null values both become an empty string, so callers need no separate test.
QString textArg(const QVariantMap& args, const char* key) {
    const QVariant value = args.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

SearchResultRow rowOf(const SearchResultItem& item) {
    SearchResultRow row;
    row.title = orEmpty(item.vodName);
    row.poster = orEmpty(item.vodPic);
    // The card's own name and picture win whenever they are present, even if empty; the title's
    // are used only when they are absent.
    row.cardName = item.cName ? *item.cName : orEmpty(item.vodName);
    row.cardPoster = item.cPic ? *item.cPic : orEmpty(item.vodPic);
    row.tags = item.tags.value_or(QStringList());
    row.tags.removeAll(QString());
    row.score = orEmpty(item.vodScroe);
    row.filmtime = orEmpty(item.vodFilmtime);
    row.update = orEmpty(item.newContinue);
    row.director = orEmpty(item.vodDirected);
    row.actor = orEmpty(item.vodActor);
    row.progress = orEmpty(item.vodContinu);
    return row;
}

} // namespace

// Also the order in which _updateFilterRows() builds the filter rows.
const QStringList SearchResultController::filterKeys{QStringLiteral("column"), QStringLiteral("area"),
                                                     QStringLiteral("year"), QStringLiteral("sort")};

SearchResultController::SearchResultController(QObject* parent) : QObject(parent) {}

SearchResultController::~SearchResultController() = default;

SearchResultController* SearchResultController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<SearchResultController>();
}

void SearchResultController::onInit() {
    // The root controller keeps a plain pointer to this object, which onClose() takes back.
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::search, this);
    detach(fetchCondition());
}

void SearchResultController::onClose() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::search, nullptr);
    // fetchCondition() does not use the generation number, so it needs this flag to drop an answer
    // that comes after closing.
    m_closed = true;
    leavePage();
}

// Leaving the page drops the answers still on their way, and the overlay they would have dismissed.
void SearchResultController::leavePage() {
    // Answers under way find a newer number and return without touching the overlay, which is why
    // it has to be taken down here.
    ++m_generation;
    _stopLoading();
}

// ---- getters -----------------------------------------------------------------------------------

QList<SearchResultItem> SearchResultController::items() const {
    return m_searchResult ? m_searchResult->list : QList<SearchResultItem>();
}

// A page size of 0 or less (also one that did not read as a number) counts as the size asked for.
PaginationInfo SearchResultController::paginationInfo() const {
    const qint64 total = std::max<qint64>(0, this->total());
    qint64 pageSize = m_searchResult ? m_searchResult->pageSize.value_or(kPageSize) : kPageSize;
    if (pageSize <= 0)
        pageSize = kPageSize;
    // Rounds up: 41 results at 20 a page give (41 + 19) / 20 = 3 pages, 40 give 2 and none give 0.
    return PaginationInfo{m_currentPage, (total + pageSize - 1) / pageSize};
}

QList<int> SearchResultController::displayPages() const {
    QList<int> pages;
    for (qint64 page : paginationInfo().displayPages())
        pages.append(int(page));
    return pages;
}

QList<SearchConditionItem> SearchResultController::choices(const QString& key) const {
    if (key == QLatin1String("area"))
        return m_condition.area;
    if (key == QLatin1String("year"))
        return m_condition.year;
    if (key == QLatin1String("column"))
        return m_condition.column;
    if (key == QLatin1String("sort"))
        return m_condition.sort;
    return {};
}

// Tells a filter that was not set (nullopt) from one set to an empty value. Before the conditions
// have loaded, the filters are unset.
std::optional<QString> SearchResultController::chosen(const QString& key) const {
    const auto found = m_selectMap.constFind(key);
    return found == m_selectMap.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

// ---- entry -------------------------------------------------------------------------------------

void SearchResultController::init(const QVariant& args) {
    // Other arguments change nothing and start no fetch, so the page keeps its present results.
    if (args.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = args.toMap();
    m_keyword = textArg(map, "keyword");
    m_isMore = map.value(QStringLiteral("isMore")).toBool();
    m_pid = textArg(map, "pid");
    m_showId = textArg(map, "showId");
    m_showPid = textArg(map, "showPid");
    m_moreTitle = textArg(map, "moreTitle");
    Q_EMIT argsChanged();
    // Comes before the fetch, which puts m_currentPage into its request.
    _setCurrentPage(1);
    if (m_isMore) {
        detach(fetchMoreResult());
    } else {
        // Only the search mode sends the filters, so a "more" listing leaves the chosen ones
        // alone.
        _resetSelectMap();
        detach(fetchSearchResult());
    }
}

void SearchResultController::_fetchForMode() {
    if (m_isMore)
        detach(fetchMoreResult());
    else
        detach(fetchSearchResult());
}

// ---- filters -----------------------------------------------------------------------------------

QCoro::Task<> SearchResultController::fetchCondition() {
    QPointer<SearchResultController> self(this);
    auto request = m_client.condition();
    CallResult<SearchCondition> result = co_await std::move(request);
    // A failed request keeps the conditions and choices there were.
    if (!self || m_closed || !result.isSuccess())
        co_return;
    m_condition = *std::move(result).take();
    _resetSelectMap();
    // Needed when the new condition is empty: _resetSelectMap() then returns early, and the rows
    // of the old one would stay.
    _updateFilterRows();
    Q_EMIT conditionChanged();
}

void SearchResultController::_resetSelectMap() {
    if (m_condition.isEmpty())
        return;
    m_selectMap.clear();
    for (const char* key : {"area", "year", "column", "sort"}) {
        const QList<SearchConditionItem> list = choices(QLatin1String(key));
        // The first choice of each list is the default. A key without choices is stored as an
        // empty string, so chosen() still finds it.
        m_selectMap.insert(QLatin1String(key), list.isEmpty() ? QString() : orEmpty(list.first().value));
    }
    _updateFilterRows();
}

void SearchResultController::_updateFilterRows() {
    QList<SearchFilterRow> rows;
    for (const QString& key : filterKeys) {
        const QList<SearchConditionItem> list = choices(key);
        if (list.isEmpty())
            continue;
        SearchFilterRow row{key, {}, -1};
        const std::optional<QString> value = chosen(key);
        for (const SearchConditionItem& item : list) {
            // Taken before the name is appended, so the number of names so far is this choice's
            // index: with two names in the row, the third choice gets 2. When several choices
            // share a value, the first one is marked.
            if (row.selected < 0 && value && item.value == value)
                row.selected = int(row.names.size());
            row.names.append(orEmpty(item.name));
        }
        rows.append(row);
    }
    m_filterRows.setRows(rows);
}

void SearchResultController::select(const QString& key, int index) {
    const QList<SearchConditionItem> list = choices(key);
    // The rows list their names in the order of choices(), so a row's index can be used here
    // directly. An unknown key has no choices and is ignored.
    if (index >= 0 && index < list.size())
        select(key, list.at(index));
}

void SearchResultController::select(const QString& key, const SearchConditionItem& item) {
    // Picking the choice already set neither reloads nor goes back to page 1.
    if (chosen(key) == item.value)
        return;
    m_selectMap.insert(key, orEmpty(item.value));
    _updateFilterRows();
    // The narrowed list may have fewer pages than the old one, so it is read from the start.
    _setCurrentPage(1);
    Q_EMIT scrollToTopRequested();
    detach(fetchSearchResult());
}

void SearchResultController::onCloseSearch() {
    m_keyword.clear();
    Q_EMIT argsChanged();
    detach(fetchSearchResult());
}

// ---- results -----------------------------------------------------------------------------------

void SearchResultController::_startLoading() {
    m_loading = true;
    Loading::show();
}

void SearchResultController::_stopLoading() {
    // Dismisses only an overlay this controller has raised, so calling it twice, or on leaving an
    // idle page, does not touch one shown by other code.
    if (!m_loading)
        return;
    m_loading = false;
    Loading::dismiss();
}

QCoro::Task<> SearchResultController::fetchSearchResult() {
    QPointer<SearchResultController> self(this);
    // If fetch 5 is still waiting when fetch 6 starts, the answer to 5 finds 6 here and is
    // dropped, in whatever order the two arrive.
    const quint64 generation = ++m_generation;
    _startLoading();
    SearchQuery query;
    query.keywords = m_keyword;
    query.area = chosen(QStringLiteral("area"));
    query.year = chosen(QStringLiteral("year"));
    query.column = chosen(QStringLiteral("column"));
    query.sort = chosen(QStringLiteral("sort"));
    query.page = m_currentPage;
    query.pageSize = kPageSize;
    auto request = m_client.conditionList(query);
    std::optional<CallResult<SearchResult>> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        // An answer that does not decode leaves the results as they were; the error goes on.
        if (self && generation == m_generation)
            _stopLoading();
        throw;
    }
    // Tested before _stopLoading(), because the overlay now belongs to the newer fetch.
    if (!self || generation != m_generation)
        co_return;
    _stopLoading();
    if (!result->isSuccess()) {
        // A failed search replaces the old results with an empty one, so rows of an earlier query
        // do not stand under the new filters.
        _setResult(SearchResult{});
        co_return;
    }
    _setResult(*std::move(*result).take());
    Q_EMIT scrollToTopRequested();
}

QCoro::Task<> SearchResultController::fetchMoreResult() {
    QPointer<SearchResultController> self(this);
    const quint64 generation = ++m_generation;
    // Clears the rows before the request, whereas a search keeps the old ones until its answer
    // comes. A failed request here therefore leaves the page empty.
    _setResult(std::nullopt);
    _startLoading();
    auto request = isPremium() ? m_client.choiceList(m_pid, m_currentPage, kPageSize)
                               : m_client.moduleList(m_showId, m_showPid, m_currentPage, kPageSize);
    std::optional<CallResult<SearchResult>> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        if (self && generation == m_generation)
            _stopLoading();
        throw;
    }
    if (!self || generation != m_generation)
        co_return;
    _stopLoading();
    if (result->isSuccess())
        _setResult(*std::move(*result).take());
    // Sent after a failure too, unlike in fetchSearchResult().
    Q_EMIT scrollToTopRequested();
}

void SearchResultController::_setResult(std::optional<SearchResult> result) {
    // An equal answer rebuilds no rows and sends no signals.
    if (m_searchResult == result)
        return;
    m_searchResult = std::move(result);
    QList<SearchResultRow> rows;
    for (const SearchResultItem& item : items())
        rows.append(rowOf(item));
    // One row per item in the same order, which lets onSelectSearchResult() use a row's index on
    // items().
    m_resultRows.setRows(rows);
    Q_EMIT resultChanged();
    // The page count depends on the total and page size in the result, so it is announced along
    // with it.
    Q_EMIT pagingChanged();
}

// ---- paging ------------------------------------------------------------------------------------

void SearchResultController::_setCurrentPage(qint64 page) {
    if (m_currentPage == page)
        return;
    m_currentPage = page;
    Q_EMIT pagingChanged();
}

void SearchResultController::goToPage(int page) {
    // With 3 pages, 0 and 4 are ignored and neither the page nor the results change.
    if (page <= 0 || page > totalPages())
        return;
    _setCurrentPage(page);
    // Runs even when the page number stays the same, so going to the current page loads it again.
    _fetchForMode();
}

void SearchResultController::goToFirstPage() {
    if (totalPages() > 1)
        goToPage(1);
}

void SearchResultController::goToLastPage() {
    if (totalPages() > 1)
        goToPage(totalPages());
}

void SearchResultController::goToPreviousPage() {
    if (m_currentPage > 1)
        goToPage(int(m_currentPage) - 1);
}

void SearchResultController::goToNextPage() {
    if (m_currentPage < totalPages())
        goToPage(int(m_currentPage) + 1);
}

// ---- leaving the page --------------------------------------------------------------------------

void SearchResultController::onSelectSearchResult(int index) {
    const QList<SearchResultItem> list = items();
    // The index comes from the view and is checked against the results as they are now.
    if (index < 0 || index >= list.size())
        return;
    const SearchResultItem& item = list.at(index);
    PlayRequest request;
    request.vodId = orEmpty(item.vodId);
    // The title's own name comes first here, the reverse of the order used for the card.
    request.name = item.vodName ? *item.vodName : orEmpty(item.cName);
    request.entrance = QStringLiteral("搜索页");
    // Selecting the player makes the root controller call leavePage() on the search page it
    // leaves, which drops fetches still under way.
    RootController::to()->selectVideoPlayer(request);
}

void SearchResultController::onSearchHotWord(const QString& keyword) {
    // Hands the word to the tool bar instead of fetching here; without a registered tool bar
    // nothing happens.
    if (auto* toolBar = Registry::tryFind<ToolBarController>())
        toolBar->onSearch(keyword);
}

} // namespace vesnor
