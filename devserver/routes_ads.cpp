/*
 * Answers the four ad configuration requests and builds the pictures and clips that those answers
 * link to. One handler, registered for each path, first looks for an override in AdConfigs, then
 * picks the empty or the guest shape by the signed-in account. The guest shape carries links which
 * serveAdMedia resolves: pictures are drawn at the first request and kept, while clips are read
 * from the MediaLibrary at the indices laid out by makeAdClipPlan. The failure cases hang on fixed
 * numbers shared between the functions, so picture and clip numbers must be changed together.
 */
#include "devserver/context.h"
#include "devserver/media.h"
#include "devserver/route_helpers.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

// Ads: the four configurations by account (a viewer without ad-free days sees ads of every kind, an
// account with ad-free days gets the empty shapes), the ad pictures drawn at known sizes, and the ad
// clips, with a broken picture, a missing clip and a clip that stalls for the failure paths.
namespace vesnor::devserver {

namespace {

const Field kPhoneType{QStringLiteral("phone_type"), FieldType::Int};
const Field kAppId{QStringLiteral("app_id"), FieldType::Int};

// These strings are both the routes and the keys of AdConfigs::overrides. AdConfigs::paths()
// copies them at its first call, so that call must come after the static initialisation of this
// unit.
const QString kActivity = QStringLiteral("/Ad/activityInfo");
const QString kPlay = QStringLiteral("/Ad/playAdInfo");
const QString kBars = QStringLiteral("/Ad/barsPlayAdInfo");
const QString kSide = QStringLiteral("/Ad/videoSideInfo");

// The id is the number in "/pic/ad/<id>.png" and also sets the colours of the drawing. The text is
// UTF-8, and a newline in it becomes a line break in the picture.
struct AdPicture {
    int id;
    int width;
    int height;
    const char* text;
};

// The sizes are part of what the views are tested against: keep them.
constexpr AdPicture kPictures[] = {
    {1, 1200, 800, "春日观影季\n会员好片免费看"}, // start-up pop-up, landscape
    {2, 600, 900, "新剧抢先看\n每日更新"},        // start-up pop-up, upright
    {3, 1280, 720, "继续观看前\n看看新片"},        // resume ad
    {4, 900, 600, "精彩推荐"},                    // the player page's pop-up
    {5, 1600, 160, "横幅广告 · 点击了解更多"},      // banner under the player (10 : 1)
    {6, 600, 420, "侧边广告 一"},                  // side ads (0.7 : 1)
    {7, 600, 420, "侧边广告 二"},
    {8, 600, 420, "侧边广告 三"},
};

// Keeps the outer keys of guestShape with nothing inside, so a client can read both answers the
// same way. The last return takes whatever path the tests above did not match, so a fifth path
// needs its own branch here and in guestShape.
QJsonObject emptyShape(const QString& path) {
    if (path == kActivity)
        return {{"ad_status", 0}, {"list", QJsonArray()}};
    // "card" is an empty list here, although guestShape sends it as a single object; a reader of
    // this answer has to accept both.
    if (path == kPlay)
        return {{"vodDetailPopData", QJsonArray()}, {"play", QJsonArray()}, {"stop", QJsonArray()}, {"card", QJsonArray()}};
    if (path == kBars) // an empty banner rather than null: null would leave the last account's banner
        return {{"ad_info", QJsonObject()}};
    return {{"videoSideData", QJsonArray()}};
}

// The title a click on a "vod" ad opens: the first film of the catalogue.
const Title* jumpTitle(const Catalogue& cat) {
    // A film without episodes is passed over, because the ad should lead to something that can be
    // played.
    for (const Title& t : cat.titles)
        if (t.typeId == Film && !t.episodes.isEmpty())
            return &t;
    // Without a playable film the first title of whatever type stands in, and null comes back just
    // for an empty catalogue. The pointer leads into cat.titles and holds as long as that list is
    // not changed.
    return cat.titles.isEmpty() ? nullptr : &cat.titles.first();
}

// Builds the answer with ads for one path; the side ads are the fall-through case. Links come from
// ctx.links, so the numbers given to adPicture and adClip must exist in kPictures and in the clip
// plan.
QJsonObject guestShape(const QString& path, const Context& ctx) {
    const Links& l = ctx.links;
    const Title* title = jumpTitle(*ctx.cat);
    // An empty catalogue gives id 0 and, below, an empty name, so the answer keeps its shape
    // without a title to open.
    const qint64 titleId = title ? title->id : 0;
    if (path == kActivity) {
        // The two entries cover both kinds of target: the first has a web page and vod_id 0, the
        // second a title id and an empty web_url.
        return {{"ad_status", 1},
                {"list", QJsonArray{QJsonObject{{"id", 9001},
                                                {"activity_name", "春日观影季"},
                                                {"activity_pic", l.adPicture(1)},
                                                {"ad_duration", 0},
                                                {"jump_type", 2},
                                                {"web_url", l.page(QStringLiteral("ad/activity-1"))},
                                                {"vod_id", 0},
                                                {"show_num", 1}},
                                    QJsonObject{{"id", 9002},
                                                {"activity_name", title ? title->name : QString()},
                                                {"activity_pic", l.adPicture(2)},
                                                {"ad_duration", 5},
                                                {"jump_type", 4},
                                                {"web_url", ""},
                                                {"vod_id", titleId},
                                                {"show_num", 0}}}}};
    }
    if (path == kPlay) {
        // In this answer a picture ad has play_ad_type 2 with its address in play_ad_url, and a
        // clip ad has play_ad_type 1 with its address in vod_url. Changing the type means changing
        // the key too.
        const QJsonObject popup{{"id", 9101},           {"play_ad_type", 2}, {"play_ad_url", l.adPicture(4)},
                                {"count_down_time", 5}, {"play_ad_show", 2}, {"play_ad_web", l.page(QStringLiteral("ad/popup"))},
                                {"zt_id", 0},           {"show_num", 0}};
        // The target is a title here: zt_id holds its id and play_ad_web stays empty, the reverse
        // of the pop-up above.
        const QJsonObject preRoll{{"id", 9201},        {"play_ad_type", 1},    {"vod_url", l.adClip(1)},
                                  {"count_down_time", 5}, {"play_ad_show", 4}, {"zt_id", titleId},
                                  {"play_ad_web", ""}, {"show_num", 0}};
        const QJsonObject resume{{"id", 9301},          {"play_ad_type", 2}, {"play_ad_url", l.adPicture(3)},
                                 {"count_down_time", 5}, {"play_ad_show", 2}, {"play_ad_web", l.page(QStringLiteral("ad/resume"))},
                                 {"zt_id", 0},          {"show_num", 0}};
        // Plays the second ad clip, so it can be told from the pre-roll, and is the one entry of
        // this answer with show_one_begin.
        const QJsonObject timed{{"id", 9401},          {"play_ad_type", 1},      {"vod_url", l.adClip(2)},
                                {"count_down_time", 5}, {"play_ad_show", 103},   {"zt_id", 0},
                                {"play_ad_web", ""},    {"show_one_begin", 120}, {"show_num", 0}};
        // "play" and "stop" as lists, "card" as a single object: the backend sends both forms.
        return {{"vodDetailPopData", QJsonArray{popup}},
                {"play", QJsonArray{preRoll}},
                {"stop", QJsonArray{resume}},
                {"card", timed}};
    }
    if (path == kBars) {
        // The banner sends most of its numbers as texts, such as id "9501" and phone_type "5", yet
        // type as a number. The side ads below send phone_type as the number 5, so a client's
        // parser meets both forms.
        return {{"ad_info", QJsonObject{{"pid", "1"},
                                        {"type", 1},
                                        {"ad_pic", l.adPicture(5)},
                                        {"ios_url", ""},
                                        {"android_url", ""},
                                        {"order_num", "1"},
                                        {"id", "9501"},
                                        {"phone_type", "5"},
                                        {"target_users", "0"},
                                        {"count_down_time", "0"},
                                        {"extra", ""},
                                        {"version_min", ""},
                                        {"version_max", ""},
                                        {"ad_location", "1"},
                                        {"web_url", l.page(QStringLiteral("ad/banner"))}}}};
    }
    QJsonArray side;
    // The counter ties id, title, picture and page together: n = 1 gives id 9601, picture 6 and
    // page "ad/side-1", and n = 3 ends at picture 8. Pictures 6 to 8 in kPictures must therefore
    // stay the side ads.
    for (int n = 1; n <= 3; ++n) {
        side.append(QJsonObject{{"id", 9600 + n},
                                {"play_ad_type", 2},
                                {"play_ad_location", 1},
                                {"play_ad_show", 2},
                                {"play_ad_title", QStringLiteral("侧边广告 %1").arg(n)},
                                {"play_ad_url", l.adPicture(5 + n)},
                                {"play_show_title", ""},
                                {"play_ad_web", l.page(QStringLiteral("ad/side-%1").arg(n))},
                                {"ios_url", ""},
                                {"android_url", ""},
                                {"play_ad_status", 1},
                                {"show_one_begin", 0},
                                {"show_one_end", 0},
                                {"del_flag", 0},
                                {"phone_type", 5},
                                {"target_users", 0},
                                {"count_down_time", 0},
                                {"close_continue_time", 0},
                                {"is_vip_close_continue", 0},
                                {"extra", ""},
                                {"type", 1}});
    }
    return {{"videoSideData", side}};
}

// Paints the gradient, the centred text and the size label, then encodes the result as PNG in
// memory. Drawing text needs a running QGuiApplication.
QByteArray drawPicture(const AdPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, p.width, p.height);
    // Hues are degrees on a circle, hence the modulo: id 7 gives 371, which wraps to 11, and the
    // second stop 411 wraps to 51. The step of 53 keeps neighbouring ids apart in colour.
    g.setColorAt(0, QColor::fromHsv((p.id * 53) % 360, 170, 230));
    g.setColorAt(1, QColor::fromHsv((p.id * 53 + 40) % 360, 200, 70));
    // A new QImage has undefined pixels, so the fill must cover the whole area before text goes on
    // top.
    painter.fillRect(image.rect(), g);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    // Four times the height caps the width, so a flat banner does not get letters taller than
    // itself: 1600 x 160 gives min(1600, 640) / 14 = 45 pixels instead of 114. The 1200 x 800
    // picture gets 85.
    font.setPixelSize(std::max(20, std::min(p.width, p.height * 4) / 14));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromUtf8(p.text));
    // The size written in a corner, so a screenshot tells which picture it shows.
    font.setBold(false);
    // The lower bound matters for the banner, where 160 / 16 would give 10 pixels; an 800 pixel
    // high picture gets 50.
    font.setPixelSize(std::max(14, p.height / 16));
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(12, 8, -12, -8), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("%1×%2").arg(p.width).arg(p.height));
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Lets a client keep the picture for 86400 seconds, which is one day, so a changed drawing may not
// show up in a client that still has the old one cached. The deliberately broken picture goes out
// with the same header.
HttpResponse png(const QByteArray& bytes) {
    HttpResponse r;
    r.contentType = "image/png";
    r.body = bytes;
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
    return r;
}

} // namespace

