#pragma once

#include "devserver/api_router.h"
#include "devserver/catalogue.h"
#include "devserver/state.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace vesnor::devserver {

// Addresses of the pictures, pages and media the API hands out, all on the plain HTTP listener.
struct Links {
    QString http; // "http://127.0.0.1:PORT"

    [[nodiscard]] QString poster(qint64 vodId) const { return http + QStringLiteral("/pic/poster/%1.jpg").arg(vodId); }
    [[nodiscard]] QString still(qint64 vodId) const { return http + QStringLiteral("/pic/still/%1.jpg").arg(vodId); }
    [[nodiscard]] QString banner(int id) const { return http + QStringLiteral("/pic/banner/%1.jpg").arg(id); }
    [[nodiscard]] QString avatar(int n) const { return http + QStringLiteral("/pic/avatar/%1.jpg").arg(n); }
    [[nodiscard]] QString rankCover(int cateId) const { return http + QStringLiteral("/pic/rank/%1.jpg").arg(cateId); }
    [[nodiscard]] QString invite(int n) const { return http + QStringLiteral("/pic/invite/%1.jpg").arg(n); }
    [[nodiscard]] QString guide() const { return http + QStringLiteral("/pic/guide/1.jpg"); }
    [[nodiscard]] QString master(qint64 vurlId) const { return http + QStringLiteral("/media/v/%1/master.m3u8").arg(vurlId); }
    [[nodiscard]] QString rendition(qint64 vurlId, const QString& name) const
    {
        return http + QStringLiteral("/media/v/%1/%2/index.m3u8").arg(vurlId).arg(name);
    }
    [[nodiscard]] QString preview(qint64 vodId) const { return http + QStringLiteral("/media/p/%1/master.m3u8").arg(vodId); }
    [[nodiscard]] QString page(const QString& name) const { return http + QStringLiteral("/web/") + name; }
};

// The four ad configurations; empty until something fills them (the admin hook or later data).
struct AdConfigs {
    QHash<QString, QJsonObject> byPath;
    void reset();
};

struct Release;

struct Context {
    const Catalogue* cat = nullptr;
    State* state = nullptr;
    AdConfigs* ads = nullptr;
    Links links;
    QList<ClipSpec> clips;
    mutable QHash<int, QByteArray> categoryCache; // channel pid -> ready envelope
    QString smsCode;                              // the code every SMS "sends"
    QString copyright;                            // the page footer's text
    Release* release = nullptr;                   // the desktop release the version answer offers
    QString apiBase;                              // "https://127.0.0.1:PORT"

    void changed() const { state->save(); }
};

void registerCatalogueRoutes(ApiRouter& router, Context& ctx);
void registerBrowseRoutes(ApiRouter& router, Context& ctx);
void registerPlayerRoutes(ApiRouter& router, Context& ctx);
void registerAccountRoutes(ApiRouter& router, Context& ctx);
void registerHistoryRoutes(ApiRouter& router, Context& ctx);
void registerTelemetryRoutes(ApiRouter& router, Context& ctx);
void registerCollectRoutes(ApiRouter& router, Context& ctx);
void registerInviteRoutes(ApiRouter& router, Context& ctx);
void registerAuthRoutes(ApiRouter& router, Context& ctx);
void registerUpdateRoutes(ApiRouter& router, Context& ctx);

} // namespace vesnor::devserver
