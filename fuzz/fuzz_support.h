#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vesnor::fuzz {

// Once per fuzzing process: the application object some Qt paths expect, and silence, since the
// decoders log every unreadable input and the fuzzer feeds millions of them.
void init(int* argc, char*** argv);

// The input as bytes (deep copy: the fuzzer's buffer is only borrowed).
[[nodiscard]] QByteArray bytes(const uint8_t* data, size_t size);

// A broken property of a decoder: prints what and aborts, so that the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const QString& detail = {});

} // namespace vesnor::fuzz
