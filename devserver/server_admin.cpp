/*
 * Answers the control requests a test sends to steer the server while it runs. dispatch() calls
 * serveAdmin() once adminAllowed() has passed the request; the path after the prefix and the
 * method pick one branch, which reads or changes the members that the ordinary handlers use.
 * Faults queued here are consumed by takeFault(), the log read here is filled by record(), and the
 * status set here is what "/index/v1App" reports. Wrong input gets a 400 with a reason and leaves
 * the state as it was.
 */
#include "devserver/server_core.h"

#include <QJsonArray>
#include <QJsonDocument>

// Test hooks under "/__admin/": received requests, faults, reset, status and ad data.
namespace vesnor::devserver {

namespace {

HttpResponse reply(const QJsonObject& o, int status = 200)
{
    return HttpResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

HttpResponse bad(const QString& why) { return reply({{"ok", false}, {"error", why}}, 400); }

} // namespace

HttpResponse ServerCore::serveAdmin(const HttpRequest& request)
{
    const QString action = request.path.mid(QStringLiteral("/__admin/").size());
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    QJsonObject body;
    // An empty body leaves an empty object, so "reset" and the clear actions can be posted without
    // one. A body that is present must be a JSON object, even for actions that don't read it.
    if (post && !request.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return bad(QStringLiteral("the body must be a JSON object"));
        body = doc.object();
    }

    if (get && action == QLatin1String("ping"))
        return reply({{"ok", true}});
    if (get && action == QLatin1String("summary"))
        return reply(summary());
    if (get && action == QLatin1String("requests")) {
        // The path filter is an exact comparison. Without it the whole log is returned, oldest
        // request first, because record() appends.
        const QString only = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
        QJsonArray list;
        for (const RecordedRequest& r : log)
            if (only.isEmpty() || r.path == only)
                list.append(r.toJson());
        return reply({{"requests", list}});
    }
    if (post && action == QLatin1String("requests/clear")) {
        log.clear();
        return reply({{"ok", true}});
    }
    if (get && action == QLatin1String("faults")) {
        QJsonArray list;
        for (const Fault& f : faults)
            list.append(f.toJson());
        return reply({{"faults", list}});
    }
    if (post && action == QLatin1String("faults")) {
        QString error;
        const auto fault = Fault::fromJson(body, &error);
        if (!fault)
            return bad(error);
        // Appended at the end, and takeFault() scans from the front, so an older fault for the
        // same request wins until it is used up or cleared.
        faults.append(*fault);
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("faults/clear")) {
        faults.clear();
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("reset")) {
        resetAll();
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("status")) {
        const QJsonValue status = body.value("status");
        // A missing key reads as an undefined value, which is not a number, so leaving "status"
        // out is refused too instead of setting 0.
        if (!status.isDouble())
            return bad(QStringLiteral("\"status\" must be a number"));
        appStatus = status.toInt();
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("invite")) {
        const QJsonValue force = body.value("force_bind_phone");
        if (!force.isBool())
            return bad(QStringLiteral("\"force_bind_phone\" must be a boolean"));
        state.inviteForceBindPhone = force.toBool();
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("ads")) {
        const QString path = body.value("path").toString();
        if (!AdConfigs::paths().contains(path))
            return bad(QStringLiteral("\"path\" must be one of the four ad endpoints"));
        if (!body.value("data").isObject())
            return bad(QStringLiteral("\"data\" must be an object"));
        // A second post for the same path replaces the earlier object; the two are not merged.
        ads.overrides.insert(path, body.value("data").toObject());
        return reply({{"ok", true}});
    }
    if (post && action == QLatin1String("ad-free")) {
        const QJsonValue account = body.value("account");
        const QJsonValue on = body.value("on");
        if (!account.isDouble() || !on.isBool())
            return bad(QStringLiteral("\"account\" must be an account id and \"on\" a boolean"));
        if (on.toBool())
            ads.adFree.insert(account.toInteger());
        else
            ads.adFree.remove(account.toInteger());
        return reply({{"ok", true}});
    }
    // Also reached by a known action sent with the wrong method: GET on "reset" ends here and
    // resets nothing.
    return reply({{"ok", false}, {"error", QStringLiteral("unknown admin action")}}, 404);
}

} // namespace vesnor::devserver
