// Backend addresses and pictures: only what this reader accepts is ever opened or shown.
#include "fuzz_support.h"
#include "utils/parse_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace vesnor;

namespace {

void accepts(const QString& text) {
    const std::optional<QString> url = ParseUtils::parseHttpUrl(text);
    if (url != ParseUtils::parseHttpUrlFully(text))
        fuzz::fail("the quick recognition and the full parse disagree", text);
    if (!url)
        return;
    if (!url->startsWith(QLatin1String("http://")) && !url->startsWith(QLatin1String("https://")))
        fuzz::fail("an accepted address is not http(s)", *url);
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        fuzz::fail("an accepted address has no host", *url);
    // An address once made usable is left as it is.
    if (ParseUtils::parseHttpUrl(*url) != url)
        fuzz::fail("an accepted address is not accepted unchanged", *url);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    accepts(QString::fromUtf8(input));
    // The same input as a record field: any JSON value in a one-element list.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (document.isArray() && !document.array().isEmpty()) {
        const QJsonValue value = document.array().first();
        if (const auto url = ParseUtils::parseHttpUrl(value))
            accepts(*url);
    }
    return 0;
}
