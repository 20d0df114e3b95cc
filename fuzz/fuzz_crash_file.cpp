// The crash file, read at start-up (to send its records) and before each new record is added.
#include "fuzz_support.h"
#include "models/sensor_event.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace vesnor;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedCrashFile decoded = decodeCrashFile(fuzz::bytes(data, size));
    if (decoded.damaged == decoded.reason.isEmpty())
        fuzz::fail("a damaged file without a reason, or a reason without damage", decoded.reason);
    QJsonArray array;
    for (const CrashEvent& event : decoded.events) {
        (void)event.toString();
        array.append(event.toJson());
    }
    // The readable records are written back when a new one is added: that file must read whole.
    const DecodedCrashFile again = decodeCrashFile(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (again.damaged)
        fuzz::fail("the rewritten crash file is damaged", again.reason);
    if (again.events != decoded.events)
        fuzz::fail("the rewritten crash file reads back differently");
    return 0;
}
