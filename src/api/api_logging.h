#pragma once

#include <QLoggingCategory>

namespace vesnor {

// The backend client's one category. Nothing written to it ever carries the sign-in token.
Q_DECLARE_LOGGING_CATEGORY(lcApi)

} // namespace vesnor
