#pragma once

#include <QString>

#include <stdexcept>

namespace vesnor {

// A record field that must have a given JSON type had another one. Decoders throw it; the code that
// decodes a response catches it at its boundary and reports it to the crash path.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An error raised by the HTTP client itself. Such errors are never written to the crash log.
class HttpClientError : public std::runtime_error {
public:
    explicit HttpClientError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace vesnor
