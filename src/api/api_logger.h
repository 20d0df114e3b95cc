#pragma once

#include "api/api_request.h"
#include "api/api_result.h"

#include <QString>

#include <functional>

namespace vesnor {

// Prints each backend call and its outcome in debug builds. The sign-in token and the SMS code never
// appear: the "token" header's value and every "token" or "passcode" member of a JSON body are masked.
class ApiLogger {
public:
    using Output = std::function<void(const QString& line)>;

    // On in debug builds; tests switch it on to check what it would print.
    static void setEnabled(bool enabled);
    [[nodiscard]] static bool isEnabled();
    // Where the lines go; empty: the "vesnor.api" category at debug level.
    static void setOutput(Output output);

    void onRequest(const ApiRequest& request) const;
    void onResponse(const ApiRequest& request, const ApiResponse& response) const;
    void onError(const ApiRequest& request, const ApiError& error) const;

    [[nodiscard]] static QString maskedHeaders(const QMap<QString, QString>& headers);
    [[nodiscard]] static QString maskedBody(const QByteArray& body);
};

} // namespace vesnor
