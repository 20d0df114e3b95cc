// The envelope of every backend answer ({"code", "msg"/"message", "data"}), read from the raw body of
// an accepted answer and of a refused one.
#include "api/api_result.h"
#include "fuzz_support.h"

using namespace vesnor;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = fuzz::bytes(data, size);

    // Never throws: whatever the body, the caller gets a result to test against 200.
    const ApiResult result = ApiResult::success({200, QStringLiteral("OK"), body, QStringLiteral("127.0.0.1")});
    if (result.isSuccess() && (!result.data.isUndefined() && !result.data.isNull() && !result.data.isObject() &&
                               !result.data.isArray() && !result.data.isString() && !result.data.isDouble() &&
                               !result.data.isBool()))
        fuzz::fail("accepted envelope with a data value of no JSON type");
    (void)result.dataJson();
    (void)result.dataList();
    (void)jsonValueText(result.data);
    if (!(ApiResult::success({200, QStringLiteral("OK"), body, QStringLiteral("127.0.0.1")}) == result))
        fuzz::fail("the same body read twice gave two results");

    // A refused answer's body is read for its message; the HTTP status stays the code.
    ApiError error;
    error.kind = ApiErrorKind::badResponse;
    error.response = ApiResponse{502, QStringLiteral("Bad Gateway"), body, QStringLiteral("127.0.0.1")};
    const ApiResult refused = ApiResult::failure(error);
    if (refused.code != 502 || !refused.message)
        fuzz::fail("a refused answer lost its status or message", QString::number(refused.code));
    return 0;
}
