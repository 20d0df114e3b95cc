/*
 * Turns catalogue records, play history and accounts into the JSON objects sent to the client. The
 * functions keep no state: each reads its record, takes addresses from Links and returns a new
 * object, and larger answers are composed from smaller ones, as session() does with
 * categoryVideo(). The same value may be text in one answer and a number in another, so key
 * spellings and value types belong to each answer and should not be unified. Titles that cannot be
 * found are left out of lists and blanked in history.
 */
#include "devserver/catalogue_json.h"

#include <algorithm>

namespace vesnor::devserver::json {

namespace {

// Short dramas are reached through the default branch, as is any type number not listed.
QString typeLabel(int typeId)
{
    switch (typeId) {
    case Film: return QStringLiteral("电影");
    case Series: return QStringLiteral("电视剧");
    case Variety: return QStringLiteral("综艺");
    case Animation: return QStringLiteral("动漫");
    default: return QStringLiteral("短剧");
    }
}

QString dateText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }
QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QJsonArray textArray(const QStringList& list) { return QJsonArray::fromStringList(list); }
// Writes ids, years, counts and timestamps as JSON text for the fields that carry numbers that
// way.
QString id(qint64 n) { return QString::number(n); }

} // namespace

// Always one decimal, so 8 is sent as "8.0".
QString scoreText(double score) { return QString::number(score, 'f', 1); }

// The shape of "extra" depends on the type: an address for "game", an object with a rule list for
// "oneGame", and no key at all for the rest.
QJsonObject channel(const Channel& c, const Links& links)
{
    QJsonObject o{{"pid", c.pid}, {"t_id", c.tId}, {"is_show_mirel", c.isShowMirel}, {"name", c.name}, {"type", c.type}};
    if (c.type == QLatin1String("game")) {
        o.insert("extra", links.page(QStringLiteral("game/guide")));
        o.insert("one_guide_pic", links.guide());
    } else if (c.type == QLatin1String("oneGame")) {
        QJsonArray rules;
        // A candidate that never answers, one that refuses HEAD, a slow one and a quick one.
        for (const char* name : {"game/one-c", "game/one-d", "game/one-b", "game/one-a"})
            rules.append(QJsonObject{{"domain", links.page(QString::fromLatin1(name))}, {"codeRules", "code=1"}});
        o.insert("extra", QJsonObject{{"webCodeRules", rules}});
    }
    return o;
}

// The button text is left out when empty, not sent as an empty string, so 古装短剧 goes out without
// the key.
QJsonObject microChannel(const MicroChannel& c)
{
    QJsonObject o{{"related_types", QJsonObject{{"micro_type", c.microType}}}, {"channel_name", c.name}};
    if (!c.jumpButtonText.isEmpty())
        o.insert("jump_button_text", c.jumpButtonText);
    return o;
}

QJsonObject banner(const Banner& b, const Links& links)
{
    QJsonObject o{{"pid", b.pid},          {"title", b.title}, {"content", b.content},
                  {"slide_pic", links.banner(b.id)}, {"type", b.type}};
    // web_url is present for every banner and is empty when the banner opens a title. vod_id is
    // sent only in that case.
    if (b.type == 1) {
        o.insert("vod_id", b.vodId);
        o.insert("web_url", "");
    } else {
        o.insert("web_url", links.page(QStringLiteral("banner/%1").arg(b.id)));
    }
    return o;
}

// Only the cards are sent; the longer list in more is not part of this answer.
QJsonObject session(const Section& s, const Catalogue& cat, const Links& links)
{
    QJsonArray list;
    // Keeps the order of the cards and silently drops ids the catalogue does not know.
    for (qint64 vodId : s.cards)
        if (const Title* t = cat.title(vodId))
            list.append(categoryVideo(*t, links));
    // A choice list has no showId, and its show_pid is then empty too, while pid and parent_id are
    // still filled.
    const bool module = !s.showId.isEmpty();
    return {{"pid", id(s.pid)},
            {"tag", s.tag},
            {"type", s.title},
            {"type_pic", ""},
            {"parent_id", id(s.pid)},
            {"p_type", "1"},
            {"show_pid", module ? id(s.pid) : QString()},
            {"list", list},
            {"show_id", s.showId}};
}

