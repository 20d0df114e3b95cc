#pragma once

#include "devserver/api_router.h"
#include "devserver/catalogue.h"
#include "devserver/clip_plan.h"
#include "devserver/state.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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
    // Ad pictures 1-8 (sizes in routes_ads.cpp) and the broken one (kBrokenAdPicture).
    [[nodiscard]] QString adPicture(int id) const { return http + QStringLiteral("/pic/ad/%1.png").arg(id); }
    // Ad clips: 1 and 2 play (five seconds each), 3 is missing (404), 4 stalls (kStalledAdClip).
    [[nodiscard]] QString adClip(int n) const { return http + QStringLiteral("/media/ad/%1/master.m3u8").arg(n); }
    [[nodiscard]] QString stalledAdClip() const { return http + QStringLiteral("/media/ad/4/index.m3u8"); }
    [[nodiscard]] QString upload(qint64 id) const { return http + QStringLiteral("/pic/upload/%1").arg(id); }
};

inline constexpr int kBrokenAdPicture = 99; // served as a PNG that does not decode
inline constexpr int kMissingAdClip = 3;
inline constexpr int kStalledAdClip = 4; // its playlist loads, its one segment is never answered
inline constexpr int kFirstAdClip = 101; // the ad clips' place in the media plan, after the titles' clips

// The four ad configurations. By default they follow the account asking (routes_ads.cpp): ads of
// every kind for a viewer without ad-free days, the empty shapes for one with them. An override (the
// admin hook) is answered to everyone instead.
struct AdConfigs {
    [[nodiscard]] static const QStringList& paths(); // the four "/Ad/..." paths
    QHash<QString, QJsonObject> overrides;           // path -> data
    QSet<qint64> adFree;                             // accounts given ad-free days by the admin hook
    void reset();
};

// Ad-free days: an invite code bound, an invitation that earned a reward, or the admin hook's switch.
[[nodiscard]] bool hasAdFreeDays(const Account& account, const AdConfigs& ads);
// The two ad clips, made with the titles' clips.
[[nodiscard]] QList<ClipSpec> makeAdClipPlan();
class MediaLibrary;
// The ad pictures and clips on the plain HTTP side; none for any other path.
[[nodiscard]] std::optional<HttpResponse> serveAdMedia(const QString& path, const MediaLibrary* media);
// The stalled clip's segment: never answered.
[[nodiscard]] bool isStalledAdMedia(const QString& path);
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
void registerAdRoutes(ApiRouter& router, Context& ctx);
void registerFeedbackRoutes(ApiRouter& router, Context& ctx);
void registerMessageRoutes(ApiRouter& router, Context& ctx);
void registerUpdateRoutes(ApiRouter& router, Context& ctx);

} // namespace vesnor::devserver
