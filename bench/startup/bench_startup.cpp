// Time from process start to the first drawn (and grabbed) frame, and peak memory, in one run of:
//  - a bare Qt Quick window started the same way (the baseline),
//  - the client against an external local backend (a vesnor-devserver process of its own, as a
//    production backend would be), in a fresh profile and started again in that profile, and in a
//    fresh profile with the backend's four ad endpoints answering only after 10 s (start-up waits for
//    them until its deadline, then draws without them),
//  - the client with --demo (the bundled backend inside the client) in a fresh profile,
//  - a second start with every backend answer taking 2 s, to the first frame that shows the side
//    bar's channels: with the catalogue the earlier run kept, and with that file removed.
// The kinds alternate run by run, so a busy moment of the machine is shared out; medians are printed.
// Both programs are asked for their start-up phases (VESNOR_STARTUP_PHASES); the median time of each is
// printed, counted from the moment the benchmark started the process.
//   bench_startup [runs]   (needs an X display)
#include "../bench_support.h"
#include "api/api_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

using vesnor::bench::median;

struct Sample {
    double ms = 0;
    double peakMiB = 0;
    QList<QPair<QString, double>> phases; // name, ms from process start, in the order they came
};

double peakMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts the program and reads its output until it says "captured" (its first frame was grabbed), or
// with untilPhase, until it reports that start-up phase (the sample's time is then the phase's own).
// A sample of 0 ms means it never got there.
Sample runOnce(const QString& program, const QStringList& arguments, const QString& untilPhase = {}) {
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESNOR_STARTUP_PHASES"), QString::number(clock.msecsSinceReference()));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Sample sample;
    QByteArray pending;
    bool captured = false;
    while (!captured && process.waitForReadyRead(30000)) {
        pending += process.readAllStandardOutput();
        if (untilPhase.isEmpty() && pending.contains("captured")) {
            sample.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            sample.peakMiB = peakMiB(process.processId());
            captured = true;
        }
        // Whole lines only; a partial one waits for the rest.
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        for (const QByteArray& line : pending.left(end).split('\n')) {
            if (!line.startsWith("startup-phase "))
                continue;
            const QByteArray rest = line.mid(14);
            const qsizetype space = rest.indexOf(' ');
            sample.phases.append({QString::fromUtf8(rest.mid(space + 1)), rest.left(space).toDouble()});
            if (!untilPhase.isEmpty() && sample.phases.constLast().first == untilPhase) {
                sample.ms = sample.phases.constLast().second;
                sample.peakMiB = peakMiB(process.processId());
                captured = true;
            }
        }
        pending = pending.mid(end + 1);
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

struct Summary {
    Sample median;
    int failed = 0;
    // Median time of each phase and of its step from the phase before it, in first-seen order.
    QStringList order;
    QMap<QString, double> at, step;
};

Summary summarise(const std::vector<Sample>& samples) {
    Summary s;
    std::vector<double> ms, peak;
    QMap<QString, std::vector<double>> at, step;
    for (const Sample& sample : samples) {
        if (sample.ms <= 0) {
            ++s.failed;
            continue;
        }
        ms.push_back(sample.ms);
        peak.push_back(sample.peakMiB);
        double previous = 0;
        for (const auto& [name, when] : sample.phases) {
            if (!s.order.contains(name))
                s.order << name;
            at[name].push_back(when);
            step[name].push_back(when - previous);
            previous = when;
        }
        at[QStringLiteral("grabbed")].push_back(sample.ms);
        step[QStringLiteral("grabbed")].push_back(sample.ms - previous);
    }
    if (!ms.empty())
        s.order << QStringLiteral("grabbed");
    s.median.ms = median(ms);
    s.median.peakMiB = median(peak);
    for (const QString& name : s.order) {
        s.at[name] = median(at[name]);
        s.step[name] = median(step[name]);
    }
    return s;
}

// One call of the backend's admin hooks ("faults", "faults/clear"); false when it was refused.
bool admin(const vesnor::bench::ExternalBackend& backend, const QString& action, const QJsonObject& body = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend.admin + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Admin-Key", backend.adminKey);
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    return ok;
}

// The four ad endpoints answer after delayMs (0: at once again).
bool delayAds(const vesnor::bench::ExternalBackend& backend, int delayMs) {
    if (delayMs == 0)
        return admin(backend, QStringLiteral("faults/clear"));
    for (const char* path : {"/Pc/Ad/activityInfo", "/Pc/Ad/playAdInfo", "/Pc/Ad/barsPlayAdInfo", "/Pc/Ad/videoSideInfo"}) {
        if (!admin(backend, QStringLiteral("faults"), {{"path", QString::fromLatin1(path)}, {"delay_ms", delayMs}}))
            return false;
    }
    return true;
}

// Every API answer comes after delayMs (0: at once again).
bool delayAll(const vesnor::bench::ExternalBackend& backend, int delayMs) {
    if (delayMs == 0)
        return admin(backend, QStringLiteral("faults/clear"));
    for (const QString& path : vesnor::ApiPaths::all) {
        if (!admin(backend, QStringLiteral("faults"), {{"path", QStringLiteral("/Pc") + path}, {"delay_ms", delayMs}}))
            return false;
    }
    return true;
}

QString number(double value, int decimals = 0) { return QString::number(value, 'f', decimals); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTextStream out(stdout);

    // Its media are not made: the first frame plays nothing, and ffmpeg would load the machine.
    QTemporaryDir backendData;
    vesnor::bench::ExternalBackend backend;
    if (!backend.start(QStringLiteral(DEVSERVER), {QStringLiteral("--data"), backendData.path(), QStringLiteral("--no-media")},
                       60000)) {
        out << "vesnor-devserver did not start (" << DEVSERVER << ")\n";
        return 1;
    }
    const QStringList external{QStringLiteral("--api-domain"), backend.api,
                               QStringLiteral("--ca-file"),    backend.caFile,
                               QStringLiteral("--status-url"), backend.status,
                               QStringLiteral("--geo-url"),    backend.geo};
    const auto client = [](const QTemporaryDir& profile, const QStringList& more) {
        return more + QStringList{QStringLiteral("--profile"), profile.path(),
                                  QStringLiteral("--capture"), profile.filePath(QStringLiteral("x.png")),
                                  QStringLiteral("--capture-after"), QStringLiteral("0")};
    };

    const QString channelsDrawn = QStringLiteral("side bar channels drawn");
    std::vector<Sample> bare, fresh, second, slowAds, demo, keptSlow, notKeptSlow;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runOnce(QStringLiteral(BARE_WINDOW), {}));
        QTemporaryDir profile;
        fresh.push_back(runOnce(QStringLiteral(VESNOR_CLIENT), client(profile, external)));
        second.push_back(runOnce(QStringLiteral(VESNOR_CLIENT), client(profile, external)));
        QTemporaryDir slowAdsProfile;
        if (!delayAds(backend, 10000)) {
            out << "the backend's admin hooks refused the ad delay\n";
            return 1;
        }
        slowAds.push_back(runOnce(QStringLiteral(VESNOR_CLIENT), client(slowAdsProfile, external)));
        delayAds(backend, 0);
        QTemporaryDir demoProfile;
        demo.push_back(
            runOnce(QStringLiteral(VESNOR_CLIENT), client(demoProfile, {QStringLiteral("--demo")})));
        // A first run lists the channels (and keeps them); the second starts meet a slow backend.
        QTemporaryDir keptProfile;
        runOnce(QStringLiteral(VESNOR_CLIENT), client(keptProfile, external), channelsDrawn);
        if (!delayAll(backend, 2000)) {
            out << "the backend's admin hooks refused the delay\n";
            return 1;
        }
        keptSlow.push_back(runOnce(QStringLiteral(VESNOR_CLIENT), client(keptProfile, external), channelsDrawn));
        QFile::remove(keptProfile.filePath(QStringLiteral("cache/catalogue.json")));
        notKeptSlow.push_back(runOnce(QStringLiteral(VESNOR_CLIENT), client(keptProfile, external), channelsDrawn));
        delayAll(backend, 0);
        backend.drain();
    }

    const Summary b = summarise(bare);
    const QList<QPair<QString, Summary>> kinds{{QStringLiteral("bare"), b},
                                               {QStringLiteral("external"), summarise(fresh)},
                                               {QStringLiteral("2nd start"), summarise(second)},
                                               {QStringLiteral("ads 10 s"), summarise(slowAds)},
                                               {QStringLiteral("--demo"), summarise(demo)},
                                               {QStringLiteral("kept 2 s"), summarise(keptSlow)},
                                               {QStringLiteral("unkept 2 s"), summarise(notKeptSlow)}};
    const QString firstFrame = QStringLiteral("first frame");
    out << "runs " << runs << " (medians; the kinds alternate run by run)\n"
        << "grabbed: the program printed its grab of the first frame (the ratio of record); drawn: its own\n"
        << "mark of the first frame swapped. Both from the moment the benchmark started it.\n";
    const char* labels[] = {"bare Qt Quick window:           ", "client, external backend:       ",
                            "client, external, second start: ", "client, external, ads in 10 s:  ",
                            "client --demo:                  ",
                            "2nd start, answers 2 s, kept:   ",
                            "2nd start, answers 2 s, none:   "};
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const Summary& x = kinds[k].second;
        out << labels[k] << "grabbed " << number(x.median.ms) << " ms, drawn "
            << number(x.at.value(firstFrame)) << " ms, peak " << number(x.median.peakMiB, 1) << " MiB";
        if (k > 0 && b.median.ms > 0 && b.median.peakMiB > 0 && b.at.value(firstFrame) > 0)
            out << "   ratio: grabbed " << number(x.median.ms / b.median.ms, 2) << ", drawn "
                << number(x.at.value(firstFrame) / b.at.value(firstFrame), 2) << ", memory "
                << number(x.median.peakMiB / b.median.peakMiB, 2);
        if (x.failed)
            out << "   (" << x.failed << " runs never drew)";
        out << "\n";
    }

    {
        const Summary kept = summarise(keptSlow), none = summarise(notKeptSlow);
        out << "\nfirst frame with content (the side bar's channels drawn; the 2 s kinds' \"grabbed\" above):\n"
            << "  kept catalogue " << number(kept.median.ms) << " ms, none " << number(none.median.ms) << " ms";
        if (kept.median.ms > 0)
            out << "   ratio none/kept " << number(none.median.ms / kept.median.ms, 2);
        out << "\n";
    }

    // The phase table: when each phase ended and how long its step took, phases in the order they came.
    QStringList order;
    for (const auto& kind : kinds) {
        qsizetype at = 0;
        for (const QString& name : kind.second.order) {
            if (const qsizetype found = order.indexOf(name); found >= 0)
                at = found + 1;
            else
                order.insert(at++, name);
        }
    }
    out << "\nphase (ms from process start, and the step since the mark before)\n"
        << QStringLiteral("%1").arg(QStringLiteral("phase"), -34);
    for (const auto& kind : kinds)
        out << QStringLiteral(" %1 %2").arg(kind.first, 9).arg(QStringLiteral("step"), 6);
    out << "\n";
    for (const QString& name : order) {
        out << QStringLiteral("%1").arg(name, -34);
        for (const auto& kind : kinds) {
            const Summary& x = kind.second;
            const bool has = x.order.contains(name);
            out << QStringLiteral(" %1 %2")
                       .arg(has ? number(x.at.value(name), 1) : QStringLiteral("-"), 9)
                       .arg(has ? number(x.step.value(name), 1) : QStringLiteral("-"), 6);
        }
        out << "\n";
    }
    return 0;
}
