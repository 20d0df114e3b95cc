#pragma once

#include <QLatin1StringView>
#include <QStringView>

namespace vesnor {

// JSON members and headers whose values never reach a log, an event or a crash report: the sign-in
// token and the SMS code ("passcode") of a phone sign-in.
[[nodiscard]] inline bool isSecretKey(QStringView key) {
    return key.compare(QLatin1StringView("token"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1StringView("passcode"), Qt::CaseInsensitive) == 0;
}

} // namespace vesnor