// The title id goes out twice, as vod_id and as id. Here t_id is text and d_type a number, the
// reverse of searchItem(). update_time is a number of seconds since 1970.
QJsonObject categoryVideo(const Title& t, const Links& links)
{
    return {{"vod_id", id(t.id)},
            {"c_name", ""},
            {"cf_name", t.subName},
            {"c_pic", ""},
            {"parent_id", id(t.channelPid)},
            {"vod_pic", links.poster(t.id)},
            {"vod_name", t.name},
            {"vod_scroe", scoreText(t.score)},
            {"vod_year", id(t.year)},
            {"id", id(t.id)},
            {"vod_continu", t.progressText()},
            {"vod_douban_score", scoreText(t.doubanScore)},
            {"t_id", id(t.typeId)},
            {"vod_filmtime", t.releaseDate},
            {"vod_actor", t.actors.join(QLatin1Char(','))},
            {"vod_use_content", t.synopsis},
            {"d_class", t.genre},
            {"d_type", t.typeId},
            {"vod_area", t.area},
            {"is_end", t.isEnd},
            {"tags", textArray(t.tags)},
            {"update_time", t.updated.toSecsSinceEpoch()}};
}

// Close to categoryVideo() but not interchangeable with it: t_id is a number, d_type is text, and
// the progress text appears under both vod_continu and new_continue.
QJsonObject searchItem(const Title& t, const Links& links)
{
    return {{"vod_id", id(t.id)},
            {"vod_name", t.name},
            {"vod_year", id(t.year)},
            {"vod_continu", t.progressText()},
            {"vod_scroe", scoreText(t.score)},
            {"vod_area", t.area},
            {"d_total", id(t.episodeTotal)},
            {"vod_pic", links.poster(t.id)},
            {"d_type", id(t.typeId)},
            {"d_class", t.genre},
            {"vod_directed", t.director},
            {"vod_actor", t.actors.join(QLatin1Char(','))},
            {"vod_title", t.tagline},
            {"vod_filmtime", t.releaseDate},
            {"is_end", t.isEnd},
            {"t_id", t.typeId},
            {"new_continue", t.progressText()},
            {"tags", textArray(t.tags)},
            {"c_name", ""},
            {"cf_name", t.subName},
            {"c_pic", ""},
            {"parent_id", id(t.channelPid)},
            {"vod_douban_score", scoreText(t.doubanScore)}};
}

QJsonObject discoverItem(const RankCategory& r, const Catalogue& cat, const Links& links)
{
    QJsonArray top;
    // The cut to six comes before the lookup, so an unknown id leaves a shorter list and no later
    // entry moves up. Rankings with fewer than six entries are sent whole.
    for (qint64 vodId : r.entries.mid(0, 6))
        if (const Title* t = cat.title(vodId))
            top.append(QJsonObject{{"vod_id", t->id}, {"t_id", t->typeId}, {"name", t->name}, {"vod_pic", links.poster(t->id)}});
    // An empty pic makes the client show its built-in cover.
    return {{"cate_id", r.cateId}, {"name", r.name}, {"pic", r.cover ? links.rankCover(r.cateId) : QString()}, {"list_vod", top}};
}

// Ids and score are plain numbers here, unlike the text in categoryVideo(), and vod_year carries
// the full release date, such as 2023-05-14.
QJsonObject rankItem(const Title& t, const Links& links)
{
    QJsonObject o{{"vod_id", t.id},
                  {"t_id", t.typeId},
                  {"title", t.name},
                  {"sub_title", t.tagline},
                  {"vod_year", t.releaseDate},
                  {"vod_continue", t.progressText()},
                  {"vod_director", t.director},
                  {"vod_actor", t.actors.join(QLatin1Char(','))},
                  {"score", t.score},
                  {"pic", links.poster(t.id)}};
    // Without a preview both keys are missing, so their presence tells the client that there is
    // one.
    if (t.hasPreview) {
        o.insert("pre_video_pic", links.still(t.id));
        o.insert("pre_video", links.preview(t.id));
    }
    return o;
}

// Plays the preview and not the first episode. Generated short dramas all have a preview, so the
// address has a clip behind it.
QJsonObject microVideo(const Title& t, const Links& links)
{
    return {{"vod_id", id(t.id)},
            {"name", t.name},
            {"detail_info", t.synopsis},
            {"vod_continue", t.progressText()},
            {"vod_total", id(t.episodeTotal)},
            {"pic_url", links.poster(t.id)},
            {"default_play_url", links.preview(t.id)}};
}

