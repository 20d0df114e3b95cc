#include "models/video_play_list.h"

#include "models/json_read.h"
#include "models/json_rules.h"

namespace vesnor {

using json::optInt;
using json::optString;
using rules::OrderedObject;

// ---- VideoPlayUrlResource ------------------------------------------------------------------------

VideoPlayUrlResource VideoPlayUrlResource::fromJson(const QJsonObject& o) {
    VideoPlayUrlResource r;
    r.id = optInt(o, QStringLiteral("id"));
    r.resolution = optString(o, QStringLiteral("resolution"));
    r.url = optString(o, QStringLiteral("url"));
    r.name = optString(o, QStringLiteral("name"));
    return r;
}

OrderedObject VideoPlayUrlResource::toOrdered() const {
    return OrderedObject().add("id", id).add("resolution", resolution).add("url", url).add("name", name);
}

QJsonObject VideoPlayUrlResource::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoPlayUrlResource::toJsonText() const {
    return toOrdered().toText();
}

QString VideoPlayUrlResource::toString() const {
    return rules::TextForm("VideoPlayUrlResource")
        .field("id", id)
        .field("resolution", resolution)
        .field("url", url)
        .field("name", name)
        .done();
}

size_t qHash(const VideoPlayUrlResource& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.id, r.resolution, r.url, r.name);
}

// ---- VideoPlayUrlDetail --------------------------------------------------------------------------

VideoPlayUrlDetail VideoPlayUrlDetail::fromJson(const QJsonObject& o) {
    VideoPlayUrlDetail r;
    r.id = optString(o, QStringLiteral("id"));
    r.vurlId = optString(o, QStringLiteral("vurl_id"));
    r.state = optString(o, QStringLiteral("state"));
    r.vip = optString(o, QStringLiteral("vip"));
    r.url = optString(o, QStringLiteral("url"));
    r.type = optString(o, QStringLiteral("type"));
    r.isNeedVip = optString(o, QStringLiteral("isNeedVip"));
    r.enableCustomOpeningEnding = rules::reqBool(o, QStringLiteral("show_start_end_button"));
    r.timeSource = optInt(o, QStringLiteral("time_source"));
    r.startAt = rules::seconds(o, QStringLiteral("start_at"));
    r.endAt = rules::seconds(o, QStringLiteral("end_at"));
    return r;
}

OrderedObject VideoPlayUrlDetail::toOrdered() const {
    return OrderedObject()
        .add("id", id)
        .add("vurlId", vurlId)
        .add("state", state)
        .add("vip", vip)
        .add("url", url)
        .add("type", type)
        .add("isNeedVip", isNeedVip)
        .add("enableCustomOpeningEnding", enableCustomOpeningEnding)
        .add("timeSource", timeSource)
        .add("startAt", startAt)
        .add("endAt", endAt);
}

QJsonObject VideoPlayUrlDetail::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoPlayUrlDetail::toJsonText() const {
    return toOrdered().toText();
}

QString VideoPlayUrlDetail::toString() const {
    return rules::TextForm("VideoPlayUrlDetail")
        .field("id", id)
        .field("vurlId", vurlId)
        .field("state", state)
        .field("vip", vip)
        .field("url", url)
        .field("type", type)
        .field("isNeedVip", isNeedVip)
        .field("enableCustomOpeningEnding", enableCustomOpeningEnding)
        .field("timeSource", timeSource)
        .field("startAt", startAt)
        .field("endAt", endAt)
        .done();
}

size_t qHash(const VideoPlayUrlDetail& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.id, r.vurlId, r.state, r.vip, r.url, r.type, r.isNeedVip,
                             r.enableCustomOpeningEnding, r.timeSource, r.startAt, r.endAt);
}

// ---- VideoPlayUrls -------------------------------------------------------------------------------

VideoPlayUrls VideoPlayUrls::fromJson(const QJsonObject& o) {
    VideoPlayUrls r;
    r.name = optString(o, QStringLiteral("name"));
    r.vurlId = optInt(o, QStringLiteral("vurl_id"));
    r.sort = optInt(o, QStringLiteral("sort"));
    r.resolution = optString(o, QStringLiteral("resolution"));
    r.isApp = rules::optBool(o, QStringLiteral("isApp"));
    r.url = optString(o, QStringLiteral("url"));
    r.resources = rules::list<VideoPlayUrlResource>(o, QStringLiteral("resources"));
    r.detail = rules::optRecord<VideoPlayUrlDetail>(o, QStringLiteral("detail"));
    return r;
}

VideoPlayUrls VideoPlayUrls::copyWith(const Changes& changes) const {
    VideoPlayUrls r = *this;
    if (changes.resources)
        r.resources = *changes.resources;
    if (changes.detail)
        r.detail = changes.detail;
    return r;
}

OrderedObject VideoPlayUrls::toOrdered() const {
    return OrderedObject()
        .add("name", name)
        .add("vurl_id", vurlId)
        .add("sort", sort)
        .add("resolution", resolution)
        .add("isApp", isApp)
        .add("url", url)
        .add("resources", rules::orderedList(resources))
        .add("detail", rules::orderedOpt(detail));
}

QJsonObject VideoPlayUrls::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoPlayUrls::toJsonText() const {
    return toOrdered().toText();
}

QString VideoPlayUrls::toString() const {
    return rules::TextForm("VideoPlayUrls")
        .field("name", name)
        .field("vurlId", vurlId)
        .field("sort", sort)
        .field("resolution", resolution)
        .field("isApp", isApp)
        .field("url", url)
        .field("resources", resources)
        .field("detail", detail)
        .done();
}

size_t qHash(const VideoPlayUrls& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.name, r.vurlId, r.sort, r.resolution, r.isApp, r.url, r.resources,
                             r.detail);
}

// ---- VideoPlayList -------------------------------------------------------------------------------

VideoPlayList VideoPlayList::fromJson(const QJsonObject& o) {
    VideoPlayList r;
    r.page = optString(o, QStringLiteral("page"));
    r.pageSize = optString(o, QStringLiteral("page_size"));
    if (auto total = optString(o, QStringLiteral("total_vod_vurl")))
        r.totalVodVurl = *total;
    r.urls = rules::list<VideoPlayUrls>(o, QStringLiteral("urls"));
    return r;
}

VideoPlayList VideoPlayList::copyWith(const Changes& changes) const {
    VideoPlayList r = *this;
    if (changes.urls)
        r.urls = *changes.urls;
    return r;
}

OrderedObject VideoPlayList::toOrdered() const {
    return OrderedObject()
        .add("page", page)
        .add("page_size", pageSize)
        .add("total_vod_vurl", totalVodVurl)
        .add("urls", rules::orderedList(urls));
}

QJsonObject VideoPlayList::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoPlayList::toJsonText() const {
    return toOrdered().toText();
}

QString VideoPlayList::toString() const {
    return rules::TextForm("VideoPlayList")
        .field("page", page)
        .field("pageSize", pageSize)
        .field("totalVodVurl", totalVodVurl)
        .field("urls", urls)
        .done();
}

size_t qHash(const VideoPlayList& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.page, r.pageSize, r.totalVodVurl, r.urls);
}

} // namespace vesnor
