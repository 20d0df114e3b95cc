/*
 * Takes a request under "/Pc" through a fixed chain: find the route, check method and size, parse
 * the body, check its fields, look up the account, run the handler, wrap its reply. Each step can
 * end the call, so a handler runs only on input that passed the steps before it. Unknown routes,
 * wrong methods and handler exceptions get a real HTTP error status, while other refusals travel
 * as an envelope with their own code. Routes must be added before handle() can find them, and
 * handle() itself changes no router state.
 */
#include "devserver/api_router.h"

#include "devserver/log.h"
#include "devserver/state.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <exception>

namespace vesnor::devserver {

namespace {

// Eighteen digits stay below the 19-digit qint64 maximum, so an accepted id cannot overflow in
// ApiCall::integer().
bool isDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
    return digits.match(text).hasMatch();
}

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Int: return QStringLiteral("整数");
    case FieldType::Text: return QStringLiteral("文本");
    case FieldType::IntOrText: return QStringLiteral("整数或数字文本");
    case FieldType::NullableText: return QStringLiteral("文本或 null");
    case FieldType::Object: return QStringLiteral("对象");
    }
    return {};
}

// Qt hands JSON numbers over as doubles, which hold whole numbers exactly up to about 9.007e15,
// hence the limit. 3.5 fails because it truncates to 3.
bool isInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return d == double(qint64(d)) && std::abs(d) < 9.0e15;
}

} // namespace

// A missing key and an explicit null both count as not given.
bool ApiCall::has(const QString& key) const
{
    const QJsonValue v = body.value(key);
    return !v.isUndefined() && !v.isNull();
}

// Reads both forms an IntOrText field may take: 12 and "12" give 12. Missing, null or unreadable
// values give the fallback.
qint64 ApiCall::integer(const QString& key, qint64 fallback) const
{
    const QJsonValue v = body.value(key);
    if (v.isDouble())
        return v.toInteger(fallback);
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

QString ApiCall::text(const QString& key) const
{
    const QJsonValue v = body.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

void ApiRouter::add(const QString& path, QList<Field> fields, ApiHandler handler, bool needsAccount)
{
    m_routes.insert(path, ApiRoute{std::move(fields), needsAccount, std::move(handler)});
}

// The empty field list makes check() pass at once. maxBytes must be above 0, or handle() treats
// the route as a JSON one.
void ApiRouter::addUpload(const QString& path, qint64 maxBytes, ApiHandler handler, bool needsAccount)
{
    m_routes.insert(path, ApiRoute{{}, needsAccount, std::move(handler), maxBytes});
}

// Returns the first problem, or nullopt when the body fits. Keys that no field declares are
// ignored.
std::optional<QString> ApiRouter::check(const QJsonObject& body, const QList<Field>& fields)
{
    for (const Field& field : fields) {
        const QJsonValue v = body.value(field.key);
        // Null counts as missing except for NullableText, where it is a value and goes on to the
        // type check.
        if (v.isUndefined() || (v.isNull() && field.type != FieldType::NullableText)) {
            if (field.required)
                return QStringLiteral("缺少参数: %1").arg(field.key);
            continue;
        }
        bool good = false;
        switch (field.type) {
        case FieldType::Int: good = isInteger(v); break;
        case FieldType::Text: good = v.isString(); break;
        case FieldType::IntOrText: good = isInteger(v) || (v.isString() && isDigits(v.toString())); break;
        case FieldType::NullableText: good = v.isString() || v.isNull(); break;
        case FieldType::Object: good = v.isObject(); break;
        }
        if (!good)
            return QStringLiteral("参数类型错误: %1 应为%2").arg(field.key, typeName(field.type));
    }
    return std::nullopt;
}

// A cached body is sent as it is, so code, msg and data of such a reply are ignored.
QByteArray ApiRouter::envelope(const ApiReply& reply)
{
    if (!reply.cachedBody.isEmpty())
        return reply.cachedBody;
    QJsonObject o{{"code", reply.code}, {"msg", reply.msg}, {"data", reply.data}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

HttpResponse ApiRouter::errorResponse(int httpStatus, int code, const QString& msg)
{
    // Outside HTTP 200 the client reads "message", inside the envelope "msg": give both.
    QJsonObject o{{"code", code}, {"msg", msg}, {"message", msg}, {"data", QJsonValue::Null}};
    return HttpResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), httpStatus);
}

HttpResponse ApiRouter::handle(const HttpRequest& request, State& state) const
{
    // Routes are keyed by what follows the prefix: "/Pc/a/b" is looked up as "/a/b".
    const QString path = request.path.mid(3); // after "/Pc"
    const auto it = m_routes.constFind(path);
    if (it == m_routes.constEnd())
        return errorResponse(404, 404, QStringLiteral("接口不存在: %1").arg(path));
    if (request.method != "POST")
        return errorResponse(405, 405, QStringLiteral("请求方式错误，仅支持 POST"));
    if (request.body.size() > (it->uploadLimit > 0 ? it->uploadLimit : kMaxBodyBytes))
        return HttpResponse::json(envelope(ApiReply::error(400, QStringLiteral("请求体过大"))));

    QJsonObject body;
    if (it->uploadLimit > 0) {
        if (!request.header("content-type").toLower().startsWith("multipart/form-data"))
            return HttpResponse::json(envelope(ApiReply::error(400, QStringLiteral("请使用 multipart/form-data 上传"))));
    } else if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        // Covers malformed JSON, which leaves a null document, as well as valid arrays. A blank
        // body never gets here and counts as an empty object.
        if (!doc.isObject())
            return HttpResponse::json(envelope(ApiReply::error(400, QStringLiteral("请求体不是有效的 JSON 对象"))));
        body = doc.object();
    }
    if (const auto problem = check(body, it->fields))
        return HttpResponse::json(envelope(ApiReply::error(400, *problem)));

    // Looked up for open routes too, so their handlers must expect a null account.
    ApiCall call{request, body, state.accountForToken(request.header("token"))};
    if (it->needsAccount && !call.account)
        return HttpResponse::json(envelope(ApiReply::error(401, QStringLiteral("登录已失效，请重新登录"))));
    try {
        return HttpResponse::json(envelope(it->handler(call)));
    } catch (const std::exception& e) {
        qCWarning(lcDevServer) << "handler failed for" << path << e.what();
        return errorResponse(500, 500, QStringLiteral("服务器内部错误"));
    }
}

} // namespace vesnor::devserver
