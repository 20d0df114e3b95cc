#pragma once

#include "models/record_declare.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// One entry of a ranking.
struct RankItem {
    qint64 vodId = 0;
    qint64 tId = 0;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QDateTime> vodYear; // a release date; a bare year is not one
    std::optional<QString> vodContinue;
    std::optional<QString> vodDirector;
    std::optional<QString> vodActor;
    double score = 0; // 0 means none
    QString vodPic;
    std::optional<QString> previewPic; // shown instead of vodPic when present
    std::optional<QString> previewUrl; // clip played on hover

    VESNOR_RECORD_DECLARE(RankItem)
};

// One page of a ranking ("/Discover/GetList").
struct RankPagination {
    qint64 cateId = 0;
    QString name;
    QString backgroundUrl;
    QList<RankItem> list;
    qint64 total = 0;
    qint64 page = 0;
    qint64 pageSize = 0;
    bool hasMore = false; // the ranking has sub-rankings

    VESNOR_RECORD_DECLARE(RankPagination)
};

// One sub-ranking button.
struct SubRankItem {
    qint64 cateId = 0;
    QString name;

    VESNOR_RECORD_DECLARE(SubRankItem)
};

// One page of sub-rankings ("/Discover/GetSubCateList").
struct SubRankPagination {
    qint64 cateId = 0;
    QString name;
    QList<SubRankItem> list;
    qint64 total = 0;
    qint64 page = 0;
    qint64 pageSize = 0;

    VESNOR_RECORD_DECLARE(SubRankPagination)
};

} // namespace vesnor
