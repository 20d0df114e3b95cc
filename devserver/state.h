#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vesnor::devserver {

struct HistoryEntry {
    qint64 id = 0;
    qint64 vodId = 0;
    QString playTitle;
    qint64 totaltime = 0;
    qint64 nowtime = 0;
    QString episode;
    qint64 vurlId = 0;
    QString playUrl;
    QDateTime updated;
};

struct SkipPoints {
    qint64 startAt = 0;
    qint64 endAt = 0;
};

struct Favourite {
    qint64 id = 0;
    qint64 vodId = 0;
    QDateTime added;
};

// One viewer who bound an account's invite code.
struct InviteEntry {
    qint64 id = 0;
    qint64 inviteeId = 0;
    QDateTime installed;
    qint64 cumulative = 0; // invitations of the parent up to and including this one
    qint64 rewardDays = 0; // ad-free days this invitation completed, 0 when none
};

// One feedback an account sent, and the staff's reply to it ("" until there is one).
struct FeedbackEntry {
    qint64 id = 0;
    QString tagId;
    QString tagName;
    QString content;
    QString contact;
    QString picture;
    QDateTime added;
    QString reply;
};

// A title an account asked the catalogue to add.
struct MovieRequest {
    qint64 id = 0;
    QString title;
    qint64 typeId = 0;
    QDateTime added;
};

// A picture uploaded with a feedback, kept in memory and served back on the plain HTTP side.
struct UploadedPicture {
    QByteArray bytes;
    QByteArray contentType;
};

struct Account {
    qint64 id = 0;
    QString deviceUid;
    QString username;
    QString mobile;
    QString countryCode;
    int avatar = 1;
    QDateTime created;
    QDateTime lastLogin;
    bool autoSkip = true;
    bool autoPlayNext = true;
    QList<HistoryEntry> history;     // newest first, one per title
    QMap<qint64, SkipPoints> skips;  // the viewer's own points per title
    QList<Favourite> favourites;     // newest first, one per title
    qint64 parentId = 0;             // the account whose invite code this one bound; 0 when none
    QList<InviteEntry> invites;      // those who bound this account's code, newest first
    QList<FeedbackEntry> feedbacks;  // newest first
    QList<MovieRequest> movieRequests;
};

struct UserComment {
    qint64 id = 0;
    qint64 vodId = 0;
    qint64 accountId = 0;
    QString content;
    QDateTime added;
};

// Everything the backend remembers per account. Tokens are kept only as SHA-256 digests, so the state
// file never holds a usable sign-in.
class State {
public:
    // Empty path: memory only. Otherwise the state is read from and written back to that file.
    void setFile(const QString& path);
    bool load(QString* error = nullptr);
    void save() const;
    void clear();

    [[nodiscard]] Account* accountForToken(const QByteArray& token);
    // The device's guest: the account made for that device, as long as no phone is bound to it.
    [[nodiscard]] Account* accountForDevice(const QString& uid);
    [[nodiscard]] Account* account(qint64 id);
    Account& createGuest(const QString& uid, const QDateTime& now);
    // A new token for the account; older ones stay valid (several devices or restarts).
    QString issueToken(Account& account, const QDateTime& now);
    // The account bound to this phone ("+852", "51234567"), if any.
    [[nodiscard]] Account* accountForMobile(const QString& countryCode, const QString& mobile);

    qint64 nextHistoryId() { return ++m_lastHistoryId; }
    qint64 nextCommentId() { return ++m_lastCommentId; }
    qint64 nextFavouriteId() { return ++m_lastFavouriteId; }
    QList<UserComment>& comments() { return m_comments; }
    [[nodiscard]] int accountCount() const { return int(m_accounts.size()); }
    // Invite codes are derived from the account id, so they need no storage of their own.
    [[nodiscard]] static QString inviteCodeOf(const Account& account);
    [[nodiscard]] Account* accountForInviteCode(const QString& code);
    qint64 nextInviteId() { return ++m_lastInviteId; }
    qint64 nextFeedbackId() { return ++m_lastFeedbackId; }
    qint64 nextMovieRequestId() { return ++m_lastMovieRequestId; }
    // Uploaded pictures by number; only the newest kMaxUploads are kept (memory only).
    static constexpr int kMaxUploads = 32;
    qint64 addUpload(UploadedPicture picture);
    [[nodiscard]] const UploadedPicture* upload(qint64 id) const;
    // Whether binding a code asks for a bound phone first (the invite info's "force_bind_phone").
    bool inviteForceBindPhone = false;

private:
    [[nodiscard]] QJsonObject toJson() const;
    void fromJson(const QJsonObject& object);

    QString m_file;
    QMap<qint64, Account> m_accounts;
    QHash<QByteArray, qint64> m_tokenDigests;
    QList<UserComment> m_comments;
    qint64 m_lastAccountId = 100000;
    qint64 m_lastHistoryId = 0;
    qint64 m_lastCommentId = 1000000;
    qint64 m_lastFavouriteId = 0;
    qint64 m_lastInviteId = 0;
    qint64 m_lastFeedbackId = 0;
    qint64 m_lastMovieRequestId = 0;
    qint64 m_lastUploadId = 0;
    QMap<qint64, UploadedPicture> m_uploads;
};

} // namespace vesnor::devserver
