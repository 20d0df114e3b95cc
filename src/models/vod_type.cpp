/*
 * Reads and writes a video type of the request form from one table of rows, with no code of its
 * own beyond that table.
 */
#include "models/vod_type.h"

#include "models/json_rules.h"
#include "models/record.h"

namespace vesnor {

using namespace rules;
using record::field;

namespace {

// The integer rows use the strict reader and the text rows the one that keeps empty texts, so ""
// stays distinct from an absent member.
const auto typeFields = std::tuple{
    field("t_id", "tId", &VodType::tId, optStrictInteger),
    field("t_pid", "tPid", &VodType::tPid, optStrictInteger),
    field("t_name", "tName", &VodType::tName, optStringKeepEmpty),
    field("t_sort", "tSort", &VodType::tSort, optStrictInteger),
    field("t_enname", "tEnname", &VodType::tEnname, optStringKeepEmpty),
    field("t_des", "tDes", &VodType::tDes, optStringKeepEmpty),
    field("t_title", "tTitle", &VodType::tTitle, optStringKeepEmpty),
    field("t_union", "tUnion", &VodType::tUnion, optStringKeepEmpty),
};

} // namespace

VESNOR_RECORD(VodType, typeFields)

} // namespace vesnor