// Also serves upcoming titles without episodes: their duration is 0 and default_play_name is null.
// A subtitle is appended to the name after a space, as in "名称 第二季".
QJsonObject vodInfo(const Title& t, const Catalogue& cat, const Links& links)
{
    // Points into the title's own episode list and is null for an upcoming title, so each use
    // below tests it.
    const Episode* first = t.episodes.isEmpty() ? nullptr : &t.episodes.first();
    // Upcoming titles fall back to the trailer, which generate() gives to each of them. The
    // address is later sent in one of two shapes: title 10003 is 7 times 1429 and gets the object,
    // 10004 gets the plain string.
    const QString defaultUrl = first ? links.master(first->vurlId) : links.preview(t.id);
    QJsonObject o{{"vod_title", t.tagline},
                  {"vod_id", id(t.id)},
                  {"vod_year", id(t.year)},
                  {"vod_name", t.name},
                  {"vod_scroe", scoreText(t.score)},
                  {"vod_addtime", dateText(t.added)},
                  {"vod_area", t.area},
                  {"vod_actor", t.actors.join(QLatin1Char(','))},
                  {"vod_director", t.director},
                  {"vod_duration", first ? first->seconds : 0},
                  {"vod_douban_name", t.subName.isEmpty() ? t.name : t.name + QLatin1Char(' ') + t.subName},
                  {"pic", links.poster(t.id)},
                  {"cid", id(t.channelPid)},
                  {"t_id", id(t.typeId)},
                  {"videoTag", textArray(t.tags)},
                  {"vod_continu", t.progressText()},
                  {"vod_total", id(t.episodeTotal)},
                  {"vod_use_content", t.synopsis},
                  {"default_play_name", first ? QJsonValue(first->name) : QJsonValue(QJsonValue::Null)}};
    // Some answers of the real service wrap the default address in an object; keep a share of those.
    if (t.id % 7 == 0)
        o.insert("default_play_url", QJsonObject{{"default_play_url", defaultUrl}});
    else
        o.insert("default_play_url", defaultUrl);
    if (t.hasPreview)
        o.insert("pre_video", links.preview(t.id));
    // value() returns an empty name for an index outside the list, where at() would stop the
    // program.
    const QString uploader = cat.commentUsers.value(t.uploaderIndex);
    // Avatar and vip level are derived from the index, so an uploader looks the same in each
    // answer. Avatars run from 1 to 12 and levels from 0 to 3: index 25 gives avatar 2 and level
    // 1.
    o.insert("uploader", QJsonObject{{"username", uploader}, {"pic", links.avatar(t.uploaderIndex % 12 + 1)},
                                     {"vip", t.uploaderIndex % 4}});
    return o;
}

// The only answer here that sends the type as a readable label; the number still goes along in
// t_id.
QJsonObject recommendVod(const Title& t, const Links& links)
{
    return {{"vod_type", typeLabel(t.typeId)},
            {"vod_id", id(t.id)},
            {"vod_name", t.name},
            {"vod_pic", links.poster(t.id)},
            {"vod_scroe", scoreText(t.score)},
            {"vod_continu", t.progressText()},
            {"d_total", id(t.episodeTotal)},
            {"is_end", t.isEnd},
            {"t_id", t.typeId}};
}

// Gives the master address for the episode, while resources() lists the separate renditions under
// the same vurlId. The number doubles as the sort key, so episodes sort in viewing order.
QJsonObject playUrls(const Episode& e, const Links& links)
{
    return {{"name", e.name},
            {"vurl_id", e.vurlId},
            {"sort", e.number},
            {"resolution", "720P"},
            {"isApp", false},
            {"url", links.master(e.vurlId)}};
}

// The link takes the lower-case rendition name, 720p, while the resolution field shows the
// upper-case 720P.
QJsonArray resources(const Episode& e, const Links& links)
{
    // Lowest first: the client falls back to the last entry.
    return {QJsonObject{{"id", 1}, {"resolution", "360P"}, {"url", links.rendition(e.vurlId, QStringLiteral("360p"))}, {"name", "标清"}},
            QJsonObject{{"id", 2}, {"resolution", "720P"}, {"url", links.rendition(e.vurlId, QStringLiteral("720p"))}, {"name", "高清"}}};
}

