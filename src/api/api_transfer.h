#pragma once

#include "api/api_result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

class QNetworkReply;

namespace vesnor {

struct ApiTimeouts {
    std::chrono::milliseconds connect{60000}; // until the response headers arrive
    std::chrono::milliseconds receive{60000}; // between two pieces of the response body
    std::chrono::milliseconds send{60000};    // between two pieces of the request body
    // The whole exchange, however steadily the answer trickles in.
    std::chrono::milliseconds overall{180000};
    // An answer larger than this is abandoned as it arrives (the largest real one is under 1 MB).
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

using TransferOutcome = std::variant<ApiResponse, ApiError>;

// Waits for a reply with the time-outs armed and turns it into an accepted response or an error of
// one of the kinds the retry rule knows. The reply stays owned by the caller.
QCoro::Task<TransferOutcome> awaitReply(QNetworkReply* reply, ApiTimeouts timeouts, QString domain);

// The classification alone, for a finished reply. timedOut is set when our own watchdog aborted it.
[[nodiscard]] TransferOutcome classifyReply(QNetworkReply* reply, std::optional<ApiErrorKind> timedOut,
                                            const QString& domain);

} // namespace vesnor
