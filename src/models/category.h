#pragma once

#include "models/record_declare.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// The validity window of a channel page; carried, not shown.
struct CategoryTime {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    VESNOR_RECORD_DECLARE(CategoryTime)
};

// One carousel entry of a channel page.
struct CategoryBanner {
    std::optional<qint64> pid;
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> slidePic;
    std::optional<qint64> vodId;
    std::optional<qint64> type; // what a click does; see the channel page
    std::optional<QString> webUrl;

    VESNOR_RECORD_DECLARE(CategoryBanner)
};

// One video card.
struct CategoryVideo {
    std::optional<QString> vodId;
    std::optional<QString> cName;
    std::optional<QString> cfName;
    std::optional<QString> cPic;
    std::optional<QString> parentId;
    std::optional<QString> vodPic;
    std::optional<QString> vodName;
    std::optional<QString> vodScroe; // the backend's own spelling
    std::optional<QString> vodYear;
    std::optional<QString> id;
    std::optional<QString> vodContinu;
    std::optional<QString> vodDoubanScore;
    std::optional<QString> tId;
    std::optional<QString> vodFilmtime;
    std::optional<QString> vodActor;
    std::optional<QString> vodUseContent;
    std::optional<QString> dClass;
    std::optional<qint64> dType;
    std::optional<QString> vodArea;
    std::optional<bool> isEnd;
    std::optional<QList<std::optional<QString>>> tags; // null tags stay null
    std::optional<QDateTime> updatedAt;

    VESNOR_RECORD_DECLARE(CategoryVideo)

    // The line under the title: the progress when there is one, otherwise the score.
    [[nodiscard]] QString brief() const;
    [[nodiscard]] QString tagsStr() const;
};

// One section of a channel page.
struct CategorySession {
    std::optional<QString> pid;
    std::optional<QString> tag;
    std::optional<QString> type; // the section title
    std::optional<QString> typePic;
    std::optional<QString> parentId;
    std::optional<QString> pType;
    std::optional<QString> showPid;
    QList<CategoryVideo> list;
    std::optional<QString> showId;

    VESNOR_RECORD_DECLARE(CategorySession)
};

// A channel home page ("/Index/CategoryList").
struct Category {
    QList<CategoryBanner> banner;
    QList<CategorySession> list;
    std::optional<CategoryTime> time;

    VESNOR_RECORD_DECLARE(Category)
};

} // namespace vesnor
