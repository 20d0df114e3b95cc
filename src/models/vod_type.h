#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vesnor {

// One video type of the movie-request form ("/AppUserReport/vodType").
struct VodType {
    std::optional<qint64> tId;
    std::optional<qint64> tPid;
    std::optional<QString> tName; // kept even when empty
    std::optional<qint64> tSort;
    std::optional<QString> tEnname;
    std::optional<QString> tDes;
    std::optional<QString> tTitle;
    std::optional<QString> tUnion;

    VESNOR_RECORD_DECLARE(VodType)
};

} // namespace vesnor
