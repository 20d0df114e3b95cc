/*
 * Sends POST calls to the backend and retries them, on another domain if one is picked, when the
 * network fails. post() and postMultipart() wrap their data in an Action, which
 * _executeWithRetry() runs once per attempt with the domain current at that moment. Each attempt
 * goes through _send(), which shows the request to the auth interceptor and the logger, waits for
 * the reply and lets the interceptor replace the answer. Outcomes are reported to
 * MultiDomainManager if one is registered. The provider can be destroyed during a wait, so code
 * after a co_await checks a QPointer before touching members.
 */
#include "api/api_provider.h"

#include "api/api_logging.h"
#include "api/api_url.h"
#include "api/multi_domain_manager.h"
#include "core/app_options.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>

#include <QCoroTimer>

namespace vesnor {

namespace {

ApiTimeouts& defaultTimeoutSlot() {
    static ApiTimeouts timeouts;
    return timeouts;
}

// An unreadable file costs only the extra certificates: the empty list leaves the default ones in
// force.
QList<QSslCertificate> loadExtraCa(const QString& path) {
    if (path.isEmpty())
        return {};
    const auto certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty())
        qCWarning(lcApi).noquote() << "cannot read the CA file, it is not trusted:" << path;
    return certificates;
}

// Line breaks end a header on the wire, so a value holding one would run on as a further header
// line.
bool isSafeHeaderValue(const QString& value) {
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
           !value.contains(QChar(u'\0'));
}

QCoro::Task<> pause(std::chrono::milliseconds delay) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

void recordSuccess(const QString& domain) {
    if (auto* domains = Registry::tryFind<MultiDomainManager>())
        domains->recordDomainSuccess(domain);
}

void recordFailure(const QString& domain) {
    if (auto* domains = Registry::tryFind<MultiDomainManager>())
        domains->recordDomainFailure(domain);
}

} // namespace

ApiProvider::ApiProvider(QObject* parent)
    : QObject(parent)
    , m_http(new QNetworkAccessManager(this))
    , m_timeouts(defaultTimeoutSlot())
    , m_ssl(QSslConfiguration::defaultConfiguration()) {
    const auto extra = loadExtraCa(AppOptionsHolder::get().caFile);
    if (!extra.isEmpty())
        m_ssl.addCaCertificates(extra);
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    _setBase(ApiUrl::currentDomain());
}

ApiProvider::~ApiProvider() {
    abortAll();
}

// Made on the first call and owned by the registry from then on; one registered earlier is used
// instead.
ApiProvider* ApiProvider::instance() {
    if (auto* existing = Registry::tryFind<ApiProvider>())
        return existing;
    return Registry::put(std::make_unique<ApiProvider>());
}

void ApiProvider::setDefaultTimeouts(ApiTimeouts timeouts) {
    defaultTimeoutSlot() = timeouts;
}

ApiTimeouts ApiProvider::defaultTimeouts() {
    return defaultTimeoutSlot();
}

void ApiProvider::onClose() {
    abortAll();
}

void ApiProvider::abortAll() {
    // Aborting finishes each reply, which resumes its waiting call with a cancellation.
    const auto replies = m_inFlight;
    // Runs over a copy, because a call resumed by abort() takes its reply out of m_inFlight, which
    // would upset a loop over the set itself.
    for (auto* reply : replies)
        reply->abort();
}

void ApiProvider::_setBase(const QString& domain) {
    if (domain != m_domain && !m_domain.isEmpty())
        qCInfo(lcApi).noquote() << "switching API domain from" << m_domain << "to" << domain;
    m_domain = domain;
    m_baseUrl = QStringLiteral("https://") + domain + QStringLiteral("/Pc");
}

// True means that the domain is blamed and the call may be tried again: a 503 does so, while a 404
// or an error of another kind is returned at once.
bool ApiProvider::_isNetworkError(const ApiError& error) {
    switch (error.kind) {
    case ApiErrorKind::connectionTimeout:
    case ApiErrorKind::sendTimeout:
    case ApiErrorKind::receiveTimeout:
    case ApiErrorKind::connectionError:
        return true;
    case ApiErrorKind::badResponse:
        return error.response && error.response->statusCode >= 500 && error.response->statusCode <= 599;
    default:
        return false;
    }
}

QCoro::Task<ApiResult> ApiProvider::post(QString path, QJsonObject data, ApiHeaders headers) {
    // An empty object sends no body at all, not "{}".
    const QByteArray body =
        data.isEmpty() ? QByteArray() : QJsonDocument(data).toJson(QJsonDocument::Compact);
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
    Action action = [this, path, body, headers](Target target) {
        return _send(std::move(target), path, body, headers, std::nullopt);
    };
    co_return co_await _executeWithRetry(std::move(action));
}

QCoro::Task<ApiResult> ApiProvider::postMultipart(QString path, QString fieldName, QString filePath) {
    const FormFile form{fieldName, filePath};
    // The form holds just the file's path, so each attempt opens the file again and reads it from
    // the start.
    Action action = [this, path, form](Target target) {
        return _send(std::move(target), path, QByteArray(), ApiHeaders(), form);
    };
    co_return co_await _executeWithRetry(std::move(action));
}

