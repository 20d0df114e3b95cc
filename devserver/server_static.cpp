/*
 * Answers what the API router, the admin hooks and the game and update handlers don't take.
 * serveStatic() tries its path patterns in turn and returns at the first match, ending in a 404.
 * It draws on state held by ServerCore: the status set through the admin hooks, generated
 * pictures, uploads, and the catalogue, which maps an id to a clip in the media library. It builds
 * a full response for HEAD too; dispatch() passes the head-only flag when sending.
 */
#include "devserver/server_core.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

// The plain HTTP side: application status, geolocation, pictures, HLS media and small web pages.
namespace vesnor::devserver {

namespace {

HttpResponse jsonObject(const QJsonObject& o, int status = 200)
{
    return HttpResponse::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

// The title fills both %1 places. Giving both texts to one arg() call means a "%2" inside the
// title isn't replaced by the text. Both are escaped, since callers pass part of the request path.
HttpResponse page(const QString& title, const QString& text)
{
    HttpResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = QStringLiteral("<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
                            "<body style=\"background:#161616;color:#eee;font-family:sans-serif;padding:40px\">"
                            "<h1>%1</h1><p>%2</p></body></html>")
                 .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
                 .toUtf8();
    return r;
}

} // namespace

HttpResponse ServerCore::serveStatic(const HttpRequest& request)
{
    if (request.method != "GET" && request.method != "HEAD")
        return HttpResponse::text(QStringLiteral("method not allowed"), 405);
    const QString& path = request.path;

    if (path == QLatin1String("/index/v1App"))
        return jsonObject({{"status", appStatus}});

    // The place is fixed; only "query" varies, echoing the address the request came from.
    if (path == QLatin1String("/json/") || path == QLatin1String("/json")) {
        return jsonObject({{"status", "success"},
                           {"country", "中国"},
                           {"countryCode", "CN"},
                           {"region", "SH"},
                           {"regionName", "上海"},
                           {"city", "上海"},
                           {"zip", "200000"},
                           {"lat", 31.2304},
                           {"lon", 121.4737},
                           {"timezone", "Asia/Shanghai"},
                           {"isp", "Vesnor Dev Network"},
                           {"org", "Vesnor devserver"},
                           {"as", "AS64512 Vesnor devserver"},
                           {"query", request.remote.toString()}});
    }

    // At most 12 digits, so the number fits a 64-bit integer and toLongLong() can't overflow. The
    // kinds are listed here, so a new one has to be added to the pattern before its pictures can
    // be reached.
    static const QRegularExpression picture(QStringLiteral("^/pic/(poster|still|banner|avatar|rank|guide|invite)/([0-9]{1,12})\\.jpg$"));
    if (const auto m = picture.match(path); m.hasMatch()) {
        const auto bytes = pictures->jpeg(m.captured(1), m.captured(2).toLongLong());
        if (!bytes)
            return HttpResponse::text(QStringLiteral("no such picture"), 404);
        HttpResponse r;
        r.contentType = "image/jpeg";
        r.body = *bytes;
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
        return r;
    }

    // An empty result means the path isn't ad media and the search goes on. Stalled ad paths never
    // get here, as dispatch() leaves them unanswered.
    if (auto ad = serveAdMedia(path, media))
        return *ad;
    // Pictures uploaded with a feedback, by number.
    static const QRegularExpression uploaded(QStringLiteral("^/pic/upload/([0-9]{1,12})$"));
    if (const auto m = uploaded.match(path); m.hasMatch()) {
        // A null pointer means no upload has that number. The picture goes out with the content
        // type stored beside it.
        const UploadedPicture* picture = state.upload(m.captured(1).toLongLong());
        if (!picture)
            return HttpResponse::text(QStringLiteral("no such picture"), 404);
        HttpResponse r;
        r.contentType = picture->contentType;
        r.body = picture->bytes;
        return r;
    }

    // "v" takes an episode id and "p" a title id for its preview; the rest of the path names a
    // file of the clip. "/media/p/12/a.m3u8" looks up title 12 and then asks for "a.m3u8" in its
    // preview clip.
    static const QRegularExpression mediaPath(QStringLiteral("^/media/(v|p)/([0-9]{1,15})/(.+)$"));
    if (const auto m = mediaPath.match(path); m.hasMatch()) {
        const qint64 id = m.captured(2).toLongLong();
        int clip = 0;
        if (m.captured(1) == QLatin1String("v")) {
            const Episode* e = catalogue.episode(id);
            clip = e ? e->clip : 0;
        } else {
            const Title* t = catalogue.title(id);
            clip = t && t->hasPreview ? t->previewClip : 0;
        }
        // Clip 0 stands for no video: an unknown id, a title without a preview, or an entry whose
        // clip is 0.
        if (clip == 0)
            return HttpResponse::text(QStringLiteral("no such video"), 404);
        // 503 rather than 404, so a client can tell a clip still being generated from one that
        // doesn't exist.
        if (!media->isClipReady(clip))
            return HttpResponse::text(QStringLiteral("媒体生成中，请稍候"), 503);
        const auto file = media->file(clip, m.captured(3));
        if (!file)
            return HttpResponse::text(QStringLiteral("no such file"), 404);
        QFile f(*file);
        if (!f.open(QIODevice::ReadOnly))
            return HttpResponse::text(QStringLiteral("unreadable"), 500);
        HttpResponse r;
        // A clip's files are either HLS playlists or MPEG-TS segments, so anything that isn't
        // .m3u8 is labelled as a segment.
        r.contentType = file->endsWith(QLatin1String(".m3u8")) ? "application/vnd.apple.mpegurl" : "video/mp2t";
        r.body = f.readAll();
        return r;
    }

    if (path.startsWith(QLatin1String("/web/"))) {
        // Skips the five characters of "/web/", so "/web/banner/7" gives "banner/7". Unknown names
        // still get a page, not a 404.
        const QString name = path.mid(5);
        if (name.startsWith(QLatin1String("game/")))
            return page(QStringLiteral("游戏中心"), QStringLiteral("本地开发后端的游戏页面：%1").arg(name));
        if (name.startsWith(QLatin1String("banner/")))
            return page(QStringLiteral("活动页面"), QStringLiteral("本地开发后端的活动页面：%1").arg(name));
        return page(QStringLiteral("Vesnor"), QStringLiteral("本地开发后端页面：%1").arg(name));
    }

    if (path == QLatin1String("/"))
        return page(QStringLiteral("Vesnor 本地开发后端"), QStringLiteral("API 在 HTTPS 端口 %1 的 /Pc/ 下。").arg(apiPort));

    return HttpResponse::text(QStringLiteral("not found"), 404);
}

} // namespace vesnor::devserver
