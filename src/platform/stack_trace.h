#pragma once

#include <QString>

namespace vesnor {

// The calling thread's stack as text, innermost frame first, one line per frame:
//     #0 0x00005581c2a4f1d3 vesnor::reportCurrentException()+0x23 (/usr/bin/vesnor)
// A frame whose function the platform cannot name shows its module and the offset in it, which the
// build's debug information resolves later (addr2line -e MODULE OFFSET). Only addresses and symbol
// names: never arguments or memory, so nothing of the program's data can reach a report.
// skip leaves out that many innermost frames besides this function's own; at most maxFrames lines.
// Empty where the platform offers no stack.
[[nodiscard]] QString captureStackTrace(int skip = 0, int maxFrames = 64);

} // namespace vesnor