QCoro::Task<ApiResult> ApiProvider::_executeWithRetry(Action action) {
    QPointer<ApiProvider> self(this);
    // Attempt 0 is the first send and kRetryCount counts the repeats, so a value of 2 would allow
    // three sends.
    for (int attempt = 0;; ++attempt) {
        // The domain this attempt goes to is the one its outcome is credited to, whatever later
        // picks or other calls' failovers do to the shared base URL meanwhile.
        const Target target{m_domain, m_baseUrl};
        Outcome outcome = co_await action(target);

        if (auto* response = std::get_if<ApiResponse>(&outcome)) {
            recordSuccess(target.domain);
            co_return ApiResult::success(*response);
        }
        if (auto* takenOver = std::get_if<ApiResult>(&outcome)) {
            recordSuccess(target.domain);
            co_return *takenOver;
        }
        const auto& error = std::get<ApiError>(outcome);
        // Other errors leave the domain's record untouched: neither a success nor a failure is
        // noted.
        if (!_isNetworkError(error))
            co_return ApiResult::failure(error);

        recordFailure(target.domain);
        if (attempt >= kRetryCount || !self)
            co_return ApiResult::failure(error);
        co_await pause(kRetryDelay);
        if (!self)
            co_return ApiResult::failure(error);
        // Asked only after the failure is recorded and the pause is over, so the pick can take
        // into account this failure and what other calls reported meanwhile.
        _setBase(ApiUrl::currentDomain());
    }
}

QCoro::Task<ApiProvider::Outcome> ApiProvider::_send(Target target, QString path, QByteArray body,
                                                     ApiHeaders headers, std::optional<FormFile> form) {
    ApiRequest request;
    request.path = path;
    request.url = QUrl(target.baseUrl + path);
    request.body = body;
    request.multipart = form.has_value();
    request.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
    // Lower-casing makes a caller's "Content-Type" replace the default set above instead of
    // standing beside it.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.headers.insert(it.key().toLower(), it.value());
    m_auth.onRequest(request);
    m_logger.onRequest(request);

    QNetworkRequest netRequest(request.url);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (!isSafeHeaderValue(it.value())) {
            qCWarning(lcApi).noquote() << "header left out, its value has line breaks:" << it.key();
            continue;
        }
        netRequest.setRawHeader(it.key().toLatin1(), it.value().toUtf8());
    }
    netRequest.setSslConfiguration(m_ssl);
    // HTTP/1.1 only: the status texts callers show come from the reason phrase, which HTTP/2 drops.
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect is an answer outside 200..299 for a POST, not something to follow silently.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = nullptr;
    if (form) {
        auto* file = new QFile(form->filePath);
        if (!file->open(QIODevice::ReadOnly)) {
            // The kind "unknown" is no network error, so a file that cannot be read is neither
            // retried nor held against the domain.
            ApiError error{ApiErrorKind::unknown, std::nullopt,
                           QStringLiteral("cannot read %1: %2").arg(form->filePath, file->errorString())};
            delete file;
            m_logger.onError(request, error);
            co_return error;
        }
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // The name stands between quotes in the header, so a"b.png is written as a%22b.png and
        // line breaks are dropped.
        QString fileName = QFileInfo(form->filePath).fileName();
        fileName.replace(QLatin1Char('"'), QStringLiteral("%22"))
            .remove(QLatin1Char('\r'))
            .remove(QLatin1Char('\n'));
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(form->fieldName, fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       QMimeDatabase().mimeTypeForFile(form->filePath).name());
        part.setBodyDevice(file);
        // setBodyDevice() does not take ownership. The file belongs to the multipart and that to
        // the reply, so both last as long as the upload needs them and go with the reply.
        file->setParent(multipart);
        multipart->append(part);
        reply = m_http->post(netRequest, multipart);
        multipart->setParent(reply);
    } else {
        reply = m_http->post(netRequest, body);
    }
    m_inFlight.insert(reply);

    QPointer<ApiProvider> self(this);
    QPointer<QNetworkReply> replyGuard(reply);
    TransferOutcome transfer = co_await awaitReply(reply, m_timeouts, target.domain);
    // The pointer serves only as a key here; the reply itself may be gone, which is why
    // deleteLater() goes through its own guard.
    if (self)
        m_inFlight.remove(reply);
    if (replyGuard)
        replyGuard->deleteLater();

    if (auto* error = std::get_if<ApiError>(&transfer)) {
        if (self) {
            m_auth.onError(*error);
            m_logger.onError(request, *error);
        }
        co_return std::move(*error);
    }
    auto response = std::get<ApiResponse>(std::move(transfer));
    if (!self)
        co_return response;
    // Copies held by the coroutine: the provider may be destroyed while onResponse() waits, and
    // m_auth and m_logger with it.
    const AuthInterceptor auth = m_auth;
    const ApiLogger logger = m_logger;
    auto takenOver = co_await auth.onResponse(response);
    logger.onResponse(request, response);
    if (takenOver)
        co_return std::move(*takenOver);
    co_return response;
}

} // namespace vesnor
