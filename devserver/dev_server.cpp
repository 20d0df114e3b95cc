/*
 * Brings up a loopback development backend and offers test hooks on it. DevServer is a thin
 * QObject front: nearly all of its methods read or change the ServerCore it owns, which holds the
 * catalogue, accounts, request log, faults, ads and release. start runs first and builds these in
 * order: key and folders, certificate, saved state, catalogue, listeners, routes, then media. Both
 * listeners feed one dispatch, and the route groups share one context of pointers into the core.
 * Hooks therefore act on the same data that the routes are given, and resetAll puts the changeable
 * parts back.
 */
#include "devserver/dev_server.h"

#include "devserver/certificate.h"
#include "devserver/log.h"
#include "devserver/server_core.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <QDir>
#include <QRandomGenerator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>

namespace vesnor::devserver {

// options_ has been moved from by the time the body runs, so the status is read from the member.
// appStatus is a separate copy: setAppStatus changes it, while options keeps the start value that
// resetAll restores.
ServerCore::ServerCore(DevServer* owner_, DevServerOptions options_) : owner(owner_), options(std::move(options_))
{
    appStatus = options.appStatus;
}

ServerCore::~ServerCore() = default;

// Any failure returns false at once, and the steps after it don't run. Nothing listens until the
// certificate, saved state and catalogue are ready.
bool ServerCore::start(QString* error)
{
    if (!options.adminKey.isEmpty()) {
        adminKey = options.adminKey.toUtf8();
    } else {
        // 16 random bytes become 32 hex digits, plain ASCII that fits in a header and survives the
        // Latin-1 conversion in DevServer::adminKey.
        QByteArray random(16, Qt::Uninitialized);
        QRandomGenerator::system()->generate(random.begin(), random.end());
        adminKey = random.toHex();
    }
    storageDir = options.dataDir;
    // The data folder wins over the cache folder, which wins over the user's cache. With dataDir
    // /a and cacheDir /b, the certificate and state.json go under /a and the media under /b/media;
    // with only /a given, all three go there.
    if (storageDir.isEmpty()) {
        storageDir = options.cacheDir.isEmpty()
                         ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                               .filePath(QStringLiteral("vesnor-devserver"))
                         : options.cacheDir;
    }
    if (!QDir().mkpath(storageDir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(storageDir);
        return false;
    }
    const auto certificate = ensureCertificate(QDir(storageDir).filePath(QStringLiteral("cert")), error);
    if (!certificate)
        return false;
    caFile = certificate->caFile;

    // Without a data folder no file is set and nothing is loaded. With one, a failed load ends the
    // start rather than going on with blank accounts.
    if (!options.dataDir.isEmpty()) {
        state.setFile(QDir(options.dataDir).filePath(QStringLiteral("state.json")));
        if (!state.load(error))
            return false;
    }
    ads.reset();

    const QList<ClipSpec> clips = makeClipPlan(options.clipCount, options.clipSeconds);
    // Pictures and the route context keep the address of this member, so it is filled in place
    // before either of them gets it.
    catalogue = Catalogue::generate(options.seed, QDateTime::currentDateTime(), clips);
    pictures = std::make_unique<Pictures>(&catalogue);

    // The QPointer turns null when Qt deletes the socket, so an answer sent late can notice that
    // its connection is gone.
    auto handler = [this](HttpRequest request, QPointer<QTcpSocket> socket) { dispatch(std::move(request), socket); };
    // owner is the QObject parent of both listeners and of the media library, and deletes them as
    // its children.
    api = new HttpListener(true, handler, owner);
    http = new HttpListener(false, handler, owner);
    QFile certFile(certificate->certFile);
    QFile keyFile(certificate->keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the server certificate");
        return false;
    }
    const QSslCertificate cert(&certFile, QSsl::Pem);
    // The key must be an elliptic-curve key in PEM form; with another kind QSslKey comes out null
    // and the check below stops the start.
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    if (cert.isNull() || key.isNull()) {
        if (error)
            *error = QStringLiteral("the server certificate or key is unreadable");
        return false;
    }
    // TLS has to be set up before listening, because listen decides then what kind of server to
    // open.
    api->sslSetup(cert, key);
    apiPort = api->listenLoopback(options.apiPort, error);
    // The HTTP port is tried only when the API port is open, so the reason for a first failure
    // isn't overwritten by a second.
    httpPort = apiPort ? http->listenLoopback(options.httpPort, error) : 0;
    if (!apiPort || !httpPort)
        return false;

    // Filled after listening because the links need the real port numbers, which are unknown
    // beforehand when the option is 0. The context holds pointers to members, so routes see later
    // changes made through the hooks.
    context.cat = &catalogue;
    context.state = &state;
    context.ads = &ads;
    context.links.http = QStringLiteral("http://127.0.0.1:%1").arg(httpPort);
    context.clips = clips;
    context.smsCode = options.smsCode;
    context.copyright = options.copyright;
    release.make(options.seed, options.releaseVersion);
    context.release = &release;
    context.apiBase = QStringLiteral("https://127.0.0.1:%1").arg(apiPort);
    registerUpdateRoutes(router, context);
    registerCatalogueRoutes(router, context);
    registerBrowseRoutes(router, context);
    registerPlayerRoutes(router, context);
    registerAccountRoutes(router, context);
    registerHistoryRoutes(router, context);
    registerTelemetryRoutes(router, context);
    registerCollectRoutes(router, context);
    registerInviteRoutes(router, context);
    registerAuthRoutes(router, context);
    registerAdRoutes(router, context);
    registerFeedbackRoutes(router, context);
    registerMessageRoutes(router, context);

    // Media are the same for every data folder: with a cache folder given they are made once there.
    const QString mediaRoot = options.cacheDir.isEmpty() ? storageDir : options.cacheDir;
    // The library also makes the ad clips, while context.clips, and so the clip count in summary,
    // leaves them out. The signals are connected before prepare so that no early progress is
    // missed.
    media = new MediaLibrary(QDir(mediaRoot).filePath(QStringLiteral("media")), clips + makeAdClipPlan(), owner);
    QObject::connect(media, &MediaLibrary::progress, owner, &DevServer::mediaProgress);
    QObject::connect(media, &MediaLibrary::finished, owner, &DevServer::mediaFinished);
    if (options.media)
        media->prepare();
    return true;
}

QJsonObject ServerCore::summary() const
{
    int longTitles = 0;
    int dramas = 0;
    int previewOnly = 0;
    int comments = 0;
    // The conditional picks the counter itself, so a title adds to exactly one of the two and
    // their sum is the number of titles. Preview-only titles are counted on top of that, not
    // apart.
    for (const Title& t : catalogue.titles) {
        (t.typeId == ShortDrama ? dramas : longTitles) += 1;
        previewOnly += t.previewOnly() ? 1 : 0;
        comments += int(t.comments.size());
    }
    return {{"api", QStringLiteral("https://127.0.0.1:%1").arg(apiPort)},
            {"http", QStringLiteral("http://127.0.0.1:%1").arg(httpPort)},
            {"ca_file", caFile},
            {"media_dir", media ? media->directory() : QString()},
            {"media_ready", media && media->isReady()},
            {"seed", qint64(catalogue.seed)},
            {"channels", catalogue.channels.size()},
            {"titles", longTitles},
            {"short_dramas", dramas},
            {"preview_only", previewOnly},
            {"episodes", catalogue.episodeCount()},
            {"rankings", catalogue.ranks.size()},
            {"comments", comments},
            {"clips", context.clips.size()},
            {"endpoints", router.paths().size()}};
}

// The catalogue, ports, certificate, admin key and media stay as they are. State is saved right
// after clearing, so that old accounts don't return from the file at the next start.
void ServerCore::resetAll()
{
    state.clear();
    state.save();
    log.clear();
    faults.clear();
    ads.reset();
    appStatus = options.appStatus;
    release.make(options.seed, options.releaseVersion);
}

// Names match in any case and the first match wins. A missing header and an empty one both give an
// empty result.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonObject RecordedRequest::jsonBody() const { return QJsonDocument::fromJson(body).object(); }

QJsonObject RecordedRequest::toJson() const
{
    QJsonObject headerObject;
    // Lower-case names give tests one spelling to look up. A JSON object holds one value per key,
    // so of repeated headers the last stays, unlike header(), which returns the first.
    for (const auto& [key, value] : headers)
        headerObject.insert(QString::fromLatin1(key).toLower(), QString::fromUtf8(value));
    // A body of {"a":1} is stored as an object and [1] as an array. Text that doesn't parse, such
    // as hello, gives a null document and is kept as a string.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return {{"sequence", sequence},
            {"time", time.toString(Qt::ISODateWithMs)},
            {"method", method},
            {"path", path},
            {"host", host},
            {"secure", secure},
            {"headers", headerObject},
            {"body", doc.isNull() ? QJsonValue(QString::fromUtf8(body)) : doc.isObject() ? QJsonValue(doc.object())
                                                                                          : QJsonValue(doc.array())}};
}

DevServer::DevServer(DevServerOptions options, QObject* parent)
    : QObject(parent), m_core(std::make_unique<ServerCore>(this, std::move(options)))
{
}

// Defined here because the header only forward-declares ServerCore, and unique_ptr needs the full
// type to delete it.
DevServer::~DevServer() = default;

bool DevServer::start(QString* error) { return m_core->start(error); }
QString DevServer::adminKey() const { return QString::fromLatin1(m_core->adminKey); }
QUrl DevServer::apiBaseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_core->apiPort)); }
QUrl DevServer::httpBaseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_core->httpPort)); }
quint16 DevServer::apiPort() const { return m_core->apiPort; }
quint16 DevServer::httpPort() const { return m_core->httpPort; }
QString DevServer::caFile() const { return m_core->caFile; }
// media is created near the end of start, hence the null check here and in isMediaReady.
QString DevServer::mediaDir() const { return m_core->media ? m_core->media->directory() : QString(); }
bool DevServer::isMediaReady() const { return m_core->media && m_core->media->isReady(); }
QJsonObject DevServer::summary() const { return m_core->summary(); }
const Catalogue& DevServer::catalogue() const { return m_core->catalogue; }

