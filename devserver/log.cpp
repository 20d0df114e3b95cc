/*
 * Defines the one logging category that the server's messages use.
 */
#include "devserver/log.h"

namespace vesnor::devserver {

Q_LOGGING_CATEGORY(lcDevServer, "vesnor.devserver")

} // namespace vesnor::devserver
