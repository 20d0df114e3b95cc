/*
 * Turns each backend call and its outcome into a line of text, with header and JSON values masked
 * by their key. The three hooks build the line with maskedHeaders() and maskedBody() and hand it
 * to emitLine(), which passes it to the set output or, without one, to the log category. The
 * switch and the output live in one shared state, so ApiLogger objects hold no settings of their
 * own, and a change takes effect for all of them at once.
 */
#include "api/api_logger.h"

#include "api/api_logging.h"
#include "core/secret_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vesnor {

Q_LOGGING_CATEGORY(lcApi, "vesnor.api")

namespace {

constexpr qsizetype kBodyLimit = 2000;
const QString kMask = QStringLiteral("***");

struct LoggerState {
#ifdef NDEBUG
    bool enabled = false;
#else
    bool enabled = true;
#endif
    ApiLogger::Output output;
};

// Built on first use, so that a setter called during another source's static initialisation
// already finds it ready.
LoggerState& state() {
    static LoggerState s;
    return s;
}

void emitLine(const QString& line) {
    if (!state().enabled)
        return;
    if (state().output)
        state().output(line);
    else
        qCDebug(lcApi).noquote() << line;
}

// Works on copies, so the caller's value stays as it was. A secret key's value is replaced whole,
// whatever its type, and the rest is searched at each depth: [{"token":{"a":1},"id":7}] becomes
// [{"token":"***","id":7}].
QJsonValue maskSecrets(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isSecretKey(it.key()))
                it.value() = kMask;
            else
                it.value() = maskSecrets(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = maskSecrets(*it);
        return array;
    }
    return value;
}

} // namespace

void ApiLogger::setEnabled(bool enabled) {
    state().enabled = enabled;
}
bool ApiLogger::isEnabled() {
    return state().enabled;
}
void ApiLogger::setOutput(Output output) {
    state().output = std::move(output);
}

QString ApiLogger::maskedHeaders(const QMap<QString, QString>& headers) {
    QStringList parts;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const bool secret = isSecretKey(it.key());
        parts << it.key() + QStringLiteral(": ") + (secret ? kMask : it.value());
    }
    return parts.join(QStringLiteral(", "));
}

QString ApiLogger::maskedBody(const QByteArray& body) {
    if (body.isEmpty())
        return QStringLiteral("<empty>");
    QJsonParseError parseError{};
    const auto document = QJsonDocument::fromJson(body, &parseError);
    // Text that is not JSON might hold anything; only its size is shown.
    if (parseError.error != QJsonParseError::NoError || document.isNull())
        return QStringLiteral("<%1 bytes, not JSON>").arg(body.size());
    const QJsonValue masked =
        maskSecrets(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    QString text = jsonValueText(masked);
    // The cut comes after the masking and counts characters of the printed text, while the note
    // gives the size of the raw body: a text of 2500 characters keeps its first 2000.
    if (text.size() > kBodyLimit)
        text = text.left(kBodyLimit) + QStringLiteral("… (%1 bytes)").arg(body.size());
    return text;
}

void ApiLogger::onRequest(const ApiRequest& request) const {
    if (!state().enabled)
        return;
    // One arg() call fills all three places at once. Chained calls would look for markers in text
    // already filled in, and a URL or body holding "%1" would garble the line.
    emitLine(QStringLiteral("--> POST %1 [%2] %3")
                 .arg(request.url.toString(), maskedHeaders(request.headers),
                      request.multipart ? QStringLiteral("<multipart form>") : maskedBody(request.body)));
}

void ApiLogger::onResponse(const ApiRequest& request, const ApiResponse& response) const {
    if (!state().enabled)
        return;
    emitLine(QStringLiteral("<-- %1 %2 %3 %4")
                 .arg(QString::number(response.statusCode), response.statusText, request.url.toString(),
                      maskedBody(response.body)));
}

void ApiLogger::onError(const ApiRequest& request, const ApiError& error) const {
    if (!state().enabled)
        return;
    QString line =
        QStringLiteral("<-- %1 %2: %3").arg(toString(error.kind), request.url.toString(), error.description);
    if (error.response)
        line += QStringLiteral(" [%1 %2] %3")
                    .arg(QString::number(error.response->statusCode), error.response->statusText,
                         maskedBody(error.response->body));
    emitLine(line);
}

} // namespace vesnor
