// Every record family's reader as the clients and services use it on a backend answer's "data": the
// input's first byte picks the family, the rest is the JSON. An object is read as one record, an array
// as a list of them (the way list answers are read).
//
// Besides not crashing, a record that reads must write its forms; the records the stores keep (and
// those they contain) must also write a form that reads back to the same record, since the stores
// read tomorrow what they write today. Answer-only records write for the logs, partly with their
// member names instead of the wire keys, and are never read back.
#include "clients/record_list.h"
#include "core/errors.h"
#include "fuzz_support.h"
#include "models/ad.h"
#include "models/ad_config.h"
#include "models/category.h"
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

template <class R> void read(const QJsonDocument& document, const char* family, Written written) {
    try {
        if (document.isObject()) {
            check(R::fromJson(document.object()), family, written);
        } else if (document.isArray()) {
            for (const R& record : recordList<R>(document.array(), QStringLiteral("not an object")))
                check(record, family, written);
        }
    } catch (const DecodeError&) {
        // The documented refusal of a value of the wrong type.
    }
}

using Reader = void (*)(const QJsonDocument&);

#define STORED(Record) +[](const QJsonDocument& d) { read<Record>(d, #Record, Written::readsBack); }
#define ANSWER(Record) +[](const QJsonDocument& d) { read<Record>(d, #Record, Written::writeOnly); }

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
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1));
    reader(document);
    return 0;
}
