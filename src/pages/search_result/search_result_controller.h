#pragma once

#include "clients/search_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/search.h"
#include "pages/root/content_page.h"
#include "search_result_models.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The search page: results of a keyword search narrowed by the backend's filters, or in "more"
// mode the full list behind a channel section's "更多", ten to a page with a page bar. Only the
// newest request's answer is shown (a slower answer to an older keyword or page is dropped), and
// only that answer takes the loading overlay away.
class SearchResultController : public QObject,
                               public Lifecycle,
                               public Registered<SearchResultController>,
                               public ContentPage {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString keyword READ keyword NOTIFY argsChanged)
    Q_PROPERTY(bool isMore READ isMore NOTIFY argsChanged)
    Q_PROPERTY(QString moreTitle READ moreTitle NOTIFY argsChanged)
    Q_PROPERTY(bool isPremium READ isPremium NOTIFY argsChanged)
    Q_PROPERTY(bool hasCondition READ hasCondition NOTIFY conditionChanged)
    Q_PROPERTY(SearchFilterModel* filters READ filters CONSTANT)
    Q_PROPERTY(SearchResultModel* results READ results CONSTANT)
    Q_PROPERTY(bool hasTotal READ hasTotal NOTIFY resultChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY resultChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pagingChanged)
    // The page numbers of the page bar; -1 stands for an ellipsis.
    Q_PROPERTY(QList<int> displayPages READ displayPages NOTIFY pagingChanged)

public:
    static constexpr qint64 kPageSize = 10;
    // The filter keys, in the order their rows are shown.
    static const QStringList filterKeys;

    // No default argument: QML must reach the registered instance through create().
    explicit SearchResultController(QObject* parent);
    ~SearchResultController() override;
    static SearchResultController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QString keyword() const { return m_keyword; }
    [[nodiscard]] bool isMore() const { return m_isMore; }
    [[nodiscard]] QString moreTitle() const { return m_moreTitle; }
    [[nodiscard]] bool isPremium() const { return m_showId.isEmpty() || m_showPid.isEmpty(); }
    [[nodiscard]] const SearchCondition& condition() const { return m_condition; }
    [[nodiscard]] bool hasCondition() const { return !m_condition.isEmpty(); }
    [[nodiscard]] SearchFilterModel* filters() { return &m_filterRows; }
    [[nodiscard]] SearchResultModel* results() { return &m_resultRows; }
    [[nodiscard]] const std::optional<SearchResult>& searchResult() const { return m_searchResult; }
    [[nodiscard]] QList<SearchResultItem> items() const;
    [[nodiscard]] bool hasTotal() const { return m_searchResult && m_searchResult->total; }
    [[nodiscard]] qint64 total() const { return m_searchResult ? m_searchResult->total.value_or(0) : 0; }
    // The chosen value per filter key; a key without a value is sent as null.
    [[nodiscard]] const QHash<QString, QString>& selectMap() const { return m_selectMap; }
    [[nodiscard]] PaginationInfo paginationInfo() const;
    [[nodiscard]] int currentPage() const { return int(m_currentPage); }
    [[nodiscard]] int totalPages() const { return int(paginationInfo().totalPages); }
    [[nodiscard]] QList<int> displayPages() const;
    // True while an answer is awaited (the loading overlay is this page's).
    [[nodiscard]] bool isLoading() const { return m_loading; }

    // Opens the page with the tool bar's {"keyword"} or a section's {"pid", "showId", "showPid",
    // "moreTitle", "isMore"}; anything but a map is ignored.
    Q_INVOKABLE void init(const QVariant& args);
    Q_INVOKABLE void select(const QString& key, int index);
    void select(const QString& key, const SearchConditionItem& item);
    Q_INVOKABLE void onCloseSearch();
    Q_INVOKABLE void goToPage(int page);
    Q_INVOKABLE void goToFirstPage();
    Q_INVOKABLE void goToPreviousPage();
    Q_INVOKABLE void goToNextPage();
    Q_INVOKABLE void goToLastPage();
    Q_INVOKABLE void onSelectSearchResult(int index);
    Q_INVOKABLE void onSearchHotWord(const QString& keyword);

    QCoro::Task<> fetchCondition();
    QCoro::Task<> fetchSearchResult();
    QCoro::Task<> fetchMoreResult();
    void _resetSelectMap();

    void enterPage(const QVariant& args) override { init(args); }
    void leavePage() override;

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void argsChanged();
    void conditionChanged();
    void resultChanged();
    void pagingChanged();
    // The view puts the results back at their top once the next frame is drawn.
    void scrollToTopRequested();

private:
    [[nodiscard]] QList<SearchConditionItem> choices(const QString& key) const;
    [[nodiscard]] std::optional<QString> chosen(const QString& key) const;
    void _setResult(std::optional<SearchResult> result);
    void _setCurrentPage(qint64 page);
    void _updateFilterRows();
    void _fetchForMode();
    void _startLoading();
    void _stopLoading();

    QString m_keyword;
    bool m_isMore = false;
    QString m_pid;
    QString m_showId;
    QString m_showPid;
    QString m_moreTitle;
    SearchCondition m_condition;
    std::optional<SearchResult> m_searchResult;
    QHash<QString, QString> m_selectMap;
    qint64 m_currentPage = 1;
    // Every request takes the next number; an answer is applied only while its number is the latest.
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_closed = false;
    SearchFilterModel m_filterRows;
    SearchResultModel m_resultRows;
    SearchClient m_client;
};

} // namespace vesnor
