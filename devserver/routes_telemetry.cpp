#include "devserver/context.h"

#include <QJsonDocument>

// Analytics events: checked for the shape the backend expects and answered; tests read what arrived
// from the request log.
namespace vesnor::devserver {

void registerTelemetryRoutes(ApiRouter& router, Context&)
{
    router.add(
        QStringLiteral("/Sensor/pushEvent"),
        {{QStringLiteral("event"), FieldType::Text}, {QStringLiteral("phone_key"), FieldType::Text},
         {QStringLiteral("properties"), FieldType::Text}},
        [](ApiCall& call) {
            if (call.text(QStringLiteral("event")).isEmpty())
                return ApiReply::error(400, QStringLiteral("事件名不能为空"));
            // "properties" travels as JSON text of an object, not as an object.
            QJsonParseError error;
            const auto doc = QJsonDocument::fromJson(call.text(QStringLiteral("properties")).toUtf8(), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject())
                return ApiReply::error(400, QStringLiteral("properties 不是 JSON 对象文本"));
            return ApiReply::ok(QJsonValue::Null);
        });
}

} // namespace vesnor::devserver
