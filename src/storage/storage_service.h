#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

namespace vesnor {

class Keychain;

// Every key the program keeps across restarts.
namespace StorageKeys {
inline const QString token = QStringLiteral("token");
inline const QString userInfo = QStringLiteral("user_info");
inline const QString userAvatar = QStringLiteral("user_avatar");
inline const QString expireTime = QStringLiteral("expire_time");
inline const QString downloadPath = QStringLiteral("download_path");
inline const QString appLastCloseTime = QStringLiteral("app_last_close_time");
inline const QString isFirstOpen = QStringLiteral("is_first_open");
inline const QString isFirstTimePushEvent = QStringLiteral("is_first_time_push_event");
inline const QString resourceLink = QStringLiteral("resource_link");
inline const QString pendingInviteCode = QStringLiteral("pending_invite_code");
inline const QString locale = QStringLiteral("locale");
inline const QString sensorEventQueue = QStringLiteral("sensor_event_queue");
inline const QString videoHistory = QStringLiteral("video_history");
inline const QString customVideoConfig = QStringLiteral("custom_video_config");
inline const QString userConfig = QStringLiteral("user_config");
inline const QString adShowCounts = QStringLiteral("ad_show_counts");
// The players' volume and whether it is silenced.
inline const QString playerVolume = QStringLiteral("player_volume");
// Set while the sign-in token lives in the system keychain: a keychain that does not answer at start
// then means "the token is there, wait for it", never "there is no token".
inline const QString tokenInKeychain = QStringLiteral("token_in_keychain");
} // namespace StorageKeys

// The key-value preference store. All values are read into memory by init(), so reads are
// synchronous; a write's task completes once the value is durable on disk. The token goes to the
// system keychain when one answers.
class StorageService : public QObject, public Lifecycle, public Registered<StorageService> {
    Q_OBJECT

public:
    struct Options {
        QString filePath;                   // the SQLite file; its folder is created when missing
        std::shared_ptr<Keychain> keychain; // null: no keychain service, the token stays in the store
        QString keychainKey; // the token's entry name, unique per profile; empty: derived from filePath
        // How long to wait before asking a keychain again that held the token and did not answer.
        std::chrono::milliseconds keychainRetry = std::chrono::seconds(3);
    };

    // A keychain entry name for the token that differs between store files, so that profiles side
    // by side never share a sign-in.
    [[nodiscard]] static QString defaultKeychainKey(const QString& filePath);

    explicit StorageService(Options options, QObject* parent = nullptr);
    ~StorageService() override;

    // Opens the store. A second call is a programming error.
    QCoro::Task<> init();

    [[nodiscard]] QString getString(const QString& key, const QString& defaultValue = {}) const;
    QCoro::Task<bool> setString(const QString& key, const QString& value);
    // setString of the text encode() makes, made on the writer thread: the caller only hands over
    // what encode holds (a copy of an implicitly shared list costs next to nothing). Writes still
    // land in the order they are asked for, and readers see the value at once: one that reads it
    // before the writer got to it makes the text then. encode runs once, on either thread, and must
    // only read what it holds itself; when it throws, nothing is stored (readers
    // then read an empty text) and the task gives false.
    QCoro::Task<bool> setEncodedText(const QString& key, std::function<QString()> encode);
    [[nodiscard]] bool getBool(const QString& key) const; // an absent key reads as true
    QCoro::Task<bool> setBool(const QString& key, bool value);
    QCoro::Task<bool> remove(const QString& key);
    [[nodiscard]] bool contains(const QString& key) const;

    [[nodiscard]] QString filePath() const;

    // True while the token is in a keychain that has not answered yet: the token reads as empty but
    // is not absent. The store keeps asking; tokenSettled() follows once it knows (tokenChanged first
    // when the keychain gave it), or when a new token was written meanwhile.
    [[nodiscard]] bool isTokenPending() const;
    // After close: writes are refused; a token still pending then settles without one.
    [[nodiscard]] bool isClosed() const;

    // Waits until every write handed over so far is on disk.
    QCoro::Task<> flush();
    void onClose() override; // finishes pending writes before the process goes on

Q_SIGNALS:
    // The sign-in token changed (written or removed); readers see the new value already.
    void tokenChanged(const QString& token);
    // The token is no longer pending (see isTokenPending()).
    void tokenSettled();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Static accessors for the sign-in values and the download folder.
class StorageStone {
public:
    [[nodiscard]] static QString token();
    static QCoro::Task<bool> setToken(const QString& value);
    [[nodiscard]] static QString userInfo();
    static QCoro::Task<bool> setUserInfo(const QString& value);
    [[nodiscard]] static QString userAvatar();
    static QCoro::Task<bool> setUserAvatar(const QString& value);
    [[nodiscard]] static QString downloadPath();
    static QCoro::Task<bool> setDownloadPath(const QString& value);
    static QCoro::Task<bool> setExpireTime();
    static QCoro::Task<> logout();
};

} // namespace vesnor
