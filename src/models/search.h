#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vesnor {

// One hot search word ("/Search/ShowHots"): shown in the tool bar's box and drop-down, searched
// when chosen.
struct SearchHot {
    std::optional<QString> id;
    std::optional<QString> vodKeyword;
    std::optional<QString> orderNum;
    std::optional<QString> vodShow;

    VESNOR_RECORD_DECLARE(SearchHot)
};

// One filter choice of the search page.
struct SearchConditionItem {
    std::optional<QString> name;
    std::optional<QString> value; // sent back in the search request; "" is a real choice

    VESNOR_RECORD_DECLARE(SearchConditionItem)
};

// The search filters ("/Search/GetCondition").
struct SearchCondition {
    QList<SearchConditionItem> area;
    QList<SearchConditionItem> year;
    QList<SearchConditionItem> column;
    QList<SearchConditionItem> sort;

    VESNOR_RECORD_DECLARE(SearchCondition)

    [[nodiscard]] bool isEmpty() const;
};

// One search or "more" result.
struct SearchResultItem {
    std::optional<QString> vodId;
    std::optional<QString> vodName;
    std::optional<QString> vodYear;
    std::optional<QString> vodContinu;
    std::optional<QString> vodScroe; // the backend's own spelling
    std::optional<QString> vodArea;
    std::optional<QString> dTotal;
    std::optional<QString> vodPic;
    std::optional<QString> dType;
    std::optional<QString> dClass;
    std::optional<QString> vodDirected;
    std::optional<QString> vodActor;
    std::optional<QString> vodTitle;
    std::optional<QString> vodFilmtime;
    std::optional<bool> isEnd;
    std::optional<qint64> tId;
    std::optional<QString> newContinue;
    std::optional<QStringList> tags; // a null tag reads as ""
    std::optional<QString> cName;
    std::optional<QString> cfName;
    std::optional<QString> cPic;
    std::optional<QString> parentId;
    std::optional<QString> vodDoubanScore;

    VESNOR_RECORD_DECLARE(SearchResultItem)
};

// One page of search or "more" results.
struct SearchResult {
    std::optional<qint64> total;
    QList<SearchResultItem> list;
    std::optional<qint64> page;
    std::optional<qint64> pageSize;

    VESNOR_RECORD_DECLARE(SearchResult)
};

// The page bar of a result list; computed by the page, never decoded.
struct PaginationInfo {
    static constexpr qint64 ellipsis = -1;

    qint64 currentPage = 1;
    qint64 totalPages = 0;

    // The page numbers to show, at most seven, with `ellipsis` standing for skipped pages: all of
    // them up to seven pages, otherwise the first, the last and the neighbourhood of the current one.
    [[nodiscard]] QList<qint64> displayPages() const;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const PaginationInfo&) const = default;
};

} // namespace vesnor
