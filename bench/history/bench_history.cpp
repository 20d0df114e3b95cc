// What the player's periodic position save costs locally, by the size of the stored history.
//
//   bench_history [rounds]      (default 60 per case)
//
// It writes in a temporary folder under the current folder, so run it on the disk a profile lives
// on (a tmpfs makes fsync free and every figure meaningless).
//
// Measured: HistoryService::updateLocalHistory, the local half of addOrUpdateHistory (find the
// episode, move or insert it at the front, encode the list, durable write). The remote add is left
// out on purpose: it is a network round trip that the player does not wait for. For each list size
// (preloaded straight through the preference store, then read by a fresh HistoryStore as at
// start-up; 100 is what the list holds in use) two cases run, each round starting from the
// preloaded list: an update of a record in the middle of the list and an insert of a new episode.
// Also shown: how long the call keeps the UI thread before its task waits for the disk.
// Baseline in the same run and folder: StorageService::setString of a 40-character value.
//
// Then, at 100 records, the figures the save is held to: one update against a raw write of the same
// bytes through the store (setString of the list's text, encoded beforehand), rounds alternating
// between the two in the same file, and the UI thread's share of one save (wall time, and the UI
// thread's own CPU time, which a loaded machine does not inflate). Targets: at most twice the raw
// write, under 1 ms on the UI thread. Also shown: the ordered writer alone against
// QJsonDocument::toJson of the same records, and the whole encoding: as it is made (straight from the
// records' tables) and through the ordered description the records also have.

#include "core/registry.h"
#include "models/json_rules.h"
#include "models/video_history.h"
#include "services/history_service.h"
#include "storage/storage_service.h"
#include "stores/history_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vesnor;

namespace {

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

VodInfo vodInfo(int n) {
    VodInfo info;
    info.vodId = QString::number(100000 + n);
    info.vodTitle = QStringLiteral("一部很长的电视剧名称 %1").arg(n);
    info.vodName = info.vodTitle;
    info.vodYear = QStringLiteral("2024");
    info.vodArea = QStringLiteral("大陆");
    info.vodActor = QStringLiteral("演员甲,演员乙,演员丙,演员丁");
    info.vodDirector = QStringLiteral("导演甲");
    info.pic = QStringLiteral("https://img.example.com/poster/%1.jpg").arg(n);
    info.tId = QStringLiteral("2");
    info.videoTag = {QStringLiteral("剧情"), QStringLiteral("爱情")};
    info.vodContinu = QStringLiteral("更新至40集");
    info.vodUseContent = QString(120, QChar(0x5267));
    return info;
}

QList<VideoHistory> historyOf(int size) {
    QList<VideoHistory> list;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < size; ++i) {
        VideoHistory r;
        r.vodInfo = vodInfo(i);
        r.vurlId = 1;
        r.vurlName = QStringLiteral("第1集");
        r.lastWatchTime = now.addSecs(-i);
        r.playPosition = i;
        r.saveTime = r.lastWatchTime;
        list << r;
    }
    return list;
}

struct Case {
    double totalMs = 0;  // until durable
    double callMs = 0;   // until the call returned its task
};

// Tasks are made in their own statements: g++ 12 destroys a temporary lambda or std::function that
// sits inside a co_await expression twice (here the captured file name, freed while still in use).
QCoro::Task<> putStorage(QString file) {
    auto open = Registry::putAsync<StorageService>([file]() -> QCoro::Task<std::unique_ptr<StorageService>> {
        auto s = std::make_unique<StorageService>(StorageService::Options{file, nullptr, QStringLiteral("bench")});
        co_await s->init();
        co_return s;
    });
    co_await std::move(open);
}

QCoro::Task<std::vector<double>> baseline(int rounds) {
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const QString key = QStringLiteral("bench_small");
        const QString value = QStringLiteral("%1").arg(i, 40, 10, QLatin1Char('0'));
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<bool> write = StorageService::to()->setString(key, value);
        co_await std::move(write);
        samples.push_back(msSince(timer));
    }
    co_return samples;
}

