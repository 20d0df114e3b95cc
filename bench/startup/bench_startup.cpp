// Time from process start to the first drawn (and grabbed) frame, and peak memory, for the client
// started with --demo in a fresh profile against a bare Qt Quick window, alternating, in one run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

struct Sample {
    double ms = 0;
    double peakMiB = 0;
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

Sample runOnce(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Sample sample;
    while (process.waitForReadyRead(30000)) {
        if (process.readAllStandardOutput().contains("captured")) {
            sample.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            sample.peakMiB = peakMiB(process.processId());
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

Sample median(std::vector<Sample> samples) {
    auto mid = [&](auto key) {
        std::vector<double> v;
        for (const auto& s : samples)
            v.push_back(key(s));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {mid([](const Sample& s) { return s.ms; }), mid([](const Sample& s) { return s.peakMiB; })};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<Sample> client, bare;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir profile;
        client.push_back(runOnce(QStringLiteral(VESNOR_CLIENT),
                                 {QStringLiteral("--demo"), QStringLiteral("--profile"), profile.path(),
                                  QStringLiteral("--capture"), profile.filePath(QStringLiteral("x.png")),
                                  QStringLiteral("--capture-after"), QStringLiteral("0")}));
        bare.push_back(runOnce(QStringLiteral(BARE_WINDOW), {}));
    }
    const Sample c = median(client);
    const Sample b = median(bare);
    QTextStream out(stdout);
    out << "runs " << runs << "\n";
    out << "bare Qt Quick window: first frame " << b.ms << " ms, peak " << b.peakMiB << " MiB\n";
    out << "client --demo:        first frame " << c.ms << " ms, peak " << c.peakMiB << " MiB\n";
    if (b.ms > 0 && b.peakMiB > 0)
        out << "ratio: time " << c.ms / b.ms << ", memory " << c.peakMiB / b.peakMiB << "\n";
    return 0;
}
