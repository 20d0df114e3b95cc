// Requests per second through ApiProvider against a bare QNetworkAccessManager doing the same POST
// (same TLS trust, HTTP/1.1, same body) to the same loopback server, sequentially and with 8 calls in
// flight. The ratio is what the executor costs; the server runs in the same process for both.

#include "api/api_logger.h"
#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "tls_test_server.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <QCoroFuture>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vesnor;

namespace {

using Call = std::function<QCoro::Task<bool>()>;

// Makes its calls one after another, so each worker keeps one request in flight. The call is taken
// by value on purpose: the copy lives in the coroutine's frame and keeps the lambda's captures
// alive across every suspension, which a reference would not.
QCoro::Task<int> worker(Call call, int count) {
    int ok = 0;
    for (int i = 0; i < count; ++i)
        ok += co_await call() ? 1 : 0;
    co_return ok;
}

// Runs `total` calls with `inFlight` workers; returns requests per second.
double measure(const Call& call, int total, int inFlight) {
    QElapsedTimer clock;
    // The clock starts before the workers are made because a QCoro task runs at once, up to its
    // first suspension.
    clock.start();
    std::vector<QCoro::Task<int>> workers;
    for (int w = 0; w < inFlight; ++w)
        workers.push_back(worker(call, total / inFlight));
    // Waiting for one task runs the event loop, so the other workers advance meanwhile; the order
    // of waiting does not make the calls sequential.
    int ok = 0;
    for (auto& task : workers)
        ok += QCoro::waitFor(std::move(task));
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // The division rounds down: a total of 2001 with 8 workers gives 250 calls each, 2000 in all,
    // so success is checked against that product and not against the total. Failed calls are left
    // out of the returned rate.
    if (ok != (total / inFlight) * inFlight)
        std::fprintf(stderr, "warning: %d of %d calls failed\n", (total / inFlight) * inFlight - ok, total);
    return ok / seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An argument that is no number reads as 0 and becomes 8, the least that gives each of 8
    // workers a call.
    const int total = argc > 1 ? std::max(8, QByteArray(argv[1]).toInt()) : 2000;

    test::TlsTestServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot start the TLS server: %s\n",
                     qPrintable(test::TlsTestServer::certificateError()));
        return 1;
    }
    QJsonObject item{
        {"vod_id", 123456}, {"vod_name", QStringLiteral("名字")}, {"vod_pic", "https://img.test/p.jpg"}};
    QJsonArray list;
    for (int i = 0; i < 8; ++i)
        list.append(item);
    const QByteArray body = QJsonDocument(QJsonObject{{"code", 200}, {"msg", "ok"}, {"data", list}})
                                .toJson(QJsonDocument::Compact);
    server.setReply("/Pc" + ApiPaths::indexPid.toUtf8(), test::TlsTestServer::Reply::json(200, body));

    AppOptions options;
    options.apiDomains = {{server.domain(), 1}};
    options.caFile = test::TlsTestServer::caFile();
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    ApiLogger::setEnabled(false);
    auto* provider = ApiProvider::instance();
    const QJsonObject request{{"app_id", 1}, {"type", 1}, {"phone_type", 5}};

    QNetworkAccessManager raw;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(options.caFile));
    QNetworkRequest rawRequest(QUrl("https://" + server.domain() + "/Pc" + ApiPaths::indexPid));
    rawRequest.setSslConfiguration(ssl);
    // Qt may otherwise negotiate HTTP/2 over TLS, and the two sides would no longer use the same
    // protocol.
    rawRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    rawRequest.setRawHeader("content-type", "application/json");
    // Serialized once, outside the timed runs, whereas the provider is given the JSON object on
    // each call.
    const QByteArray rawBody = QJsonDocument(request).toJson(QJsonDocument::Compact);

    // Parses the reply and checks its code, as a counterpart to the provider's isSuccess.
    const Call viaRaw = [&]() -> QCoro::Task<bool> {
        QNetworkReply* reply = raw.post(rawRequest, rawBody);
        co_await reply;
        const bool ok = reply->error() == QNetworkReply::NoError &&
                        QJsonDocument::fromJson(reply->readAll()).object().value("code").toInt() == 200;
        // The caller owns the reply. It is deleted later because this coroutine may be resumed
        // from the reply's own finished signal.
        reply->deleteLater();
        co_return ok;
    };
    const Call viaProvider = [&]() -> QCoro::Task<bool> {
        const auto result = co_await provider->post(ApiPaths::indexPid, request);
        co_return result.isSuccess();
    };

    // Warm up: connections, TLS sessions, first-use allocations.
    measure(viaRaw, 64, 8);
    measure(viaProvider, 64, 8);

    std::printf("requests per run: %d, best of 3 runs (alternating)\n", total);
    std::printf("%-14s %14s %14s %8s\n", "in flight", "raw QNAM r/s", "ApiProvider r/s", "ratio");
    for (int inFlight : {1, 8}) {
        double bestRaw = 0;
        double bestProvider = 0;
        // Alternating the two lets a slow spell of the machine touch both, and keeping the highest
        // rate drops rounds that were disturbed.
        for (int round = 0; round < 3; ++round) {
            bestRaw = std::max(bestRaw, measure(viaRaw, total, inFlight));
            bestProvider = std::max(bestProvider, measure(viaProvider, total, inFlight));
        }
        // A ratio of 0.80 means the provider completes 80 requests in the time the bare manager
        // needs for 100.
        std::printf("%-14d %14.0f %14.0f %8.2f\n", inFlight, bestRaw, bestProvider, bestProvider / bestRaw);
    }
    Registry::clear();
    return 0;
}