// One of three grounds is enough: the account is listed in adFree, it has a parent account, or an
// invite brought it reward days. No date is compared, so an invite with 3 reward days counts as
// long as it stays in the list.
bool hasAdFreeDays(const Account& account, const AdConfigs& ads) {
    if (ads.adFree.contains(account.id) || account.parentId != 0)
        return true;
    for (const InviteEntry& invite : account.invites)
        if (invite.rewardDays > 0)
            return true;
    return false;
}

// The list is built at the first call and lives until the program ends, so the returned reference
// can be kept.
const QStringList& AdConfigs::paths() {
    static const QStringList all{kActivity, kPlay, kBars, kSide};
    return all;
}

// Returns the answers to what the accounts alone decide. The routes need no new registration,
// because their handler looks into AdConfigs at each request.
void AdConfigs::reset() {
    overrides.clear();
    adFree.clear();
}

// The indices are the contract with serveAdMedia, which maps clip 1 to kFirstAdClip and clip 2 to
// the one after it. A third entry here would also need the range check there widened.
QList<ClipSpec> makeAdClipPlan() {
    // Two five-second clips of their own, told apart from the titles' clips at a glance.
    ClipSpec preRoll;
    preRoll.index = kFirstAdClip;
    preRoll.label = QStringLiteral("广告 · 片头");
    preRoll.pattern = QStringLiteral("smptehdbars");
    preRoll.toneHz = 880;
    preRoll.seconds = 5;
    // Starts as a copy, so the length of 5 seconds carries over and what differs is set again. A
    // setting added to preRoll above reaches this clip as well.
    ClipSpec timed = preRoll;
    timed.index = kFirstAdClip + 1;
    timed.label = QStringLiteral("广告 · 定时");
    timed.pattern = QStringLiteral("rgbtestsrc");
    timed.toneHz = 660;
    return {preRoll, timed};
}

