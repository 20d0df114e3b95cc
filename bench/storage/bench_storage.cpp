// Durable write latency of the preference store for a 300 KB value.
//
//   bench_storage [writes]      (default 200)
//
// It writes in a temporary folder under the current folder, so run it on the disk a profile lives
// on (a tmpfs makes fsync free and every figure meaningless).
//
// Each write is awaited before the next one starts, as a service saving its state does. Two
// baselines run in the same process and folder: a QSaveFile of the same bytes with fsync before the
// rename (a durable plain file), and a raw QSqlQuery upsert on the calling thread with the store's own
// settings (WAL, synchronous=FULL). Also reported: how long setString keeps the UI thread before it
// returns its task, against the time until that task completes, and bursts of writes not awaited.

#include "storage/storage_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace vesnor;

namespace {

constexpr int valueChars = 300 * 1024;

struct Stats {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Stats stats(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95), samples.back()};
}

void print(const char* name, const Stats& s) {
    std::printf("  %-44s median %8.3f ms   p95 %8.3f ms   max %8.3f ms\n", name, s.median, s.p95, s.max);
}

QString payload(int round) {
    QString value(valueChars, QLatin1Char('a' + round % 26));
    value.replace(0, 12, QStringLiteral("%1").arg(round, 12, 10, QLatin1Char('0')));
    return value;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

std::vector<double> saveFileBaseline(const QString& folder, int writes) {
    std::vector<double> samples;
    for (int i = 0; i < writes; ++i) {
        const QByteArray bytes = payload(i).toUtf8();
        QElapsedTimer timer;
        timer.start();
        QSaveFile file(folder + QStringLiteral("/plain.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
            ::fsync(file.handle()) != 0 || !file.commit())
            qFatal("plain file write failed");
        samples.push_back(msSince(timer));
    }
    return samples;
}

std::vector<double> rawSqliteBaseline(const QString& folder, int writes) {
    std::vector<double> samples;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(folder + QStringLiteral("/raw.sqlite"));
        if (!db.open())
            qFatal("raw sqlite open failed");
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        query.exec(
            QStringLiteral("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                           "value TEXT NOT NULL) WITHOUT ROWID"));
        query.prepare(
            QStringLiteral("INSERT INTO preferences (key, kind, value) VALUES (?, 'text', ?) "
                           "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"));
        for (int i = 0; i < writes; ++i) {
            const QString value = payload(i);
            QElapsedTimer timer;
            timer.start();
            query.bindValue(0, QStringLiteral("video_history"));
            query.bindValue(1, value);
            if (!query.exec())
                qFatal("raw sqlite insert failed: %s", qPrintable(query.lastError().text()));
            samples.push_back(msSince(timer));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return samples;
}

struct StoreSamples {
    std::vector<double> uiThread;
    std::vector<double> durable;
    double burstMs = 0;
    double smallBurstMs = 0;
};

constexpr int smallWrites = 1000;

QCoro::Task<StoreSamples> storeRun(const QString& folder, int writes) {
    StoreSamples result;
    StorageService store({folder + QStringLiteral("/store.sqlite"), {}, {}});
    co_await store.init();
    for (int i = 0; i < writes; ++i) {
        const QString value = payload(i);
        QElapsedTimer timer;
        timer.start();
        auto task = store.setString(StorageKeys::videoHistory, value);
        result.uiThread.push_back(msSince(timer));
        if (!co_await std::move(task))
            qFatal("store write failed");
        result.durable.push_back(msSince(timer));
    }
    // A burst: every write handed over at once, then one wait for all of them.
    QElapsedTimer burst;
    burst.start();
    std::vector<QCoro::Task<bool>> pending;
    for (int i = 0; i < writes; ++i)
        pending.push_back(store.setString(QStringLiteral("burst_%1").arg(i % 20), payload(i)));
    co_await store.flush();
    result.burstMs = msSince(burst);
    for (auto& task : pending)
        co_await std::move(task);
    // Small values, as most keys hold: queued writes share a commit.
    pending.clear();
    burst.restart();
    for (int i = 0; i < smallWrites; ++i)
        pending.push_back(store.setString(QStringLiteral("small_%1").arg(i % 50),
                                          QString(1024, QLatin1Char('a' + i % 26))));
    co_await store.flush();
    result.smallBurstMs = msSince(burst);
    for (auto& task : pending)
        co_await std::move(task);
    store.onClose();
    co_return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int writes = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench_storage-XXXXXX"));
    if (!folder.isValid())
        qFatal("no temporary folder");

    std::printf("Preference store: %d writes of a %d KB value, each awaited before the next\n", writes,
                valueChars / 1024);
    std::printf("  folder: %s\n", qPrintable(folder.path()));

    const Stats plain = stats(saveFileBaseline(folder.path(), writes));
    const Stats raw = stats(rawSqliteBaseline(folder.path(), writes));
    const StoreSamples store = QCoro::waitFor(storeRun(folder.path(), writes));
    const Stats durable = stats(store.durable);
    const Stats ui = stats(store.uiThread);

    print("baseline: QSaveFile + fsync + rename", plain);
    print("baseline: raw SQLite upsert on this thread", raw);
    print("StorageService::setString until durable", durable);
    print("StorageService::setString on the UI thread", ui);
    std::printf("Ratios (median / p95):\n");
    std::printf("  store vs plain durable file   %6.2f / %6.2f\n", durable.median / plain.median,
                durable.p95 / plain.p95);
    std::printf("  store vs raw SQLite upsert    %6.2f / %6.2f\n", durable.median / raw.median,
                durable.p95 / raw.p95);
    std::printf("  UI-thread share of a write    %6.3f / %6.3f\n", ui.median / durable.median,
                ui.p95 / durable.p95);
    std::printf("Burst: %d writes not awaited, then flush: %.1f ms total, %.3f ms per write\n", writes,
                store.burstMs, store.burstMs / writes);
    std::printf("Burst: %d writes of 1 KB not awaited, then flush: %.1f ms total, %.3f ms per write\n",
                smallWrites, store.smallBurstMs, store.smallBurstMs / smallWrites);
    return 0;
}
