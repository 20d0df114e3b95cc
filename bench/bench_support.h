#pragma once

// Small helpers the benchmarks share: medians, and event-loop waits that sleep in the loop rather than
// spin, so that CPU figures taken around them stay honest.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace vesnor::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs the event loop until done() holds or the timeout passes; false on timeout.
template <class F> bool waitFor(F done, int timeoutMs, int pollMs = 5) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
    return done();
}

inline void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the mpv program (no configuration, no sound, quiet) with the given arguments to its end:
// milliseconds of wall-clock time, or -1 when it did not start, timed out or failed.
inline double runMpv(const QStringList& arguments, int timeoutMs) {
    QProcess mpv;
    QElapsedTimer clock;
    clock.start();
    mpv.start(QStringLiteral("mpv"), QStringList{QStringLiteral("--no-config"), QStringLiteral("--ao=null"),
                                                 QStringLiteral("--really-quiet")} +
                                         arguments);
    if (!mpv.waitForStarted(5000) || !waitFor([&] { return mpv.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    return mpv.exitCode() == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// The mpv program drawing through the same OpenGL path as the client, until its first frame.
inline double mpvFirstFrameMs(const QString& address, const QString& caFile = {}) {
    QStringList arguments{QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-context=x11egl"), QStringLiteral("--frames=1")};
    if (!caFile.isEmpty())
        arguments << QStringLiteral("--tls-verify=yes") << QStringLiteral("--tls-ca-file=") + caFile;
    return runMpv(arguments << address, 30000);
}

// A vesnor-devserver process of its own, as a production backend would be: nothing it serves runs on
// the client's threads.
struct ExternalBackend {
    QProcess process;
    QString api, status, geo, caFile;
    QString admin;     // "http://127.0.0.1:PORT/__admin/"
    QByteArray adminKey; // what the admin hooks ask for in "X-Admin-Key"

    ExternalBackend() = default;
    ExternalBackend(const ExternalBackend&) = delete;
    ExternalBackend& operator=(const ExternalBackend&) = delete;
    ~ExternalBackend() {
        process.kill();
        process.waitForFinished();
    }

    // Starts the program with the given arguments and reads the addresses it prints until it says
    // "ready" (with media, once they are made; the first time that takes minutes).
    bool start(const QString& program, const QStringList& arguments, int timeoutMs = 900000) {
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        QElapsedTimer clock;
        clock.start();
        QByteArray output;
        while (!output.contains("\nready") && clock.elapsed() < timeoutMs &&
               process.state() != QProcess::NotRunning) {
            if (process.waitForReadyRead(1000))
                output += process.readAllStandardOutput();
        }
        for (const QByteArray& line : output.split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            const QString value = text.section(QLatin1Char(' '), 1);
            if (text.startsWith(QLatin1String("api ")))
                api = QUrl(value).authority();
            else if (text.startsWith(QLatin1String("status ")))
                status = value;
            else if (text.startsWith(QLatin1String("geo ")))
                geo = value;
            else if (text.startsWith(QLatin1String("ca-file ")))
                caFile = value;
            else if (text.startsWith(QLatin1String("admin-key ")))
                adminKey = value.toUtf8();
            else if (text.startsWith(QLatin1String("admin ")))
                admin = value;
        }
        return output.contains("\nready") && !output.contains("media failed") && !api.isEmpty() &&
               !caFile.isEmpty() && !status.isEmpty();
    }
    // What it printed since the last call; read now and then so its pipe never fills.
    void drain() { process.readAllStandardOutput(); }
};

} // namespace vesnor::bench
