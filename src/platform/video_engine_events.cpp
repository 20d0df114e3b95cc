/*
 * Turns each mpv event into changes of the shared observed state and of the open or stop in
 * progress. A load goes from loading to loaded, and then the reply to finishLoad's duration
 * request applies any held start position or seek and settles the waiting opens. Replies carry a
 * serial, so those of a replaced load, or of a seek made for it, are ignored, while playlist entry
 * ids tie start, loaded and end events to the load they belong to. Errors and a finished load are
 * handed back through errors and loadedNow.
 */
#include "video_engine.h"

#include "video_engine_private.h"

// mpv's events turned into the engine's state, on the UI thread.

#include <utility>

namespace vesnor {
namespace {

// mpv sends no data when a property is unavailable. Callers then pass 0 to reset the value, or the
// old value to keep it.
double doubleOf(const mpv_event_property& p, double fallback) {
    return p.format == MPV_FORMAT_DOUBLE && p.data ? *static_cast<double*>(p.data) : fallback;
}

// mpv delivers flags as int, hence the cast to int rather than bool.
bool flagOf(const mpv_event_property& p, bool fallback) {
    return p.format == MPV_FORMAT_FLAG && p.data ? *static_cast<int*>(p.data) != 0 : fallback;
}

// Gives -1 when the command result names no entry; the load then adopts the next file that starts.
qint64 entryIdOf(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return -1;
    for (int i = 0; i < result.u.list->num; ++i) {
        const mpv_node& value = result.u.list->values[i];
        if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
            return value.u.int64;
    }
    return -1;
}

} // namespace

void VideoEngine::handleEvent(const mpv_event& event, QStringList& errors, bool& loadedNow) {
    Private& p = *d;
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto& prop = *static_cast<const mpv_event_property*>(event.data);
        auto& o = p.observed;
        switch (event.reply_userdata) {
        case kPause: o.pause = flagOf(prop, o.pause); break;
        case kTimePos:
            // While a seek is under way, reported positions are ignored so that they cannot
            // replace its target. The seekedPosition reply ends this.
            if (!p.seekingTo)
                o.timePos = doubleOf(prop, 0);
            break;
        case kDuration: o.duration = doubleOf(prop, 0); break;
        case kEof: o.eof = flagOf(prop, false); break;
        case kSpeed: o.speed = doubleOf(prop, o.speed); break;
        case kPausedForCache: o.pausedForCache = flagOf(prop, false); break;
        case kVolume: o.volume = doubleOf(prop, o.volume); break;
        case kCacheTime: o.cacheTime = doubleOf(prop, 0); break;
        case kIdle: o.idle = flagOf(prop, o.idle); break;
        default: break;
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // The seek has landed: read where, since a paused player reports no further change.
        if (p.seekingTo)
            mpv_get_property_async(p.mpv, tagged(Tag::seekedPosition, p.serial), "time-pos", MPV_FORMAT_DOUBLE);
        break;
    case MPV_EVENT_COMMAND_REPLY: {
        const quint64 serial = serialOf(event.reply_userdata);
        if (tagOf(event.reply_userdata) == Tag::seek) {
            if (event.error < 0 && serial == p.serial)
                p.seekingTo.reset(); // refused: the old position stands
            break;
        }
        if (tagOf(event.reply_userdata) == Tag::stop) {
            // A stop is done once mpv has taken it; an open issued meanwhile does not hold it up.
            std::vector<std::shared_ptr<EngineWait>> done;
            // One reply settles every stop up to its serial: with waits 3 and 5, a reply for 4
            // completes 3 and leaves 5.
            std::erase_if(p.stopWaits, [&](const auto& wait) {
                return wait->serial <= serial ? (done.push_back(wait), true) : false;
            });
            settleWaits(done);
            break;
        }
        if (tagOf(event.reply_userdata) != Tag::load || serial != p.serial || !p.loading)
            break;
        // A refused load settles its waiting opens here, with mpv's reason added to errors.
        if (event.error < 0) {
            p.loading = false;
            p.reloading = false;
            errors << QString::fromUtf8(mpv_error_string(event.error));
            settleWaits(p.openWaits);
            break;
        }
        const qint64 entry = entryIdOf(static_cast<const mpv_event_command*>(event.data)->result);
        p.expectedEntry = entry >= 0 ? entry : Private::kFollowNextStart;
        // The file may have loaded before this reply named its entry. If entry 7 is already in
        // lastLoadedEntry, the load finishes here instead of in the FILE_LOADED case.
        if (entry >= 0 && p.lastLoadedEntry == entry)
            finishLoad();
        break;
    }
    case MPV_EVENT_START_FILE: {
        p.startedEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        if (p.loading && p.expectedEntry == Private::kFollowNextStart)
            p.expectedEntry = p.startedEntry;
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        // Recorded even when the entry is not the expected one, because the load's reply may still
        // be on its way.
        p.lastLoadedEntry = p.startedEntry;
        if (p.loading && p.expectedEntry >= 0 && p.startedEntry == p.expectedEntry)
            finishLoad();
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        if (tagOf(event.reply_userdata) == Tag::seekedPosition) {
            if (serialOf(event.reply_userdata) == p.serial && p.seekingTo) {
                // Cleared on failure too, otherwise later position reports would stay ignored.
                p.seekingTo.reset();
                if (event.error >= 0)
                    p.observed.timePos = doubleOf(*static_cast<const mpv_event_property*>(event.data), p.observed.timePos);
            }
            break;
        }
        if (tagOf(event.reply_userdata) != Tag::loadedDuration || serialOf(event.reply_userdata) != p.serial || !p.loaded)
            break;
        const auto& prop = *static_cast<const mpv_event_property*>(event.data);
        if (event.error >= 0)
            p.observed.duration = doubleOf(prop, p.observed.duration);
        p.confirmingStart = false;
        // With a start of 130 and a duration of 120, playback goes back to 0. A seek already
        // pending wins over this, and an unknown duration (0) leaves the start alone.
        if (const auto start = std::exchange(p.startAt, std::nullopt)) {
            // Opened inside the file: from the beginning when that was at or past the end.
            if (!p.pendingSeek && p.observed.duration > 0 && *start >= p.observed.duration)
                p.pendingSeek = 0.0;
            setFlag("pause", !p.playAfterStart);
            p.observed.pause = !p.playAfterStart;
            p.observed.eof = p.observed.eof && !p.pendingSeek;
        }
        if (p.pendingSeek) {
            const double seconds = *std::exchange(p.pendingSeek, std::nullopt);
            seek(seconds);
        }
        // A reload finishes without being announced as a newly loaded file.
        loadedNow = !std::exchange(p.reloading, false);
        settleWaits(p.openWaits);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        // The end of a replaced file carries another entry id, so it cannot end the current load.
        if (end.playlist_entry_id != p.expectedEntry || !(p.loading || p.loaded))
            break;
        if (end.reason == MPV_END_FILE_REASON_REDIRECT) {
            // A playlist was opened: its first playable entry is what this open plays.
            p.expectedEntry = Private::kFollowNextStart;
            // Back to loading, with the open's waits left unsettled until an entry loads or fails.
            p.loading = true;
            p.loaded = false;
            break;
        }
        p.loaded = false;
        p.loading = false;
        p.reloading = false;
        if (end.reason == MPV_END_FILE_REASON_ERROR)
            errors << QString::fromUtf8(mpv_error_string(end.error));
        settleWaits(p.openWaits);
        break;
    }
    case MPV_EVENT_IDLE:
        // A playlist that offered nothing playable leaves the core idle without an error of its own.
        if (p.loading && p.expectedEntry == Private::kFollowNextStart) {
            p.loading = false;
            errors << QString::fromUtf8(mpv_error_string(MPV_ERROR_LOADING_FAILED));
            settleWaits(p.openWaits);
        }
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto& log = *static_cast<const mpv_event_log_message*>(event.data);
        const QString text = QStringLiteral("[%1] %2").arg(QString::fromUtf8(log.prefix),
                                                          QString::fromUtf8(log.text).trimmed());
        // Lower mpv levels are more severe, so this covers fatal and error; warnings go to the
        // debug log.
        if (log.log_level <= MPV_LOG_LEVEL_ERROR)
            qCWarning(lcEngine).noquote() << text;
        else
            qCDebug(lcEngine).noquote() << text;
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        p.loaded = p.loading = false;
        settleWaits(p.openWaits);
        break;
    default:
        break;
    }
}

// Reached from the load reply or from FILE_LOADED, whichever comes second. Clearing loading keeps
// the other path from running it again for the same load.
void VideoEngine::finishLoad() {
    Private& p = *d;
    p.loading = false;
    p.loaded = true;
    p.confirmingStart = p.startAt.has_value();
    // Settled when the duration is in hand: the reply follows every change mpv made before it.
    mpv_get_property_async(p.mpv, tagged(Tag::loadedDuration, p.serial), "duration", MPV_FORMAT_DOUBLE);
}

} // namespace vesnor
