/*
 * Declares the logging category, so that several sources can share it.
 */
#pragma once

#include <QLoggingCategory>

namespace vesnor::devserver {

Q_DECLARE_LOGGING_CATEGORY(lcDevServer)

} // namespace vesnor::devserver
