// vesnor-devserver: the local development backend, run on its own. See devserver/README.md.
#include "devserver/dev_server.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace vesnor::devserver;

namespace {

// The stream is made on first use and then shared, so all standard output goes through one buffer
// and stays in order.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Qt::endl also flushes, so a program reading the pipe gets each line at once instead of when a
// buffer fills.
void say(const QString& line) { out() << line << Qt::endl; }

// Shown by --help. It is a raw string, so line breaks and columns appear as typed here.
const char* kDescription = R"(Local development backend of the Vesnor client.

Serves the API under /Pc/ over HTTPS with a certificate made at first start (give the printed
ca-file to the client with --ca-file), and over plain HTTP the status endpoint (/index/v1App),
geolocation (/json/), pictures (/pic/...), HLS media (/media/...) and small web pages (/web/...).
It prints one address per line once it listens, then media progress, then "ready".

Test hooks on either port (JSON in, JSON out), for requests to 127.0.0.1, localhost or [::1] at this
server's port that carry the printed admin-key in an "X-Admin-Key" header:
  GET  /__admin/requests[?path=/Pc/...]  requests received, with headers and bodies
  POST /__admin/requests/clear           forget them
  GET  /__admin/faults                   faults waiting
  POST /__admin/faults                   add one: {"path":"/Pc/Index/CategoryList", "host":"127.0.0.1:PORT",
                                         "status":502 | "delay_ms":3000 | "drop":true | "malformed":true |
                                         "code_401":true | "data":{...}, "times":2}   (host and times are optional;
                                         "data" answers code 200 around the given data, for odd shapes;
                                         "body_has":{"t_id":1} only hits requests whose JSON body has those members)
  POST /__admin/faults/clear             remove all faults
  POST /__admin/status {"status":0}      what /index/v1App answers
  POST /__admin/ads {"path":"/Ad/playAdInfo","data":{...}}   answer this ad configuration to every account
  POST /__admin/ad-free {"account":100001,"on":true}   give an account ad-free days (empty ad configurations)
  POST /__admin/invite {"force_bind_phone":true}   binding an invite code asks for a bound phone
  POST /__admin/reset                    accounts, comments, requests, faults, ads and status to a fresh start
  GET  /__admin/summary, /__admin/ping)";

} // namespace

