/*
 * Keeps accounts, token digests and comments in memory and turns them into one JSON file and back.
 * setFile() comes first, then load(); later changes reach the disk only when save() is called.
 * Lookups by token or invite code end in account(), which hands out pointers into the account map,
 * so callers edit the stored account directly. Each kind of record takes its ids from a counter
 * that is saved with the data, except uploads, which live in memory only.
 */
#include "devserver/state.h"

#include "devserver/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

namespace vesnor::devserver {

namespace {

// Both issuing and looking up a token go through here, and the hex text is the key in the map and
// in the file. Another hash or encoding would make the stored tokens unknown.
QByteArray digest(const QByteArray& token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

// An unset time becomes "" and reads back as unset. Both directions must use the same format.
QString iso(const QDateTime& t) { return t.toString(Qt::ISODateWithMs); }
QDateTime fromIso(const QJsonValue& v) { return QDateTime::fromString(v.toString(), Qt::ISODateWithMs); }

} // namespace

void State::setFile(const QString& path) { m_file = path; }

// Returns false only when the file exists but cannot be opened. With no path, no file or a damaged
// one it returns true and leaves the memory as it was.
bool State::load(QString* error)
{
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return true;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with another top level, such as a list, lands here too, and the parse error
    // logged below then reports no error.
    if (!doc.isObject()) {
        // Keep the unreadable file for a person to look at and start clean rather than refuse to run.
        const QString aside = m_file + QStringLiteral(".damaged-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        file.close();
        QFile::rename(m_file, aside);
        qCWarning(lcDevServer) << "state file unreadable, moved aside to" << aside << parseError.errorString();
        return true;
    }
    fromJson(doc.object());
    return true;
}

// QSaveFile writes to a temporary file and replaces the real one on commit, so a failed write
// leaves the previous state in place. Failures are only logged; the caller is not told.
void State::save() const
{
    if (m_file.isEmpty())
        return;
    // QSaveFile does not create missing directories itself.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDevServer) << "cannot write state" << m_file << file.errorString();
        return;
    }
    // A write error here makes commit() fail, so checking that one result is enough.
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qCWarning(lcDevServer) << "cannot write state" << m_file << file.errorString();
}

// The counters return to the same starting values as the member initialisers in the header, so the
// two must be changed together. The file path is kept, so a later save() writes the emptied state
// over the old one. Pointers handed out earlier dangle after this.
void State::clear()
{
    m_accounts.clear();
    m_tokenDigests.clear();
    m_comments.clear();
    m_lastAccountId = 100000;
    m_lastHistoryId = 0;
    m_lastCommentId = 1000000;
    m_lastFavouriteId = 0;
    m_lastInviteId = 0;
    m_lastFeedbackId = 0;
    m_lastMovieRequestId = 0;
    m_lastUploadId = 0;
    m_uploads.clear();
    inviteForceBindPhone = false;
}

qint64 State::addUpload(UploadedPicture picture)
{
    const qint64 id = ++m_lastUploadId;
    m_uploads.insert(id, std::move(picture));
    // The map is ordered by id and ids only grow, so the first entry is the oldest: adding picture
    // 33 drops picture 1.
    while (m_uploads.size() > kMaxUploads)
        m_uploads.erase(m_uploads.begin());
    return id;
}

// Null for a number never given out or already dropped. The pointer may dangle once a later
// addUpload() pushes that picture out, so use it at once.
const UploadedPicture* State::upload(qint64 id) const
{
    const auto it = m_uploads.constFind(id);
    return it == m_uploads.constEnd() ? nullptr : &*it;
}

Account* State::accountForToken(const QByteArray& token)
{
    if (token.isEmpty())
        return nullptr;
    // A digest whose account does not exist also gives null, through account().
    const auto it = m_tokenDigests.constFind(digest(token));
    return it == m_tokenDigests.constEnd() ? nullptr : account(*it);
}

Account* State::accountForDevice(const QString& uid)
{
    // Once a phone is bound the account is the phone's; the device signs up a new guest.
    for (Account& a : m_accounts)
        if (a.deviceUid == uid && a.mobile.isEmpty())
            return &a;
    return nullptr;
}

Account* State::accountForMobile(const QString& countryCode, const QString& mobile)
{
    // Guests have an empty number, so without the first test a lookup with empty texts would
    // return some guest.
    for (Account& a : m_accounts)
        if (!a.mobile.isEmpty() && a.mobile == mobile && a.countryCode == countryCode)
            return &a;
    return nullptr;
}

// The pointer leads into m_accounts: edits through it change the stored account, and it must not
// be kept across clear() or a load().
Account* State::account(qint64 id)
{
    const auto it = m_accounts.find(id);
    return it == m_accounts.end() ? nullptr : &*it;
}

// The id in base 36 behind a fixed prefix: account 100001 gives "VN255T". accountForInviteCode()
// reverses it, so the prefix and the base must match there.
QString State::inviteCodeOf(const Account& account)
{
    return QStringLiteral("VN") + QString::number(account.id, 36).toUpper();
}

Account* State::accountForInviteCode(const QString& code)
{
    // Typed codes may have spaces around them or small letters: " vn255t " still finds account
    // 100001.
    const QString wanted = code.trimmed().toUpper();
    if (!wanted.startsWith(QLatin1String("VN")))
        return nullptr;
    bool ok = false;
    // "VN" alone, or a character outside base 36, clears ok, and the code is then treated as
    // unknown.
    const qint64 id = wanted.mid(2).toLongLong(&ok, 36);
    return ok ? account(id) : nullptr;
}

Account& State::createGuest(const QString& uid, const QDateTime& now)
{
    Account a;
    a.id = ++m_lastAccountId;
    a.deviceUid = uid;
    a.created = now;
    a.lastLogin = now;
    // Spreads guests over avatars 1 to 4: id 100001 leaves remainder 1 and gets avatar 2.
    a.avatar = int(a.id % 4) + 1;
    // The reference is to the copy in the map, not to the local one, so the caller can go on
    // filling in the account.
    return *m_accounts.insert(a.id, a);
}

// The plain token exists only in the return value; it cannot be recovered from the stored digest
// later. It survives a restart only if save() follows.
QString State::issueToken(Account& account, const QDateTime& now)
{
    QByteArray raw(24, Qt::Uninitialized);
    // fillRange() counts 32-bit words, so the byte length must stay a multiple of 4: 24 bytes are
    // 6 words. They become 32 base64 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    const QByteArray token = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_tokenDigests.insert(digest(token), account.id);
    account.lastLogin = now;
    return QString::fromLatin1(token);
}

// Each key here is read by the same name in fromJson(); a field added to one must be added to the
// other or it is lost on restart.
QJsonObject State::toJson() const
{
    QJsonArray accounts;
    for (const Account& a : m_accounts) {
        QJsonArray history;
        for (const HistoryEntry& h : a.history)
            history.append(QJsonObject{{"id", h.id}, {"vod_id", h.vodId}, {"play_title", h.playTitle},
                                       {"totaltime", h.totaltime}, {"nowtime", h.nowtime}, {"episode", h.episode},
                                       {"vurl_id", h.vurlId}, {"play_url", h.playUrl}, {"updated", iso(h.updated)}});
        QJsonArray skips;
        for (auto it = a.skips.constBegin(); it != a.skips.constEnd(); ++it)
            skips.append(QJsonObject{{"vod_id", it.key()}, {"start_at", it->startAt}, {"end_at", it->endAt}});
        QJsonArray favourites;
        for (const Favourite& f : a.favourites)
            favourites.append(QJsonObject{{"id", f.id}, {"vod_id", f.vodId}, {"added", iso(f.added)}});
        QJsonArray invites;
        for (const InviteEntry& e : a.invites)
            invites.append(QJsonObject{{"id", e.id}, {"invitee", e.inviteeId}, {"installed", iso(e.installed)},
                                       {"cumulative", e.cumulative}, {"reward_days", e.rewardDays}});
        QJsonArray feedbacks;
        for (const FeedbackEntry& f : a.feedbacks)
            feedbacks.append(QJsonObject{{"id", f.id}, {"tag_id", f.tagId}, {"tag_name", f.tagName},
                                         {"content", f.content}, {"contact", f.contact}, {"picture", f.picture},
                                         {"added", iso(f.added)}, {"reply", f.reply}});
        QJsonArray requests;
        for (const MovieRequest& r : a.movieRequests)
            requests.append(QJsonObject{{"id", r.id}, {"title", r.title}, {"type_id", r.typeId}, {"added", iso(r.added)}});
        accounts.append(QJsonObject{{"id", a.id}, {"device_uid", a.deviceUid}, {"username", a.username},
                                    {"mobile", a.mobile}, {"country_code", a.countryCode}, {"avatar", a.avatar},
                                    {"created", iso(a.created)}, {"last_login", iso(a.lastLogin)},
                                    {"auto_skip", a.autoSkip}, {"auto_play_next", a.autoPlayNext},
                                    {"history", history}, {"skips", skips}, {"favourites", favourites},
                                    {"parent", a.parentId}, {"invites", invites}, {"feedbacks", feedbacks},
                                    {"movie_requests", requests}});
    }
    QJsonArray tokens;
    for (auto it = m_tokenDigests.constBegin(); it != m_tokenDigests.constEnd(); ++it)
        tokens.append(QJsonObject{{"sha256", QString::fromLatin1(it.key())}, {"account", it.value()}});
    QJsonArray comments;
    for (const UserComment& c : m_comments)
        comments.append(QJsonObject{{"id", c.id}, {"vod_id", c.vodId}, {"account", c.accountId},
                                    {"content", c.content}, {"added", iso(c.added)}});
    return {{"version", 1},
            {"last_account_id", m_lastAccountId},
            {"last_history_id", m_lastHistoryId},
            {"last_comment_id", m_lastCommentId},
            {"accounts", accounts},
            {"tokens", tokens},
            {"comments", comments},
            {"last_favourite_id", m_lastFavouriteId},
            {"last_invite_id", m_lastInviteId},
            {"last_feedback_id", m_lastFeedbackId},
            {"last_movie_request_id", m_lastMovieRequestId},
            {"invite_force_bind_phone", inviteForceBindPhone}};
}

// Replaces the whole state. A missing key takes a default, so a file written before a field
// existed still loads.
void State::fromJson(const QJsonObject& o)
{
    clear();
    // clear() has just reset this counter, so the fallback is its starting value, not 0. The
    // comment counter works the same way.
    m_lastAccountId = o.value("last_account_id").toInteger(m_lastAccountId);
    m_lastHistoryId = o.value("last_history_id").toInteger(0);
    m_lastCommentId = o.value("last_comment_id").toInteger(m_lastCommentId);
    m_lastFavouriteId = o.value("last_favourite_id").toInteger(0);
    m_lastInviteId = o.value("last_invite_id").toInteger(0);
    m_lastFeedbackId = o.value("last_feedback_id").toInteger(0);
    m_lastMovieRequestId = o.value("last_movie_request_id").toInteger(0);
    inviteForceBindPhone = o.value("invite_force_bind_phone").toBool(false);
    for (const QJsonValue& v : o.value("accounts").toArray()) {
        const QJsonObject j = v.toObject();
        Account a;
        a.id = j.value("id").toInteger();
        a.deviceUid = j.value("device_uid").toString();
        a.username = j.value("username").toString();
        a.mobile = j.value("mobile").toString();
        a.countryCode = j.value("country_code").toString();
        a.avatar = j.value("avatar").toInt(1);
        a.created = fromIso(j.value("created"));
        a.lastLogin = fromIso(j.value("last_login"));
        // These fallbacks repeat the defaults in Account, so a file without the keys leaves both
        // switches on.
        a.autoSkip = j.value("auto_skip").toBool(true);
        a.autoPlayNext = j.value("auto_play_next").toBool(true);
        for (const QJsonValue& hv : j.value("history").toArray()) {
            const QJsonObject h = hv.toObject();
            // The values fill HistoryEntry by position, as in the other lists below. Swapping two
            // of the same type would still compile, so follow the order of the struct's fields.
            // Appending in file order keeps the newest first.
            a.history.append({h.value("id").toInteger(), h.value("vod_id").toInteger(), h.value("play_title").toString(),
                              h.value("totaltime").toInteger(), h.value("nowtime").toInteger(),
                              h.value("episode").toString(), h.value("vurl_id").toInteger(),
                              h.value("play_url").toString(), fromIso(h.value("updated"))});
        }
        for (const QJsonValue& sv : j.value("skips").toArray()) {
            const QJsonObject s = sv.toObject();
            // If a title appears twice, the later entry wins.
            a.skips.insert(s.value("vod_id").toInteger(), {s.value("start_at").toInteger(), s.value("end_at").toInteger()});
        }
        for (const QJsonValue& fv : j.value("favourites").toArray()) {
            const QJsonObject f = fv.toObject();
            a.favourites.append({f.value("id").toInteger(), f.value("vod_id").toInteger(), fromIso(f.value("added"))});
        }
        a.parentId = j.value("parent").toInteger();
        for (const QJsonValue& iv : j.value("invites").toArray()) {
            const QJsonObject e = iv.toObject();
            a.invites.append({e.value("id").toInteger(), e.value("invitee").toInteger(), fromIso(e.value("installed")),
                              e.value("cumulative").toInteger(), e.value("reward_days").toInteger()});
        }
        for (const QJsonValue& fv : j.value("feedbacks").toArray()) {
            const QJsonObject f = fv.toObject();
            a.feedbacks.append({f.value("id").toInteger(), f.value("tag_id").toString(), f.value("tag_name").toString(),
                                f.value("content").toString(), f.value("contact").toString(),
                                f.value("picture").toString(), fromIso(f.value("added")), f.value("reply").toString()});
        }
        for (const QJsonValue& rv : j.value("movie_requests").toArray()) {
            const QJsonObject r = rv.toObject();
            a.movieRequests.append({r.value("id").toInteger(), r.value("title").toString(),
                                    r.value("type_id").toInteger(), fromIso(r.value("added"))});
        }
        // A missing or non-numeric id reads as 0, and such an account is dropped. A repeated id
        // replaces the earlier account.
        if (a.id > 0)
            m_accounts.insert(a.id, a);
    }
    for (const QJsonValue& v : o.value("tokens").toArray()) {
        const QJsonObject t = v.toObject();
        // Digests are taken as stored, since hashing them again would match no token.
        m_tokenDigests.insert(t.value("sha256").toString().toLatin1(), t.value("account").toInteger());
    }
    for (const QJsonValue& v : o.value("comments").toArray()) {
        const QJsonObject c = v.toObject();
        m_comments.append({c.value("id").toInteger(), c.value("vod_id").toInteger(), c.value("account").toInteger(),
                           c.value("content").toString(), fromIso(c.value("added"))});
    }
}

} // namespace vesnor::devserver
