#pragma once

#include "core/row_list_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One filter row of the search page: its key ("column", "area", "year", "sort"), the choices'
// labels and which of them is chosen (-1: none).
struct SearchFilterRow {
    QString key;
    QStringList names;
    int selected = -1;
    bool operator==(const SearchFilterRow&) const = default;
};

class SearchFilterModel : public RowListModel<SearchFilterRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search page")
public:
    explicit SearchFilterModel(QObject* parent = nullptr);
};

// One result as the search rows and the "more" cards show it.
struct SearchResultRow {
    QString title;      // the result row's title (keyword highlighted)
    QString poster;     // the result row's poster
    QString cardName;   // the "more" card's name: the custom name first
    QString cardPoster; // the "more" card's picture: the custom picture first
    QStringList tags;
    QString score;
    QString filmtime;
    QString update;
    QString director;
    QString actor;
    QString progress;
    bool operator==(const SearchResultRow&) const = default;
};

class SearchResultModel : public RowListModel<SearchResultRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search page")
public:
    explicit SearchResultModel(QObject* parent = nullptr);
};

} // namespace vesnor
