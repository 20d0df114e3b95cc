// Requests per second of "/Index/CategoryList" on the local backend over loopback HTTPS, against a
// baseline measured in the same run: "/Config/getPcPermanentUrl", a fixed answer that goes through the
// same TLS, routing and envelope. The server runs in its own thread, as it would in another process.
//
//   build/<dir>/bench/devserver/bench_devserver [seconds-per-measure]
#include "devserver/catalogue.h"
#include "devserver/clip_plan.h"
#include "devserver/dev_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <cstdio>

using namespace vesnor::devserver;

namespace {

struct Figure {
    double perSecond = 0;
    int errors = 0;
    // Size of the reply that finished last, not a sum.
    qint64 bytes = 0;
};

// Keeps `parallel` requests in flight for `seconds` and counts the completed ones.
Figure measure(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& body, int parallel, double seconds)
{
    // The callbacks capture these locals by reference. That holds because the loop ends only once
    // no request is in flight, so none can finish after the return. At least one parallel request
    // is needed, or nothing would end the loop.
    QEventLoop loop;
    QElapsedTimer clock;
    int done = 0;
    int inFlight = 0;
    Figure figure;
    std::function<void()> fire = [&] {
        QNetworkReply* reply = nam.post(request, body);
        ++inFlight;
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            --inFlight;
            if (reply->error() != QNetworkReply::NoError)
                ++figure.errors;
            figure.bytes = reply->readAll().size();
            reply->deleteLater();
            ++done;
            // Each finished request starts its replacement until the time is up. After that the
            // remaining ones drain: with 6 in flight, five completions only lower the count and
            // the sixth, reaching 0, quits the loop.
            if (clock.elapsed() < seconds * 1000)
                fire();
            else if (inFlight == 0)
                loop.quit();
        });
    };
    clock.start();
    for (int i = 0; i < parallel; ++i)
        fire();
    loop.exec();
    // The elapsed time includes the drain, as the count does: 3000 completions in 3010 ms give
    // about 997 per second. Failed requests count as completed too, so read the rate together with
    // the errors.
    figure.perSecond = done * 1000.0 / double(clock.elapsed());
    return figure;
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vesnor.devserver.debug=false"));
    // Text that is no number gives 0 seconds, and each timed measure then sends just its first 6
    // requests.
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 3.0;

    QElapsedTimer generation;
    generation.start();
    // Generated here for its duration alone, before the server thread exists to compete for the
    // processor. The counts printed later come from the server's summary.
    const Catalogue catalogue = Catalogue::generate(20250101, QDateTime::currentDateTime(), makeClipPlan());
    const qint64 generationMs = generation.elapsed();

    QThread serverThread;
    serverThread.start();
    DevServerOptions options;
    options.media = false;
    DevServer* server = nullptr;
    QString error;
    bool started = false;
    // Made on the server thread so that its sockets live there.
    auto* home = new QObject;
    home->moveToThread(&serverThread);
    // The lambda runs on the thread home lives in, while this one blocks until it returns. That
    // makes the captures by reference valid and the results readable right after. Called from
    // home's own thread, a blocking call would deadlock.
    QMetaObject::invokeMethod(
        home,
        [&] {
            server = new DevServer(options);
            started = server->start(&error);
        },
        Qt::BlockingQueuedConnection);
    home->deleteLater();
    if (!started) {
        std::fprintf(stderr, "bench_devserver: %s\n", qPrintable(error));
        return 1;
    }

    QNetworkAccessManager nam;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities, so only the backend's own is accepted on these requests.
    ssl.setCaCertificates(QSslCertificate::fromPath(server->caFile()));
    auto requestFor = [&](const QString& path) {
        QNetworkRequest request(QUrl(server->apiBaseUrl().toString() + QStringLiteral("/Pc") + path));
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        return request;
    };
    const int parallel = 6; // the HTTP client's connections per host
    // Warm up: TLS sessions, the channel page cache.
    measure(nam, requestFor(QStringLiteral("/Index/CategoryList")), R"({"pid":1})", parallel, 0.5);
    // Both measures share the manager, the connection settings and the number in flight, which
    // leaves the path, the body and the server's work as the differences.
    const Figure baseline = measure(nam, requestFor(QStringLiteral("/Config/getPcPermanentUrl")), {}, parallel, seconds);
    const Figure category = measure(nam, requestFor(QStringLiteral("/Index/CategoryList")), R"({"pid":1})", parallel, seconds);

    const QJsonObject summary = server->summary();
    std::printf("catalogue: %d titles + %d short dramas, %d episodes, %d rankings, %d comments; generated in %lld ms\n",
                summary.value("titles").toInt(), summary.value("short_dramas").toInt(), summary.value("episodes").toInt(),
                summary.value("rankings").toInt(), summary.value("comments").toInt(), generationMs);
    std::printf("baseline  /Config/getPcPermanentUrl: %8.0f req/s  (%lld bytes, %d errors)\n", baseline.perSecond,
                baseline.bytes, baseline.errors);
    std::printf("measured  /Index/CategoryList:       %8.0f req/s  (%lld bytes, %d errors)\n", category.perSecond,
                category.bytes, category.errors);
    // With equal requests in flight, a ratio of 0.50 means a CategoryList request takes about
    // twice as long as a baseline one.
    std::printf("ratio CategoryList / baseline: %.2f  (%d in flight, HTTPS over loopback, %.1f s each)\n",
                category.perSecond / baseline.perSecond, parallel, seconds);
    Q_UNUSED(catalogue)

    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    // The order matters: the server is deleted on its own thread while that still runs an event
    // loop, then the loop is told to quit, then the thread is waited for, because destroying a
    // QThread that is still running aborts the program.
    serverThread.quit();
    serverThread.wait();
    return 0;
}
