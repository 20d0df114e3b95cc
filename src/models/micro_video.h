#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// One short drama of a short-drama channel. The texts are kept as the answer gave them (an empty one
// stays empty); the cover and the clip are kept only when they are web addresses.
struct MicroVideo {
    QString vodId;
    std::optional<QString> name;
    std::optional<QString> info;
    std::optional<QString> vodContinue; // update progress
    std::optional<QString> vodTotal;    // episode total
    std::optional<QString> previewUrl;      // cover picture
    std::optional<QString> previewPlayUrl;  // the clip the feed plays

    VESNOR_RECORD_DECLARE(MicroVideo)
};

// One page of a channel's short dramas ("/Micro/GetList"). Its numbers are texts on the wire; a
// JSON number there is a type error.
struct MicroVideoPagination {
    std::optional<QString> page;
    std::optional<QString> pageSize;
    QString totalMicroVodVurl = QStringLiteral("0"); // total dramas of the channel
    QList<MicroVideo> list;

    VESNOR_RECORD_DECLARE(MicroVideoPagination)
};

} // namespace vesnor
