#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vesnor::devserver {

struct DevServerOptions {
    quint16 apiPort = 0;  // HTTPS API; 0 picks a free port
    quint16 httpPort = 0; // plain HTTP: status, geolocation, pictures, media, pages; 0 picks a free port
    // Keeps accounts, the certificate and the media here across restarts. Empty: accounts live in memory
    // and the certificate and media go to the shared cache folder (cacheDir). With both given, the
    // media still go to cacheDir so that several data folders share one set of clips.
    QString dataDir;
    QString cacheDir; // empty: <user cache>/vesnor-devserver
    quint32 seed = 20250101;
    bool media = true;   // make the HLS clips (ffmpeg) in the background
    int clipCount = 0;   // 0: the default set of ten
    int clipSeconds = 0; // 0: each clip's own length (60-90 s)
    int appStatus = 1;   // what the status endpoint answers
    // What an HTTP request to "/__admin/" must carry in its "X-Admin-Key" header. Empty: a random
    // key made at start (adminKey() tells it; the command-line server prints it).
    QString adminKey;
    // The code "/Mobile/generate" pretends to send by SMS (it prints it to the log), and the only one
    // "/Mobile/signIn" accepts.
    QString smsCode = QStringLiteral("123456");
    QString copyright = QStringLiteral("© 2025 Vesnor 本地测试后台 · 仅供开发与演示使用");
    // The desktop release the version answer offers: by default the client's own version, so that
    // nothing is offered until a test or a person asks for a newer one (setRelease).
    QString releaseVersion = QStringLiteral(VESNOR_DEVSERVER_RELEASE);
};

// One request as received, for assertions in tests.
struct RecordedRequest {
    qint64 sequence = 0;
    QDateTime time;
    QString method;
    QString path;
    QString host;
    bool secure = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] QJsonObject jsonBody() const; // empty when the body is not a JSON object
    [[nodiscard]] QJsonObject toJson() const;
};

// A fault injected for one path (and optionally one Host header). Several faults can wait for the
// same path; the oldest one with uses left applies.
struct Fault {
    QString path;          // exact request path, e.g. "/Pc/Index/CategoryList"
    QString host;          // only requests with this Host header ("127.0.0.1:1234"); empty: any
    QJsonObject bodyHas;   // only requests whose JSON body has each of these members; empty: any
    int status = 0;        // answer this HTTP status with a JSON error body
    int delayMs = 0;       // wait before answering (alone, or before the other fault)
    bool drop = false;     // close the connection without an answer
    bool malformed = false; // HTTP 200 with a body that is not JSON
    bool code401 = false;  // HTTP 200 with the envelope {"code":401,...}
    std::optional<QJsonValue> data; // HTTP 200 with the envelope {"code":200,...} around this data
    int times = -1;        // how many requests it hits; -1 for all

    static std::optional<Fault> fromJson(const QJsonObject& object, QString* error);
    [[nodiscard]] QJsonObject toJson() const;
};

class ServerCore;
struct Catalogue;

// The local development backend: the "/Pc" API over HTTPS, and over plain HTTP the status and
// geolocation endpoints, pictures, HLS media, small web pages and the "/__admin/" test hooks.
// Usable in-process (tests, the client's demo mode) and by the vesnor-devserver program.
class DevServer : public QObject {
    Q_OBJECT
public:
    explicit DevServer(DevServerOptions options = {}, QObject* parent = nullptr);
    ~DevServer() override;

    // Makes or reuses the certificate, generates the catalogue, listens on loopback and starts making
    // missing media in the background. False with a reason on failure.
    bool start(QString* error = nullptr);

    [[nodiscard]] QUrl apiBaseUrl() const;  // https://127.0.0.1:PORT
    [[nodiscard]] QUrl httpBaseUrl() const; // http://127.0.0.1:PORT
    [[nodiscard]] quint16 apiPort() const;
    [[nodiscard]] quint16 httpPort() const;
    [[nodiscard]] QString caFile() const;
    [[nodiscard]] QString adminKey() const;
    [[nodiscard]] QString mediaDir() const;
    [[nodiscard]] bool isMediaReady() const;
    [[nodiscard]] QJsonObject summary() const; // catalogue size and addresses
    // The generated catalogue, so tests can pick titles with the property they need.
    [[nodiscard]] const Catalogue& catalogue() const;

    // Test hooks (also reachable over HTTP under "/__admin/").
    [[nodiscard]] QList<RecordedRequest> requests(const QString& path = {}) const;
    void clearRequests();
    void addFault(const Fault& fault);
    void clearFaults();
    [[nodiscard]] QList<Fault> faults() const;
    void setAppStatus(int status);
    // Whether the invite info asks for a bound phone before a code is bound.
    void setInviteForceBindPhone(bool on);
    // Answers this data on one of the four "/Ad/..." paths to every account, in place of the
    // configuration that follows the account.
    void setAdConfig(const QString& path, const QJsonObject& data);
    // Gives an account ad-free days (it then gets the empty ad configurations), or takes them back.
    void setAdFree(qint64 accountId, bool on);
    void reset(); // accounts, comments, requests, faults, ads, status and release back to a fresh start

    // The desktop release: its signing key (made in memory at start, base64 of the raw 32-byte
    // Ed25519 public key, for the client's --update-key), the test package served at
    // "/update/<updatePackageName()>" with "<name>.sig" beside it, and what the version answer offers.
    [[nodiscard]] QString updatePublicKey() const;
    [[nodiscard]] QByteArray updatePackage() const;
    [[nodiscard]] QString updatePackageName() const;
    [[nodiscard]] QByteArray signUpdate(const QByteArray& data) const; // the raw 64-byte signature
    // Serves data at "/update/<name>" (also under "slow/" and "cut/"; see Release).
    void putUpdateFile(const QString& name, const QByteArray& data);
    void setRelease(const QString& versionName, bool force = false);
    // The "/VersionInfo/newIndex" payload as it stands.
    [[nodiscard]] QJsonObject versionAnswer() const;
    // Tests only: binds a phone number to an account, making it a phone user. False when there is
    // no such account.
    bool bindPhone(qint64 accountId, const QString& countryCode, const QString& mobile);

signals:
    void mediaProgress(int done, int total, const QString& label);
    void mediaFinished(bool ok, const QString& error);

private:
    std::unique_ptr<ServerCore> m_core;
};

} // namespace vesnor::devserver
