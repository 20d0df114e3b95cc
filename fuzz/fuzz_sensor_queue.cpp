// The analytics queue as it is stored between runs: read at start-up on the worker thread.
#include "fuzz_support.h"
#include "models/sensor_event.h"

using namespace vesnor;

namespace {
constexpr int kMaxRetry = 3; // the queue's limit of send attempts
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedSensorQueue decoded = decodeSensorQueue(QString::fromUtf8(fuzz::bytes(data, size)), kMaxRetry);
    for (const SensorEvent& event : decoded.events) {
        if (event.retryCount >= kMaxRetry)
            fuzz::fail("an event past its attempts was loaded", event.toString());
        (void)event.toString();
    }
    // What was loaded is stored again as it was read.
    const DecodedSensorQueue again = decodeSensorQueue(encodeSensorQueue(decoded.events, kMaxRetry), kMaxRetry);
    if (!again.error.isEmpty())
        fuzz::fail("the stored form of a loaded queue does not read", again.error);
    if (again.events != decoded.events)
        fuzz::fail("the stored form of a loaded queue reads back differently");
    return 0;
}