QCoro::Task<std::pair<Case, Case>> historyRun(QString folder, int size, int rounds) {
    const QString file = folder + QStringLiteral("/history-%1.sqlite").arg(size);
    co_await putStorage(file);
    const QString preload = QString::fromUtf8(VideoHistory::listToJsonText(historyOf(size)));
    QCoro::Task<bool> write = StorageService::to()->setString(StorageKeys::videoHistory, preload);
    co_await std::move(write);
    Registry::put(std::make_unique<HistoryService>(nullptr));
    Registry::put(std::make_unique<HistoryStore>(nullptr)); // reads the list as at start-up
    if (HistoryStore::to()->historyList().size() != size)
        qFatal("the preloaded history did not load");

    // Every round starts from the preloaded list, so each case runs at the size it names.
    const QList<VideoHistory> preloaded = HistoryStore::to()->historyList();
    auto measure = [&preloaded](std::function<QCoro::Task<>(int)> step, int rounds) -> QCoro::Task<Case> {
        std::vector<double> total, call;
        for (int i = 0; i < rounds; ++i) {
            HistoryStore::to()->setHistoryList(preloaded);
            QElapsedTimer timer;
            timer.start();
            QCoro::Task<> task = step(i);
            call.push_back(msSince(timer));
            co_await std::move(task);
            total.push_back(msSince(timer));
        }
        co_return Case{median(total), median(call)};
    };
    auto* service = HistoryService::to();
    // The middle record each time: found after half the list, then moved to the front.
    QCoro::Task<Case> updates = measure(
        [service, size](int i) {
            return service->updateLocalHistory(1000 + i, vodInfo(size / 2 + i), 1, QStringLiteral("第1集"));
        },
        rounds);
    const Case update = co_await std::move(updates);
    QCoro::Task<Case> inserts = measure(
        [service](int i) {
            return service->updateLocalHistory(i, vodInfo(900000 + i), 2, QStringLiteral("第2集"));
        },
        rounds);
    const Case insert = co_await std::move(inserts);
    Registry::clear();
    co_return std::make_pair(update, insert);
}

struct Targets {
    double saveMs = 0;
    double rawMs = 0;
    double uiMs = 0;    // wall time until the call returned its task
    double uiCpuMs = 0; // the UI thread's own CPU time in that call
};

// CPU time of the calling thread: what the UI thread itself spends, without the time a busy machine
// keeps it waiting for a core.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One save of the list at the cap against a raw write of the same bytes, in alternating rounds.
QCoro::Task<Targets> targetRun(QString folder, int rounds) {
    constexpr int size = HistoryStore::kMaxRecords;
    co_await putStorage(folder + QStringLiteral("/targets.sqlite"));
    const QString preload = QString::fromUtf8(VideoHistory::listToJsonText(historyOf(size)));
    QCoro::Task<bool> write = StorageService::to()->setString(StorageKeys::videoHistory, preload);
    co_await std::move(write);
    Registry::put(std::make_unique<HistoryService>(nullptr));
    Registry::put(std::make_unique<HistoryStore>(nullptr));
    const QList<VideoHistory> preloaded = HistoryStore::to()->historyList();
    if (preloaded.size() != size)
        qFatal("the preloaded history did not load");

    std::vector<double> save, raw, ui, uiCpu;
    for (int i = 0; i < rounds; ++i) {
        HistoryStore::to()->setHistoryList(preloaded);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        QCoro::Task<> task =
            HistoryService::to()->updateLocalHistory(1000 + i, vodInfo(size / 2), 1, QStringLiteral("第1集"));
        uiCpu.push_back(threadCpuMs() - cpuBefore);
        ui.push_back(msSince(timer));
        co_await std::move(task);
        save.push_back(msSince(timer));

        // The bytes that save wrote, written raw under a key of their own.
        const QString text = QString::fromUtf8(VideoHistory::listToJsonText(HistoryStore::to()->historyList()));
        timer.restart();
        QCoro::Task<bool> rawWrite = StorageService::to()->setString(QStringLiteral("bench_raw"), text);
        co_await std::move(rawWrite);
        raw.push_back(msSince(timer));
    }
    Registry::clear();
    co_return Targets{median(save), median(raw), median(ui), median(uiCpu)};
}

struct Encoding {
    double encodeMs = 0;    // the stored text as the save makes it: a QString straight from the records' tables
    double bytesMs = 0;     // the same text as UTF-8 bytes, straight from the tables
    double describedMs = 0; // the same text through the ordered description: described, then written
    double writeMs = 0;     // the writing alone, from the records' descriptions
    double documentMs = 0; // QJsonDocument::toJson of the same records as JSON objects (keys sorted)
};

