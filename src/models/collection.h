#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// The catalogue kinds favourites are kept under, in the order the favourites page shows them.
enum class CollectType { movie, tv, variety, animation, playlet };

struct CollectKind {
    CollectType type;
    int tId;           // the backend's type id ("t_id")
    const char* label; // the tab's label, translated where it is shown
};

inline constexpr std::array<CollectKind, 5> kCollectKinds{{
    {CollectType::movie, 1, "电影"},
    {CollectType::tv, 2, "电视剧"},
    {CollectType::variety, 3, "综艺"},
    {CollectType::animation, 4, "动漫"},
    {CollectType::playlet, 64, "短剧"},
}};

[[nodiscard]] constexpr const CollectKind& collectKind(CollectType type) {
    return kCollectKinds.at(static_cast<std::size_t>(type));
}
// The kind whose type id has exactly this decimal text ("1" is the films; "01", "5" and none are none).
[[nodiscard]] std::optional<CollectType> collectTypeOfText(const std::optional<QString>& text);

// One favourite.
struct CollectionList {
    std::optional<qint64> id; // the favourite record; deleting names it
    std::optional<qint64> vodId;
    std::optional<qint64> addtime;
    std::optional<QString> vodPic;
    std::optional<QString> vodName;
    std::optional<qint64> vodTotal;
    std::optional<QString> vodScroe; // the backend's spelling
    std::optional<qint64> vodContinu;
    std::optional<qint64> dType;
    std::optional<QString> newContinue; // the update line under the title
    std::optional<qint64> tId;
    std::optional<bool> isEnd;

    VESNOR_STORED_RECORD_DECLARE(CollectionList)
};

// One page of favourites of one kind ("/UserCollect/newIndex").
struct Collection {
    std::optional<qint64> total;
    std::optional<qint64> totalPage;
    QList<CollectionList> list;
    std::optional<qint64> page;
    std::optional<qint64> pageSize;

    VESNOR_STORED_RECORD_DECLARE(Collection)
};

[[nodiscard]] size_t qHash(const CollectionList& record, size_t seed = 0) noexcept;

} // namespace vesnor
