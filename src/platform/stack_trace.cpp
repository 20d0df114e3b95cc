/*
 * Captures the calling thread's return addresses and turns each into a numbered text line. On
 * glibc and macOS the C library supplies a symbol string that is taken apart and demangled; on
 * Windows DbgHelp is asked for the name, with the module and offset as fallback. Other platforms
 * get an empty string.
 */
#include "platform/stack_trace.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX // std::max below
#endif
#include <windows.h>
// clang-format off: dbghelp.h needs windows.h first
#include <dbghelp.h>
// clang-format on
#include <mutex>
#elif defined(__GLIBC__) || defined(Q_OS_MACOS)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#define VESNOR_HAVE_EXECINFO 1
#endif

namespace vesnor {

namespace {

QString frameLine(int index, quintptr address, const QString& where) {
    // The address is padded to 16 hex digits. The description goes in last, so a percent sign in
    // it cannot be taken for a placeholder.
    return QStringLiteral("#%1 0x%2 %3").arg(index).arg(address, 16, 16, QLatin1Char('0')).arg(where);
}

#if defined(VESNOR_HAVE_EXECINFO)

// backtrace_symbols gives "module(mangled+0x1f) [0xaddress]", or "module(+0x1f) [...]" for a function
// outside the dynamic symbol table: the name is demangled, the module kept in brackets at the end.
QString describe(const char* symbol) {
    const QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    // Text without such a pair of parentheses is returned whole.
    if (open < 0 || close < 0)
        return text;
    const QString module = text.left(open);
    const QString inside = text.mid(open + 1, close - open - 1);
    // For "/usr/bin/app(_Z3foov+0x1f)" the last plus splits the inside into "_Z3foov" and "+0x1f",
    // and the result is "foo()+0x1f (/usr/bin/app)".
    const qsizetype plus = inside.lastIndexOf(QLatin1Char('+'));
    const QString mangled = plus >= 0 ? inside.left(plus) : inside;
    const QString offset = plus >= 0 ? inside.mid(plus) : QString();
    if (mangled.isEmpty())
        return QStringLiteral("%1%2").arg(module, offset);
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.toLocal8Bit().constData(), nullptr, nullptr, &status), &std::free);
    // Names that are not C++ manglings, such as those of C functions, fail to demangle and are
    // kept as they are.
    const QString name = status == 0 && demangled ? QString::fromLocal8Bit(demangled.get()) : mangled;
    return QStringLiteral("%1%2 (%3)").arg(name, offset, module);
}

#elif defined(Q_OS_WIN)

// DbgHelp is single-threaded: every call goes through one lock.
std::mutex& symbolLock() {
    static std::mutex lock;
    return lock;
}

QString describe(void* address) {
    const std::lock_guard guard(symbolLock());
    // Symbol handling is set up once per process, at the first call and under the lock. If it
    // fails, frames still get their module and offset.
    static const bool ready = [] {
        SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
        return SymInitialize(GetCurrentProcess(), nullptr, TRUE) != FALSE;
    }();
    const auto where = reinterpret_cast<DWORD64>(address);
    QString module;
    HMODULE handle = nullptr;
    // The unchanged-refcount flag means the handle is only borrowed and must not be freed.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &handle)) {
        wchar_t path[MAX_PATH] = {};
        if (GetModuleFileNameW(handle, path, MAX_PATH) > 0)
            module = QString::fromWCharArray(path);
    }
    if (ready) {
        // SYMBOL_INFOW ends in the name's first character and the rest follows it in memory, hence
        // the extra room and the explicit alignment. MaxNameLen has to stay within that room.
        alignas(SYMBOL_INFOW) char buffer[sizeof(SYMBOL_INFOW) + 256 * sizeof(wchar_t)] = {};
        auto* info = reinterpret_cast<SYMBOL_INFOW*>(buffer);
        info->SizeOfStruct = sizeof(SYMBOL_INFOW);
        info->MaxNameLen = 255;
        DWORD64 displacement = 0;
        if (SymFromAddrW(GetCurrentProcess(), where, &displacement, info))
            return QStringLiteral("%1+0x%2 (%3)")
                .arg(QString::fromWCharArray(info->Name))
                .arg(displacement, 0, 16)
                .arg(module);
    }
    const auto base = reinterpret_cast<DWORD64>(handle);
    return handle ? QStringLiteral("%1+0x%2").arg(module).arg(where - base, 0, 16) : QString();
}

#endif

} // namespace

QString captureStackTrace(int skip, int maxFrames) {
    skip = std::max(skip, 0) + 1; // this function's own frame
    maxFrames = std::max(maxFrames, 1);
    // With the defaults, skip becomes 1 and the buffer holds 65 entries: backtrace() also records
    // the skipped frames, leaving up to 64 lines.
    std::vector<void*> frames(static_cast<size_t>(skip + maxFrames));
#if defined(VESNOR_HAVE_EXECINFO)
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    if (count <= skip)
        return {};
    // The strings share one allocation with the array, so a single free releases them all. If it
    // is null, the lines carry addresses only.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames.data(), count), &std::free);
    QStringList lines;
    for (int i = skip; i < count; ++i)
        lines << frameLine(i - skip, reinterpret_cast<quintptr>(frames[i]),
                           symbols ? describe(symbols.get()[i]) : QString());
    return lines.join(QLatin1Char('\n'));
#elif defined(Q_OS_WIN)
    // Here the system drops the skipped frames itself, so the entries start at index 0.
    const USHORT count = CaptureStackBackTrace(static_cast<DWORD>(skip), static_cast<DWORD>(maxFrames), frames.data(), nullptr);
    QStringList lines;
    for (USHORT i = 0; i < count; ++i)
        lines << frameLine(i, reinterpret_cast<quintptr>(frames[i]), describe(frames[i]));
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(frames);
    return {};
#endif
}

} // namespace vesnor