// The stored text at the cap against the document writer's text of the same records.
Encoding encodingRun(int rounds) {
    const QList<VideoHistory> list = historyOf(HistoryStore::kMaxRecords);
    const QList<rules::OrderedObject> described = rules::orderedList(list);
    QJsonArray array;
    for (const VideoHistory& record : list)
        array.append(record.toJson());
    const QJsonDocument document(array);
    std::vector<double> encode, encodeBytes, throughDescription, write, toJson;
    qsizetype bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        bytes += VideoHistory::listToJsonString(list).size();
        encode.push_back(msSince(timer));
        timer.restart();
        bytes += VideoHistory::listToJsonText(list).size();
        encodeBytes.push_back(msSince(timer));
        timer.restart();
        QByteArray text = "[";
        for (const VideoHistory& record : list) {
            if (text.size() > 1)
                text += ',';
            record.toOrdered().writeTo(text);
        }
        text += ']';
        bytes += text.size();
        throughDescription.push_back(msSince(timer));
        timer.restart();
        bytes += rules::OrderedObject::arrayText(described).size();
        write.push_back(msSince(timer));
        timer.restart();
        bytes += document.toJson(QJsonDocument::Compact).size();
        toJson.push_back(msSince(timer));
    }
    if (bytes == 0)
        qFatal("nothing was written");
    return {median(encode), median(encodeBytes), median(throughDescription), median(write), median(toJson)};
}

QCoro::Task<int> run(QString folder, int rounds) {
    const QString baseFile = folder + QStringLiteral("/baseline.sqlite");
    co_await putStorage(baseFile);
    std::vector<double> baseSamples = co_await baseline(rounds);
    const double base = median(baseSamples);
    Registry::clear();

    std::printf("baseline: setString of a small value   median %8.3f ms\n\n", base);
    std::printf("%8s  %-7s %14s %9s %16s\n", "records", "case", "median (ms)", "ratio", "UI thread (ms)");
    for (int size : {10, 100, 1000, 10000}) {
        const std::pair<Case, Case> cases = co_await historyRun(folder, size, rounds);
        for (const auto& [name, c] : {std::pair{"update", cases.first}, std::pair{"insert", cases.second}})
            std::printf("%8d  %-7s %14.3f %8.1fx %16.3f\n", size, name, c.totalMs, c.totalMs / base, c.callMs);
        std::fflush(stdout);
    }

    const Encoding e = encodingRun(rounds);
    const Targets t = co_await targetRun(folder, rounds);
    const double ratio = t.saveMs / t.rawMs;
    std::printf("\nat %d records (median of %d alternating rounds):\n", int(HistoryStore::kMaxRecords), rounds);
    std::printf("  QJsonDocument::toJson, records as JSON objects %8.3f ms\n", e.documentMs);
    std::printf("  ordered writer alone, same records             %8.3f ms   %.2fx toJson\n", e.writeMs,
                e.writeMs / e.documentMs);
    std::printf("  stored text through the ordered description     %6.3f ms\n", e.describedMs);
    std::printf("  stored text as UTF-8 straight from the tables    %6.3f ms   %.2fx toJson\n", e.bytesMs,
                e.bytesMs / e.documentMs);
    std::printf("  stored text as the save makes it (UTF-16)        %6.3f ms   %.2fx toJson\n", e.encodeMs,
                e.encodeMs / e.documentMs);
    std::printf("  raw write of the same bytes      %8.3f ms\n", t.rawMs);
    std::printf("  local save                       %8.3f ms   %.2fx the raw write (target <= 2x: %s)\n", t.saveMs,
                ratio, ratio <= 2.0 ? "met" : "missed");
    std::printf("  UI thread for one save           %8.3f ms   (target < 1 ms: %s)\n", t.uiMs,
                t.uiMs < 1.0 ? "met" : "missed");
    // On a busy machine the woken writer thread (or anything else) may keep the UI thread waiting for
    // a core; its own CPU time is what the save costs it.
    std::printf("    of which its own CPU time      %8.3f ms   (target < 1 ms: %s)\n", t.uiCpuMs,
                t.uiCpuMs < 1.0 ? "met" : "missed");
    co_return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench_history-XXXXXX"));
    if (!folder.isValid())
        qFatal("cannot make a folder under the current one");
    std::printf("local watch-history save, %d rounds per case, in %s\n", rounds, qPrintable(folder.path()));
    return QCoro::waitFor(run(folder.path(), rounds));
}
