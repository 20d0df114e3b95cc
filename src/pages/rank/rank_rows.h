#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One entry of a ranking as the view shows it. Empty texts are lines the entry leaves out.
struct RankRow {
    qint64 vodId = 0;
    QString title;
    QString score;       // "8.5", "9.0"; "" for no score
    QString subtitle;
    QString releaseDate; // yyyy/MM/dd
    QString progress;
    QString director;
    QString actor;
    QString picture;     // the preview still, or the poster
    bool hasPreview = false;
    bool operator==(const RankRow&) const = default;
};

class RankModel : public RowListModel<RankRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the rank page")
public:
    explicit RankModel(QObject* parent = nullptr)
        : RowListModel({role("vodId", &RankRow::vodId), role("title", &RankRow::title), role("score", &RankRow::score),
                        role("subtitle", &RankRow::subtitle), role("releaseDate", &RankRow::releaseDate),
                        role("progress", &RankRow::progress), role("director", &RankRow::director),
                        role("actor", &RankRow::actor), role("picture", &RankRow::picture),
                        role("hasPreview", &RankRow::hasPreview)},
                       parent) {}
};

// One sub-ranking button.
struct SubRankRow {
    qint64 cateId = 0;
    QString name;
    bool operator==(const SubRankRow&) const = default;
};

class SubRankModel : public RowListModel<SubRankRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the rank page")
public:
    explicit SubRankModel(QObject* parent = nullptr)
        : RowListModel({role("cateId", &SubRankRow::cateId), role("name", &SubRankRow::name)}, parent) {}
};

} // namespace vesnor
