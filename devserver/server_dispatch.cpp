/*
 * Takes each parsed request to its answer and holds the fault rules that can change that answer.
 * dispatch() settles admin calls first, then records the request, takes at most one matching
 * fault, and hands over to a delayed reply, a cut connection, the game or update handlers, or
 * answer(). answer() applies the fault's effect or passes the request to the API router or the
 * static pages. Faults enter through Fault::fromJson(), whose checks the later steps rely on. The
 * order matters: logging comes before anything that can leave a request unanswered.
 */
#include "devserver/log.h"
#include "devserver/server_core.h"

#include <QJsonDocument>
#include <QTimer>

// Every request passes here: admin hooks first, then the request log, injected faults and the answer.
namespace vesnor::devserver {

void ServerCore::dispatch(HttpRequest request, QPointer<QTcpSocket> socket)
{
    const bool headOnly = request.method == "HEAD";
    if (request.path.startsWith(QLatin1String("/__admin/"))) {
        const HttpResponse response =
            adminAllowed(request)
                ? serveAdmin(request)
                : HttpResponse::json(R"({"ok":false,"error":"the admin hooks need this server's key"})", 403);
        HttpListener::send(socket, response, headOnly, request.wantsClose());
        return;
    }
    // Done before the stall and fault checks, so a request that is dropped or never answered still
    // shows in the log. Admin calls returned earlier and don't appear there.
    record(request);
    if (isStalledAdMedia(request.path))
        return; // never answered: the connection stays open until the client gives up
    // A use is counted when the request arrives, not when a delayed answer goes out, so two quick
    // requests can't both take a fault with times 1.
    const std::optional<Fault> fault = takeFault(request);
    // The lambda runs after this function has returned, so it owns the request and a guarded
    // socket pointer, which becomes null if the socket is deleted meanwhile. With owner as the
    // timer's context, nothing fires once owner is destroyed. A fault with both a delay and a drop
    // waits first, then cuts the connection.
    if (fault && fault->delayMs > 0) {
        // The answer is worked out when the delay ends, so state changes happen at that moment.
        QTimer::singleShot(fault->delayMs, owner, [this, request = std::move(request), socket, fault, headOnly] {
            if (fault->drop) {
                HttpListener::drop(socket);
                return;
            }
            HttpListener::send(socket, answer(request, fault), headOnly, request.wantsClose());
        });
        return;
    }
    if (fault && fault->drop) {
        // Cut the connection once the HTTP server has finished with this request.
        QTimer::singleShot(0, owner, [socket] { HttpListener::drop(socket); });
        return;
    }
    // A fault that gets this far has neither delay nor drop, so it carries a status, malformed,
    // code_401 or data. answer() has to produce that, which is why the game and update handlers
    // are bypassed.
    if (!fault && isGameAddress(request.path)) {
        serveGame(request, socket, headOnly);
        return;
    }
    if (!fault && request.path.startsWith(QLatin1String("/update/"))) {
        serveUpdate(request, socket, headOnly);
        return;
    }
    HttpListener::send(socket, answer(request, fault), headOnly, request.wantsClose());
}

bool ServerCore::adminAllowed(const HttpRequest& request) const
{
    // The Host check keeps out a web page that rebinds its own name to 127.0.0.1; the key keeps out
    // other local users and programs. Neither may inject faults or read the log with its tokens.
    const QString host = request.host().toLower();
    bool local = false;
    for (const quint16 port : {apiPort, httpPort})
        for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
            local = local || host == QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(port);
    if (!local)
        return false;
    const QByteArray given = request.header("x-admin-key");
    // Equal lengths are required before the loop indexes both arrays with one counter. An empty
    // adminKey keeps the hooks closed even for a request that sends no key.
    if (given.size() != adminKey.size() || adminKey.isEmpty())
        return false;
    unsigned char difference = 0; // compared in full whatever differs, so timing tells nothing
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ adminKey[i]);
    return difference == 0;
}

void ServerCore::record(const HttpRequest& request)
{
    RecordedRequest r;
    // Counts up on its own, apart from the log's size, so numbers stay unique and rising when old
    // entries are trimmed.
    r.sequence = ++sequence;
    r.time = QDateTime::currentDateTime();
    r.method = QString::fromLatin1(request.method);
    r.path = request.path;
    r.host = request.host();
    r.secure = request.secure;
    r.headers = request.headers;
    r.body = request.body.left(kMaxBodyBytes);
    log.append(r);
    // Drops the oldest entries: at 5001 requests the first one goes and 5000 remain.
    if (log.size() > kMaxRecordedRequests)
        log.remove(0, log.size() - kMaxRecordedRequests);
    qCDebug(lcDevServer).noquote() << r.method << r.path << (request.secure ? "(tls)" : "");
}

// Finds the first fault in list order whose path, optional host and optional body fields all
// match, and uses up one of its turns. An empty host matches any host.
std::optional<Fault> ServerCore::takeFault(const HttpRequest& request)
{
    for (qsizetype i = 0; i < faults.size(); ++i) {
        Fault& f = faults[i];
        if (f.path != request.path || (!f.host.isEmpty() && f.host.compare(request.host(), Qt::CaseInsensitive) != 0))
            continue;
        if (!f.bodyHas.isEmpty()) {
            // Each listed key must be in the body with an equal value; other body fields are
            // ignored. A body that isn't a JSON object parses to an empty one, so it can't match.
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            bool matches = true;
            for (auto it = f.bodyHas.constBegin(); matches && it != f.bodyHas.constEnd(); ++it)
                matches = body.value(it.key()) == it.value();
            if (!matches)
                continue;
        }
        // Copied before the list changes, because f refers into the list and is invalid after
        // removeAt(). With times 2 the first hit leaves 1 and the second removes the entry; -1 is
        // never counted down.
        const Fault hit = f;
        if (f.times > 0 && --f.times == 0)
            faults.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

HttpResponse ServerCore::answer(const HttpRequest& request, const std::optional<Fault>& fault)
{
    // The first effect set wins, in the order status, malformed, code_401, data. A fault with only
    // a delay falls through, so the request gets its normal answer, just late.
    if (fault) {
        if (fault->status > 0)
            return ApiRouter::errorResponse(fault->status, fault->status,
                                            QStringLiteral("模拟故障: HTTP %1").arg(fault->status));
        // Valid JSON up to the middle of a key, then cut off, so the client's parser fails.
        if (fault->malformed)
            return HttpResponse::json(QByteArrayLiteral("{\"code\":200,\"msg\":\"ok\",\"data\":{\"list\":[{\"vod_"));
        if (fault->code401)
            return HttpResponse::json(ApiRouter::envelope(ApiReply::error(401, QStringLiteral("登录已失效，请重新登录"))));
        if (fault->data)
            return HttpResponse::json(ApiRouter::envelope(ApiReply::ok(*fault->data)));
    }
    // Checked after the faults, so an injected fault also answers an "/Pc/" request sent over
    // plain HTTP.
    if (request.path.startsWith(QLatin1String("/Pc/"))) {
        // The API is only offered over TLS, as the real service does.
        if (!request.secure)
            return ApiRouter::errorResponse(403, 403, QStringLiteral("请使用 HTTPS"));
        return router.handle(request, state);
    }
    return serveStatic(request);
}

// Values of the wrong type fall back to their defaults instead of being reported by type.
// {"path":"/a","status":"500"} reads as status 0 and is refused for having no effect.
std::optional<Fault> Fault::fromJson(const QJsonObject& o, QString* error)
{
    Fault f;
    f.path = o.value("path").toString();
    f.host = o.value("host").toString();
    f.status = o.value("status").toInt(0);
    f.delayMs = o.value("delay_ms").toInt(0);
    f.drop = o.value("drop").toBool(false);
    f.malformed = o.value("malformed").toBool(false);
    f.code401 = o.value("code_401").toBool(false);
    f.times = o.value("times").toInt(-1);
    f.bodyHas = o.value("body_has").toObject();
    // Tests for the key, not the value, so an explicit null counts as data and is answered as
    // such.
    if (o.contains("data"))
        f.data = o.value("data");
    // The first failed check supplies the message. Zero times must be refused, since takeFault()
    // only counts down positive values and would let such a fault apply forever.
    QString problem;
    if (!f.path.startsWith(QLatin1Char('/')))
        problem = QStringLiteral("\"path\" must be a request path starting with /");
    else if (f.status != 0 && (f.status < 100 || f.status > 599))
        problem = QStringLiteral("\"status\" must be an HTTP status");
    else if (f.delayMs < 0 || f.delayMs > 600000)
        problem = QStringLiteral("\"delay_ms\" must be 0 to 600000");
    else if (f.times == 0 || f.times < -1)
        problem = QStringLiteral("\"times\" must be positive, or -1 for every request");
    else if (f.status == 0 && f.delayMs == 0 && !f.drop && !f.malformed && !f.code401 && !f.data)
        problem = QStringLiteral("a fault needs one of status, delay_ms, drop, malformed, code_401, data");
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return f;
}

// Uses the same keys as fromJson(), so a listed fault can be posted back. "times" shows the uses
// left, and "data" appears only when set, which keeps a null answer distinct from none.
QJsonObject Fault::toJson() const
{
    QJsonObject json{{"path", path}, {"host", host},           {"status", status}, {"delay_ms", delayMs},
                     {"drop", drop}, {"malformed", malformed}, {"code_401", code401}, {"times", times}};
    if (data)
        json.insert("data", *data);
    if (!bodyHas.isEmpty())
        json.insert("body_has", bodyHas);
    return json;
}

} // namespace vesnor::devserver
