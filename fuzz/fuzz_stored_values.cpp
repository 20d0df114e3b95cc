// The values the stores keep in the preference store and read back at start-up: the input's first
// byte picks the store, the rest is the stored text.
#include "core/errors.h"
#include "fuzz_support.h"
#include "models/custom_video_config.h"
#include "models/user.h"
#include "models/user_config.h"
#include "models/video_history.h"

#include <QJsonDocument>

using namespace vesnor;

namespace {

// A stored object, read the way the user and user-configuration stores read theirs.
template <class R> void storedObject(const QByteArray& text, const char* store) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return;
    std::optional<R> record;
    try {
        record = R::fromJson(document.object());
    } catch (const DecodeError&) {
        return;
    }
    fuzz::expectReadsBack(*record, store);
}

// A stored list, all or nothing, saved again in the form it is read from.
template <class R> void storedList(const QByteArray& text, const char* store) {
    QList<R> list;
    try {
        list = R::listFromJsonText(text);
    } catch (const DecodeError&) {
        return;
    }
    const QByteArray saved = R::listToJsonText(list);
    QList<R> again;
    try {
        again = R::listFromJsonText(saved);
    } catch (const DecodeError& e) {
        fuzz::fail(store, QStringLiteral("its saved form does not read: %1 in %2")
                              .arg(QString::fromUtf8(e.what()), QString::fromUtf8(saved)));
    }
    if (again != list)
        fuzz::fail(store, QStringLiteral("its saved form reads back differently: %1").arg(QString::fromUtf8(saved)));
    for (const R& record : std::as_const(list))
        (void)record.toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray text = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 4) { // the seeds' first byte: append, never reorder
    case 0:
        storedObject<UserConfig>(text, "user configuration");
        break;
    case 1:
        storedObject<User>(text, "user information");
        break;
    case 2:
        storedList<CustomVideoConfig>(text, "custom skip points");
        break;
    case 3:
        storedList<VideoHistory>(text, "watch history");
        break;
    }
    return 0;
}
