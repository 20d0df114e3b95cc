#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vesnor::fuzz {

// Once per fuzzing process: the application object some Qt paths expect, and silence, since the
// decoders log every unreadable input and the fuzzer feeds millions of them.
void init(int* argc, char*** argv);

// The input as bytes (deep copy: the fuzzer's buffer is only borrowed).
[[nodiscard]] QByteArray bytes(const uint8_t* data, size_t size);

// A broken property of a decoder: prints what and aborts, so that the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const QString& detail = {});

// A record's written object must read back as the same record: the stores read tomorrow what they
// write today.
template <class R> void expectReadsBack(const R& record, const char* family) {
    const QJsonObject written = record.toJson();
    const auto form = [&] { return QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Compact)); };
    std::optional<R> again;
    try {
        again = R::fromJson(written);
    } catch (const DecodeError& e) {
        fail(family, QStringLiteral("its written form does not read: %1 in %2").arg(QString::fromUtf8(e.what()), form()));
    }
    if (!(*again == record))
        fail(family, QStringLiteral("its written form reads back as another record: %1").arg(form()));
}

} // namespace vesnor::fuzz