QList<RecordedRequest> DevServer::requests(const QString& path) const
{
    // An empty path means the whole log; otherwise the path must match exactly, case included.
    if (path.isEmpty())
        return m_core->log;
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_core->log)
        if (r.path == path)
            out.append(r);
    return out;
}

void DevServer::clearRequests() { m_core->log.clear(); }
void DevServer::addFault(const Fault& fault) { m_core->faults.append(fault); }
void DevServer::clearFaults() { m_core->faults.clear(); }
QList<Fault> DevServer::faults() const { return m_core->faults; }
void DevServer::setAppStatus(int status) { m_core->appStatus = status; }

void DevServer::setInviteForceBindPhone(bool on) { m_core->state.inviteForceBindPhone = on; }
void DevServer::setAdConfig(const QString& path, const QJsonObject& data) { m_core->ads.overrides.insert(path, data); }
void DevServer::setAdFree(qint64 accountId, bool on) {
    if (on)
        m_core->ads.adFree.insert(accountId);
    else
        m_core->ads.adFree.remove(accountId);
}
void DevServer::reset() { m_core->resetAll(); }
QString DevServer::updatePublicKey() const { return m_core->release.signer.publicKeyBase64(); }
QByteArray DevServer::updatePackage() const { return m_core->release.package(); }
QString DevServer::updatePackageName() const { return Release::packageName; }
QByteArray DevServer::signUpdate(const QByteArray& data) const { return m_core->release.signer.sign(data); }
void DevServer::putUpdateFile(const QString& name, const QByteArray& data) { m_core->release.files.insert(name, data); }
void DevServer::setRelease(const QString& versionName, bool force)
{
    m_core->release.versionName = versionName;
    m_core->release.force = force;
}
// The answer is built around the API address, so it depends on the port that start has bound.
QJsonObject DevServer::versionAnswer() const { return m_core->release.versionAnswer(apiBaseUrl().toString()); }

bool DevServer::bindPhone(qint64 accountId, const QString& countryCode, const QString& mobile)
{
    // account points into the stored state, so the edits take effect at once and save then records
    // them. An unknown id changes nothing and saves nothing.
    Account* account = m_core->state.account(accountId);
    if (!account)
        return false;
    account->countryCode = countryCode;
    account->mobile = mobile;
    m_core->state.save();
    return true;
}

} // namespace vesnor::devserver