// Takes plain values instead of an account, so seeded commenters, who have only a name and an
// index, can be described too. vip is text here but a number in vodInfo() and user().
QJsonObject commentUser(const QString& userId, const QString& name, int avatar, const Links& links)
{
    return {{"id", userId}, {"username", name}, {"vip", "0"}, {"vip_time", ""}, {"pic", links.avatar(avatar)}};
}

// Works from separate values, not a SeedComment, so the id can be any text and the user object is
// built beforehand, for example by commentUser(). The time is sent in three forms taken from the
// same value, so they always agree.
QJsonObject comment(const QString& commentId, const Title& t, const QString& content, const QJsonObject& user,
                    int likes, int dislikes, const QDateTime& added)
{
    return {{"id", commentId},
            {"vod_id", id(t.id)},
            {"content", content},
            {"app_user", user},
            {"like", id(likes)},
            {"dislike", id(dislikes)},
            {"number", "0"},
            {"add_time", id(added.toSecsSinceEpoch())},
            {"add_date", dateText(added)},
            {"add_datetime", dateTimeText(added)}};
}

// The title may be null when the catalogue no longer has the entry's vodId. Name, score and
// progress are then empty and the type is 0, while the poster address is still built from the
// stored id.
QJsonObject history(const HistoryEntry& h, const Title* t, const Links& links)
{
    const QString name = t ? t->name : QString();
    // Percentage watched, multiplied before dividing: 45 of 75 seconds gives 4500 / 75 = 60. A
    // total of 0 gives 0 instead of a division by zero, and a position past the end, such as 90 of
    // 75, is held at 100.
    const int degree = h.totaltime > 0 ? int(std::clamp<qint64>(h.nowtime * 100 / h.totaltime, 0, 100)) : 0;
    // Here vod_continu is the number of episodes present, not the progress text it holds in other
    // answers; that text is in new_continue.
    QJsonObject vod{{"d_id", h.vodId},
                    {"d_name", name},
                    {"vod_pic", links.poster(h.vodId)},
                    {"vod_score", t ? scoreText(t->score) : QString()},
                    {"vod_continu", t ? int(t->episodes.size()) : 0},
                    {"new_continue", t ? t->progressText() : QString()}};
    return {{"id", id(h.id)},
            {"vod_id", id(h.vodId)},
            {"vod_name", name},
            {"vod_pic", links.poster(h.vodId)},
            {"vod_type", t ? t->typeId : 0},
            {"play_title", h.playTitle},
            {"play_url", h.playUrl},
            {"play_degree", id(degree)},
            {"nowtime", id(h.nowtime)},
            {"episode", h.episode},
            {"totaltime", id(h.totaltime)},
            {"t_id", t ? id(t->typeId) : QString()},
            {"vurl_id", h.vurlId},
            {"vod", vod}};
}

// Counters, vip fields and messages are fixed values. Only identity, contact, device and the two
// login times come from the account, and the mobile number is sent under two keys.
QJsonObject user(const Account& a, const Links& links)
{
    // Derived from the id, so an account keeps its code without storing it. The remainder is below
    // 1000000 and needs at most four base-36 digits, and V fills the left up to six: id 1 gives
    // 7919, which is 63Z, so VVV63Z.
    const QString code = QString::number(a.id * 7919 % 1000000, 36).toUpper().rightJustified(6, QLatin1Char('V'));
    return {{"id", id(a.id)},
            {"vip_time", "0"},
            {"vip_datetime", ""},
            {"username", a.username},
            {"pic", links.avatar(a.avatar)},
            {"country_code", a.countryCode},
            {"mobile", a.mobile},
            {"code_number", id(a.id)},
            {"share_num", "0"},
            {"share_total_num", "0"},
            {"follow_num", "0"},
            {"collect_num", "0"},
            {"up_num", "0"},
            {"add_datetime", dateTimeText(a.created)},
            {"login_datetime", dateTimeText(a.lastLogin)},
            {"vipType", 0},
            {"vip", 0},
            {"code", code},
            {"new_device_id", a.deviceUid},
            {"state", "1"},
            {"signature", ""},
            {"system_message", "0"},
            {"feedback_message", "0"},
            {"app_user_mobile", a.mobile}};
}

} // namespace vesnor::devserver::json
