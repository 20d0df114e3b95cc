#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vesnor {

// One top entry of a ranking card.
struct DiscoverRank {
    qint64 vodId = 0;
    qint64 tId = 0;
    QString vodName;
    QString vodPic;

    static DiscoverRank fromJson(const QJsonObject& json); // throws DecodeError
    static DiscoverRank fromMembers(const ::vesnor::rules::Members& members);
    // Written with the field names, not the wire keys: the result does not read back.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const DiscoverRank&) const = default;
};

// One card of the discover page: a ranking with its first entries.
struct DiscoverItem {
    qint64 cateId = 0;
    QString name;
    QString backgroundUrl; // "" shows the built-in cover
    QList<DiscoverRank> ranks;

    static DiscoverItem fromJson(const QJsonObject& json); // throws DecodeError
    static DiscoverItem fromMembers(const ::vesnor::rules::Members& members);
    // Written with the field names, not the wire keys: the result does not read back.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const DiscoverItem&) const = default;
};

// One module of the discover page.
struct DiscoverSection {
    QString name;
    QList<DiscoverItem> list;

    VESNOR_RECORD_DECLARE(DiscoverSection)
};

// The discover page ("/Discover/GetIndex"): themed modules, then ranking modules.
struct Discover {
    QList<DiscoverSection> section;
    QList<DiscoverSection> rank;

    VESNOR_RECORD_DECLARE(Discover)
};

} // namespace vesnor
