// Every record family's reader as the clients and services use it on a backend answer's "data": the
// input's first byte picks the family, the rest is the JSON. An object is read as one record, an array
// as a list of them (the way list answers are read).
//
// Besides not crashing, a record that reads must write its forms; the records the stores keep (and
// those they contain) must also write a form that reads back to the same record, since the stores
// read tomorrow what they write today. Answer-only records write for the logs, partly with their
// member names instead of the wire keys, and are never read back.
//
// Answers are read straight from their bytes (json::parse) and stored values from a QJsonDocument:
// every input is read both ways, which must agree on the parse error, on every value, and on the
// records or the refusal's message.
#include "clients/record_list.h"
#include "core/errors.h"
#include "fuzz_support.h"
#include "json_compare.h"
#include "models/ad.h"
#include "models/ad_config.h"
#include "models/category.h"
#include "models/json_rules.h"
#include "models/channel.h"
#include "models/collection.h"
#include "models/custom_video_config.h"
#include "models/discover.h"
#include "models/feedback.h"
#include "models/history.h"
#include "models/invite.h"
#include "models/location.h"
#include "models/message.h"
#include "models/rank.h"
#include "models/search.h"
#include "models/sensor_event.h"
#include "models/skip_tag.h"
#include "models/system_config.h"
#include "models/user.h"
#include "models/user_config.h"
#include "models/video_comment.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "models/video_play_list.h"
#include "models/vod_type.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

using namespace vesnor;

namespace {

enum class Written { readsBack, writeOnly };

template <class R> void check(const R& record, const char* family, Written written) {
    (void)record.toString();
    if (written == Written::writeOnly)
        (void)record.toJson();
    else
        fuzz::expectReadsBack(record, family);
}

// The records of one input, or the refusal's message.
template <class R> struct Outcome {
    QList<R> records;
    std::optional<QString> refusal;
};

template <class R> Outcome<R> outcomeOf(const json::Value& data) {
    Outcome<R> outcome;
    try {
        if (data.isObject())
            outcome.records.append(rules::readRecord<R>(data));
        else if (data.isArray())
            outcome.records = recordList<R>(data.elements(), QStringLiteral("not an object"));
    } catch (const DecodeError& e) {
        // The documented refusal of a value of the wrong type.
        outcome.refusal = QString::fromUtf8(e.what());
    }
    return outcome;
}

template <class R> void read(const QByteArray& bytes, const char* family, Written written) {
    QJsonParseError documentError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &documentError);
    QJsonParseError error{};
    const json::Value parsed = json::parse(bytes, &error);
    if (error.error != documentError.error || error.offset != documentError.offset)
        fuzz::fail("json::parse", QStringLiteral("error %1 at %2, QJsonDocument: %3 at %4")
                                .arg(error.error).arg(error.offset).arg(documentError.error).arg(documentError.offset));
    const json::Value reference = document.isObject()  ? json::Value(document.object())
                                  : document.isArray() ? json::Value(document.array())
                                                       : json::Value();
    if (const QString difference = test::jsonDifference(parsed, reference.toJsonValue()); !difference.isEmpty())
        fuzz::fail("json::parse", difference);

    const Outcome<R> fromDocument = outcomeOf<R>(reference);
    const Outcome<R> fromBytes = outcomeOf<R>(parsed);
    if (fromBytes.refusal != fromDocument.refusal)
        fuzz::fail(family, QStringLiteral("refused as \"%1\" from bytes, as \"%2\" from the document")
                         .arg(fromBytes.refusal.value_or(QStringLiteral("-")), fromDocument.refusal.value_or(QStringLiteral("-"))));
    // The comment page's equality is the identity of its list (see video_comment.h): its records are
    // compared by their forms, which show every member.
    bool same = fromBytes.records.size() == fromDocument.records.size();
    for (qsizetype i = 0; same && i < fromBytes.records.size(); ++i) {
        const R& a = fromBytes.records[i];
        const R& b = fromDocument.records[i];
        if constexpr (std::is_same_v<R, VideoComment>)
            same = a.toString() == b.toString() && a.toJsonText() == b.toJsonText();
        else
            same = a == b;
    }
    if (!same) {
        const auto shown = [](const QList<R>& records) {
            QStringList texts;
            for (const R& record : records)
                texts.append(record.toString());
            return texts.join(QLatin1Char('\n'));
        };
        fuzz::fail(family, QStringLiteral("the records read from bytes differ from those read from the document:\n%1\n%2")
                               .arg(shown(fromBytes.records), shown(fromDocument.records)));
    }
    for (const R& record : fromDocument.records)
        check(record, family, written);
}

using Reader = void (*)(const QByteArray&);

#define STORED(Record) +[](const QByteArray& d) { read<Record>(d, #Record, Written::readsBack); }
#define ANSWER(Record) +[](const QByteArray& d) { read<Record>(d, #Record, Written::writeOnly); }

// The order is the seeds' first byte: append, never reorder. The ad records are not kept, but their
// written forms read back all the same; the start-up ads write their jump by name, which reads as none.
const Reader kFamilies[] = {
    ANSWER(Channel),            ANSWER(MicroChannel),         ANSWER(Category),
    ANSWER(SystemConfig),       STORED(User),                 STORED(UserConfig),
    ANSWER(VideoInfo),          ANSWER(VideoComment),         ANSWER(VideoPlayList),
    ANSWER(VideoPlayUrlDetail), ANSWER(VideoPlayUrlResource), ANSWER(History),
    ANSWER(Location),           ANSWER(Discover),             ANSWER(RankPagination),
    ANSWER(SubRankPagination),  ANSWER(SearchCondition),      ANSWER(SearchResult),
    ANSWER(VodType),            STORED(SkipTag),              STORED(CustomVideoConfig),
    STORED(VideoHistory),       STORED(SensorEvent),          STORED(CrashEvent),
    ANSWER(CategoryVideo),      STORED(VodInfo),              ANSWER(DiscoverSection),
    STORED(Collection),         STORED(CollectionList),       STORED(InviteInfo),
    STORED(InviteRecord),       STORED(InviteRecordPagination), STORED(PlayAd),
    STORED(PlayAdConfig),       ANSWER(ActivityAd),           ANSWER(ActivityAdConfig),
    STORED(ADInfo),             STORED(VideoSideData),        STORED(FeedbackTag),
    STORED(FeedbackList),       STORED(Message),
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Reader reader = kFamilies[data[0] % std::size(kFamilies)];
    reader(fuzz::bytes(data + 1, size - 1));
    return 0;
}
