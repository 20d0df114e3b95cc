// Writes the stored-value seeds of the fuzz corpus the way the stores write their values, from real
// answers of the local backend saved beside them (scripts/fuzz-seeds.sh saves those first).
//   fuzz_make_seeds CORPUS_DIR
#include "core/errors.h"
#include "models/custom_video_config.h"
#include "models/sensor_event.h"
#include "models/user.h"
#include "models/user_config.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "models/video_play_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

using namespace vesnor;

namespace {

// Root of the corpus, set from the command line before any helper runs. Were it empty, the paths
// below would start at the file system's root.
QString g_corpus;

// Gives the "data" object of a saved answer. Only a file that cannot be opened throws; text that
// is not JSON, or an answer whose "data" is not an object, comes back as an empty object, and the
// caller's fromJson decides what that means.
QJsonObject answerData(const QString& name) {
    QFile file(g_corpus + QStringLiteral("/api_result/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DecodeError(QStringLiteral("missing answer ") + file.fileName());
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("data")).toObject();
}

// Puts one seed at corpus/target/name, replacing that of an earlier run. A selector goes in front
// as one raw byte, the way fuzz_stored_values.cpp reads it: selector 2 with "[]" gives the three
// bytes 02 5B 5D. The default of -1 writes the content alone, and since 0 is a real selector the
// test is for >= 0.
void write(const QString& target, const QString& name, const QByteArray& content, int selector = -1) {
    QDir().mkpath(g_corpus + QLatin1Char('/') + target);
    QFile file(g_corpus + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DecodeError(QStringLiteral("cannot write ") + file.fileName());
    if (selector >= 0)
        file.write(QByteArray(1, char(selector)));
    file.write(content);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    g_corpus = QString::fromLocal8Bit(argv[1]);
    // The first missing answer, undecodable record or failed open ends the run with 1; seeds
    // written before it stay on disk.
    try {
        // The selectors are those of fuzz_stored_values.cpp.
        const UserConfig config = UserConfig::fromJson(answerData(QStringLiteral("user_config.json")));
        write(QStringLiteral("stored_values"), QStringLiteral("user_config"),
              QJsonDocument(config.toJson()).toJson(QJsonDocument::Compact), 0);
        const User user = User::fromJson(answerData(QStringLiteral("user.json")));
        write(QStringLiteral("stored_values"), QStringLiteral("user_info"), user.toJsonText(), 1);

        const VideoInfo info = VideoInfo::fromJson(answerData(QStringLiteral("vod_info.json")));
        const VideoPlayUrlDetail episode = VideoPlayUrlDetail::fromJson(answerData(QStringLiteral("episode_detail.json")));
        // Either level may be absent, the info or its id; both cases give an empty id rather than
        // an error.
        const QString vodId = info.vodInfo ? info.vodInfo->vodId.value_or(QString()) : QString();
        // Two shapes of skip point: one with the episode's own two values, one with 90 seconds
        // first and the second value left empty.
        const QList<CustomVideoConfig> points{{vodId, SkipTag{episode.startAt, episode.endAt}},
                                              {QStringLiteral("1"), SkipTag{std::chrono::seconds(90), {}}}};
        write(QStringLiteral("stored_values"), QStringLiteral("custom_skip_points"),
              CustomVideoConfig::listToJsonText(points), 2);

        const QDateTime watched = QDateTime::fromString(QStringLiteral("2026-03-01T20:15:30.250"), Qt::ISODateWithMs);
        VideoHistory watching;
        watching.vodInfo = info.vodInfo;
        // An episode without an id and one whose id is not a number both end as 0, since
        // toLongLong() gives 0 when it fails.
        watching.vurlId = episode.vurlId ? episode.vurlId->toLongLong() : 0;
        watching.vurlName = QStringLiteral("第1集");
        watching.lastWatchTime = watched;
        watching.playPosition = 754;
        watching.saveTime = watched.addDays(-2);
        VideoHistory bare; // what an older client kept: the title and the position only
        bare.vodInfo = info.vodInfo;
        bare.playPosition = 12;
        write(QStringLiteral("stored_values"), QStringLiteral("watch_history"),
              VideoHistory::listToJsonText({watching, bare}), 3);

        // Events as the analytics service queues them; the last one has used up its attempts.
        QList<SensorEvent> events;
        events.append({QStringLiteral("VideoPlay"),
                       QJsonObject{{QStringLiteral("vod_id"), vodId},
                                   {QStringLiteral("vod_name"), info.vodInfo ? info.vodInfo->vodName.value_or(QString()) : QString()},
                                   {QStringLiteral("$is_first_time"), false},
                                   {QStringLiteral("play_duration"), 754}},
                       0});
        events.append({QStringLiteral("AppStart"), QJsonObject{{QStringLiteral("$referrer_title"), QStringLiteral("/root")}}, 2});
        events.append({QStringLiteral("AppEnd"), QJsonObject{}, 3});
        // The limit here is 4, so that the last event's count of 3 is still below it.
        // fuzz_sensor_queue.cpp reads with a limit of 3 and fails if an event with 3 or more is
        // loaded, so this seed takes it straight to that case. No selector: that target takes the
        // whole input as the queue.
        write(QStringLiteral("sensor_queue"), QStringLiteral("queue"), encodeSensorQueue(events, 4).toUtf8());

        // One crash with a stack and an empty object, one with no stack text and a filled object,
        // so that the seed holds both shapes.
        QJsonArray crashes;
        crashes.append(CrashEvent{QStringLiteral("DecodeError: \"vod_id\" is not text"),
                                  QStringLiteral("#0 0x55d0c3a1f2b4 vesnor::VideoInfo::fromJson(QJsonObject const&)+0x54\n"
                                                 "#1 0x55d0c3a0e911 vesnor::PlayerClient::videoInfo(QString) const+0x121"),
                                  1772395200123, QJsonObject{}}
                           .toJson());
        crashes.append(CrashEvent{QStringLiteral("unknown exception"), QString(), 1772395300456,
                                  QJsonObject{{QStringLiteral("page"), QStringLiteral("/player")}}}
                           .toJson());
        write(QStringLiteral("crash_file"), QStringLiteral("crashes"), QJsonDocument(crashes).toJson(QJsonDocument::Compact));

        // The stored records one by one for the record readers, with fuzz_records.cpp's selectors.
        const auto record = [](const QString& name, const QJsonObject& json, int family) {
            write(QStringLiteral("records"), QStringLiteral("stored_") + name,
                  QJsonDocument(json).toJson(QJsonDocument::Compact), family);
        };
        record(QStringLiteral("skip_tag"), points.first().skipTag.toJson(), 19);
        record(QStringLiteral("custom_video_config"), points.first().toJson(), 20);
        record(QStringLiteral("video_history"), watching.toJson(), 21);
        record(QStringLiteral("sensor_event"), events.first().toJson(), 22);
        record(QStringLiteral("crash_event"), crashes.first().toObject(), 23);
        // Number 24 is not written here, and 25 gets a seed only if the saved answer held this
        // part.
        if (info.vodInfo)
            record(QStringLiteral("vod_info"), info.vodInfo->toJson(), 25);
    } catch (const DecodeError& e) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
