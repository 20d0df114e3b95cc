#pragma once

#include "api/api_logger.h"
#include "api/api_request.h"
#include "api/api_result.h"
#include "api/api_transfer.h"
#include "api/auth_interceptor.h"
#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <functional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

namespace vesnor {

// Extra headers of one call; they are merged over the defaults (the identity headers still win).
using ApiHeaders = QHash<QString, QString>;

// The single request executor: one HTTP client for every backend call, with the identity headers,
// retry on network errors and failover to another domain.
class ApiProvider : public QObject, public Lifecycle, public Registered<ApiProvider> {
    Q_OBJECT

public:
    static constexpr int kRetryCount = 2;
    static constexpr std::chrono::milliseconds kRetryDelay{200};

    // Reads the base URL (one domain pick) and the extra CA file once.
    explicit ApiProvider(QObject* parent = nullptr);
    ~ApiProvider() override;

    // The process-wide instance, created and registered at the first call (start-up makes that call
    // right after the configuration service, where the first request would, to connect it).
    [[nodiscard]] static ApiProvider* instance();
    [[nodiscard]] static ApiProvider* to() { return instance(); }

    // POST a JSON body (none when data is empty) to path under the base URL.
    QCoro::Task<ApiResult> post(QString path, QJsonObject data = {}, ApiHeaders headers = {});
    // POST a multipart form holding one file.
    QCoro::Task<ApiResult> postMultipart(QString path, QString fieldName, QString filePath);

    // "https://" + domain + "/Pc", and the domain behind it.
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString baseDomain() const { return m_domain; }

    // The identity headers and the expired-sign-in rule of every call; app/ hands it what it needs.
    [[nodiscard]] AuthInterceptor& auth() { return m_auth; }
    [[nodiscard]] const AuthInterceptor& auth() const { return m_auth; }

    // Time-outs of instances created from now on, and of this instance.
    static void setDefaultTimeouts(ApiTimeouts timeouts);
    [[nodiscard]] static ApiTimeouts defaultTimeouts();
    void setTimeouts(ApiTimeouts timeouts) { m_timeouts = timeouts; }
    [[nodiscard]] ApiTimeouts timeouts() const { return m_timeouts; }

    // Connection failures, time-outs and 5xx answers: worth another try on another domain.
    [[nodiscard]] static bool _isNetworkError(const ApiError& error);

    void onClose() override;

private:
    struct Target {
        QString domain;
        QString baseUrl;
    };
    struct FormFile {
        QString fieldName;
        QString filePath;
    };
    // An attempt ends with an accepted answer, an HTTP-client error, or a result an interceptor chose.
    using Outcome = std::variant<ApiResponse, ApiError, ApiResult>;
    using Action = std::function<QCoro::Task<Outcome>(Target)>;

    QCoro::Task<ApiResult> _executeWithRetry(Action action);
    QCoro::Task<Outcome> _send(Target target, QString path, QByteArray body, ApiHeaders headers,
                               std::optional<FormFile> form);
    void _setBase(const QString& domain);
    void abortAll();

    QNetworkAccessManager* m_http = nullptr;
    QString m_domain;
    QString m_baseUrl;
    ApiTimeouts m_timeouts;
    QSslConfiguration m_ssl;
    AuthInterceptor m_auth;
    ApiLogger m_logger;
    QSet<QNetworkReply*> m_inFlight;
};

} // namespace vesnor