// The caller must ask this before serveAdMedia, which would answer this path with a 404 instead of
// leaving it open. The number must agree with kStalledAdClip and the file name with the playlist
// written in serveAdMedia.
bool isStalledAdMedia(const QString& path) {
    return path == QLatin1String("/media/ad/4/seg_000.ts");
}

// An empty optional means the path is not ad media and another handler may try it; a path that
// matches gets a response, errors included. The library may be null: clips 1 and 2 are then 404,
// while pictures and the stalled playlist still work.
std::optional<HttpResponse> serveAdMedia(const QString& path, const MediaLibrary* media) {
    // Four digits at most keep toInt within range. A longer number does not match here or below
    // and so ends as an empty optional, not as a 404.
    static const QRegularExpression picture(QStringLiteral("^/pic/ad/([0-9]{1,4})\\.png$"));
    if (const auto m = picture.match(path); m.hasMatch()) {
        const int id = m.captured(1).toInt();
        if (id == kBrokenAdPicture) {
            // Says it is a PNG, then is not one: a picture that never decodes.
            return png(QByteArrayLiteral("\x89PNG\r\n\x1a\n this picture is broken on purpose"));
        }
        // Holds the encoded pictures for the life of the process, at most one per entry of
        // kPictures. It has no lock, so calls must come from one thread.
        static QHash<int, QByteArray> drawn;
        for (const AdPicture& p : kPictures) {
            if (p.id != id)
                continue;
            if (!drawn.contains(id))
                drawn.insert(id, drawPicture(p));
            return png(drawn.value(id));
        }
        return HttpResponse::text(QStringLiteral("no such picture"), 404);
    }
    static const QRegularExpression clip(QStringLiteral("^/media/ad/([0-9]{1,3})/(.+)$"));
    const auto m = clip.match(path);
    if (!m.hasMatch())
        return std::nullopt;
    const int n = m.captured(1).toInt();
    // Just the playlist is answered for this clip; its other files fall through to the range check
    // below.
    if (n == kStalledAdClip && m.captured(2) == QLatin1String("index.m3u8")) {
        // A playlist whose only segment is never answered (see isStalledAdMedia).
        HttpResponse r;
        // The relative segment name is resolved against the address of the playlist, which leads
        // the player to the path that isStalledAdMedia recognises.
        r.contentType = "application/vnd.apple.mpegurl";
        r.body = QByteArrayLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:5\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                   "#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:5.000000,\nseg_000.ts\n#EXT-X-ENDLIST\n");
        return r;
    }
    if (n < 1 || n > 2 || !media) // 3 is the missing clip
        return HttpResponse::text(QStringLiteral("no such ad clip"), 404);
    const int index = kFirstAdClip + n - 1;
    // A clip still being made is 503, not 404, so a client can tell "try again later" from a clip
    // that does not exist.
    if (!media->isClipReady(index))
        return HttpResponse::text(QStringLiteral("媒体生成中，请稍候"), 503);
    const auto file = media->file(index, m.captured(2));
    if (!file)
        return HttpResponse::text(QStringLiteral("no such file"), 404);
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        return HttpResponse::text(QStringLiteral("unreadable"), 500);
    HttpResponse r;
    // The type follows from the suffix alone: what is not a playlist is sent as a transport stream
    // segment.
    r.contentType = file->endsWith(QLatin1String(".m3u8")) ? "application/vnd.apple.mpegurl" : "video/mp2t";
    r.body = f.readAll();
    return r;
}

// The handlers keep a reference to ctx, so the context must outlive the router. Each one holds its
// own copy of the path, by which it finds both override and shape.
void registerAdRoutes(ApiRouter& router, Context& ctx) {
    const QList<Field> adFields{kPhoneType, kAppId};
    for (const QString& path : AdConfigs::paths()) {
        router.add(path, adFields, [&ctx, path](ApiCall& call) {
            // An override wins over the account check, so an ad-free account gets it too. It is
            // looked up per request, and a change takes effect with the next one.
            if (const auto set = ctx.ads->overrides.constFind(path); set != ctx.ads->overrides.constEnd())
                return ApiReply::ok(*set);
            // Without a sign-in the backend answers as for a guest: ads for all.
            if (call.account && hasAdFreeDays(*call.account, *ctx.ads))
                return ApiReply::ok(emptyShape(path));
            return ApiReply::ok(guestShape(path, ctx));
        });
    }
}

} // namespace vesnor::devserver
