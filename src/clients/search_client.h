#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/search.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// What a keyword search asks for: the words, the chosen filter values (none: sent as null) and the
// page.
struct SearchQuery {
    QString keywords;
    std::optional<QString> area;
    std::optional<QString> year;
    std::optional<QString> column; // the type filter, sent as "tid"
    std::optional<QString> sort;
    qint64 page = 1;
    qint64 pageSize = 10;

    [[nodiscard]] QJsonObject toBody() const;
};

// The search calls: hot words, the filters, keyword results, the lists behind a channel section's
// "更多" and the permanent web address the tool bar links to.
class SearchClient : private ApiMixin {
public:
    // "/Search/ShowHots": the hot words in the server's order.
    QCoro::Task<CallResult<QList<SearchHot>>> hotWords(qint64 page, qint64 limit) const;
    // "/Search/GetCondition": the filter choices; an answer without an object reads as no filters.
    QCoro::Task<CallResult<SearchCondition>> condition() const;
    // "/Search/GetConditionList": one page of results of a keyword search.
    QCoro::Task<CallResult<SearchResult>> conditionList(SearchQuery query) const;
    // "/Category/GetChoiceList": one page of a channel's choice list.
    QCoro::Task<CallResult<SearchResult>> choiceList(QString pid, qint64 page, qint64 pageSize) const;
    // "/Category/GetModuleList": one page of a section's module list.
    QCoro::Task<CallResult<SearchResult>> moduleList(QString showId, QString showPid, qint64 page,
                                                     qint64 pageSize) const;
    // "/Config/getPcPermanentUrl": the "pc_url" text of the answer, "" when it has none.
    QCoro::Task<CallResult<QString>> permanentUrl() const;
};

} // namespace vesnor