// Exits with 2 when a numeric option is bad, with 1 when the server can't start, and otherwise
// with the event loop's own result. Failures go to stderr, which keeps stdout for the address and
// progress lines.
int main(int argc, char* argv[])
{
    // Pictures are drawn with QPainter; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it. A
    // value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vesnor-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    // Defaults are strings because parser.value returns them when an option is absent, so number
    // checks them just like typed input. The two folder options have none and come out empty,
    // which DevServerOptions reads as not given.
    const QCommandLineOption apiPort(QStringLiteral("api-port"), QStringLiteral("HTTPS port of the API (default: a free port)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("Plain HTTP port for status, geolocation, pictures, media (default: a free port)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Keep accounts, history, the certificate and the media in DIR across restarts. Without it accounts live in memory only."), QStringLiteral("dir"));
    const QCommandLineOption cache(QStringLiteral("cache"), QStringLiteral("Where the certificate and media go without --data (default: <user cache>/vesnor-devserver)."), QStringLiteral("dir"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generated catalogue (default 20250101)."), QStringLiteral("n"), QStringLiteral("20250101"));
    const QCommandLineOption noMedia(QStringLiteral("no-media"), QStringLiteral("Do not make the HLS clips (media requests answer 503)."));
    const QCommandLineOption clipCount(QStringLiteral("clip-count"), QStringLiteral("Make only the first N clips (1-10)."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption clipSeconds(QStringLiteral("clip-seconds"), QStringLiteral("Length of every clip in seconds (default: 60-90 per clip)."), QStringLiteral("s"), QStringLiteral("0"));
    const QCommandLineOption status(QStringLiteral("status"), QStringLiteral("What the status endpoint answers at start (default 1; 0 makes the client quit)."), QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({apiPort, httpPort, data, cache, seed, noMedia, clipCount, clipSeconds, status});
    // Handles --help and unknown options by itself, ending the program, so the code below sees
    // only options declared above.
    parser.process(app);

    // Returns the option's value or ends the program; it never hands back a number outside low to
    // high, both included. That makes the narrowing casts below lossless. With --api-port 70000
    // the limit of 65535 is passed, so the message names the option and its range and the exit
    // code is 2. Text, an empty value or a number too big for 64 bits leaves ok false and ends the
    // same way.
    auto number = [&parser](const QCommandLineOption& option, qint64 low, qint64 high) -> qint64 {
        bool ok = false;
        const qint64 n = parser.value(option).toLongLong(&ok);
        if (!ok || n < low || n > high) {
            std::fprintf(stderr, "vesnor-devserver: --%s must be a number from %lld to %lld\n",
                         qPrintable(option.names().constFirst()), low, high);
            std::exit(2);
        }
        return n;
    };
    DevServerOptions options;
    options.apiPort = quint16(number(apiPort, 0, 65535));
    options.httpPort = quint16(number(httpPort, 0, 65535));
    options.dataDir = parser.value(data);
    options.cacheDir = parser.value(cache);
    // The upper limit is the largest value a quint32 holds.
    options.seed = quint32(number(seed, 0, 4294967295LL));
    options.media = !parser.isSet(noMedia);
    options.clipCount = int(number(clipCount, 0, 10));
    options.clipSeconds = int(number(clipSeconds, 0, 600));
    options.appStatus = int(number(status, -1000, 1000));

    // The server gets its own copy of the options, so options.media can still be read further
    // down.
    DevServer server(options);
    QElapsedTimer clock;
    clock.start();
    // Connected before start, because start may already set the media work going. done counts
    // finished clips, so done 0 of 12 prints "media 1/12"; at 12 of 12 there is no next clip and
    // nothing is printed.
    QObject::connect(&server, &DevServer::mediaProgress, [](int done, int total, const QString& label) {
        if (done < total)
            say(QStringLiteral("media %1/%2 making %3").arg(done + 1).arg(total).arg(label));
    });
    // The clock was started before the server, so the time includes the certificate and catalogue
    // work; 1500 ms prints as 1.5 s. "ready" follows a failure as well, so a script waiting for
    // that line isn't left hanging.
    QObject::connect(&server, &DevServer::mediaFinished, [&clock](bool ok, const QString& error) {
        if (ok)
            say(QStringLiteral("media ready (%1 s)").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        else
            say(QStringLiteral("media failed: %1").arg(error));
        say(QStringLiteral("ready"));
    });
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "vesnor-devserver: %s\n", qPrintable(error));
        return 1;
    }
    // Read after start, since the ports and the catalogue counts don't exist before it.
    const QJsonObject s = server.summary();
    // Each line is a fixed word, a space and the value, so a script can pick out the one it needs
    // by its first word. status and geo repeat the plain HTTP address because those endpoints
    // share that listener.
    say(QStringLiteral("api %1").arg(server.apiBaseUrl().toString()));
    say(QStringLiteral("http %1").arg(server.httpBaseUrl().toString()));
    say(QStringLiteral("status %1").arg(server.httpBaseUrl().toString()));
    say(QStringLiteral("geo %1").arg(server.httpBaseUrl().toString()));
    say(QStringLiteral("admin %1/__admin/").arg(server.httpBaseUrl().toString()));
    say(QStringLiteral("admin-key %1").arg(server.adminKey()));
    say(QStringLiteral("ca-file %1").arg(server.caFile()));
    say(QStringLiteral("catalogue %1 titles, %2 short dramas, %3 episodes, %4 rankings, %5 comments")
            .arg(s.value("titles").toInt())
            .arg(s.value("short_dramas").toInt())
            .arg(s.value("episodes").toInt())
            .arg(s.value("rankings").toInt())
            .arg(s.value("comments").toInt()));
    // With --no-media start never calls prepare, so "ready" is said here, once the addresses are
    // out.
    if (!options.media)
        say(QStringLiteral("ready"));
    // Requests are answered from this event loop; until it runs, connections to the open ports
    // just wait.
    return app.exec();
}
