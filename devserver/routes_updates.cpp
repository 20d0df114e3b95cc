#include "devserver/context.h"
#include "devserver/release.h"

// The newest desktop releases, one entry per platform; the packages themselves are files under
// "/update/" (server_updates.cpp).
namespace vesnor::devserver {

void registerUpdateRoutes(ApiRouter& router, Context& ctx)
{
    router.add(QStringLiteral("/VersionInfo/newIndex"),
               {{QStringLiteral("app_uid"), FieldType::Int}, {QStringLiteral("device_type"), FieldType::Int}},
               [&ctx](ApiCall&) { return ApiReply::ok(ctx.release->versionAnswer(ctx.apiBase)); });
}

} // namespace vesnor::devserver
