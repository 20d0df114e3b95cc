/*
 * Defines the plain-text row of a watch-history card and the list model that offers its fields to
 * QML.
 */
#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One card of the watch-history page as the view shows it.
struct HistoryRow {
    QString id;
    QString vodId;
    QString vodName;
    QString vodPic;
    QString newContinue;
    QString episode;
    QString nowTimeStr;
    // Compares all seven fields, so two rows for the same title that differ only in episode count
    // as different.
    bool operator==(const HistoryRow&) const = default;
};

class HistoryModel : public RowListModel<HistoryRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history page")
public:
    // The quoted names are what QML delegates bind to, so renaming one here breaks the view
    // without a compile error.
    explicit HistoryModel(QObject* parent = nullptr)
        : RowListModel({role("id", &HistoryRow::id), role("vodId", &HistoryRow::vodId),
                        role("vodName", &HistoryRow::vodName), role("vodPic", &HistoryRow::vodPic),
                        role("newContinue", &HistoryRow::newContinue), role("episode", &HistoryRow::episode),
                        role("nowTimeStr", &HistoryRow::nowTimeStr)},
                       parent) {}
};

} // namespace vesnor
