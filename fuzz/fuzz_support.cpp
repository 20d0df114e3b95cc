#include "fuzz_support.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace vesnor {

// The backend client's category, which the envelope reader writes to. Its home (the request logger)
// is not part of the fuzz build.
Q_LOGGING_CATEGORY(lcApi, "vesnor.api")

} // namespace vesnor

namespace vesnor::fuzz {

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void init(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (app)
        return;
    qInstallMessageHandler(dropMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // Kept for the life of the process; the fuzzer leaves through exit().
    app = new QCoreApplication(*argc, *argv);
}

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "decoder fault: %s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    std::abort();
}

} // namespace vesnor::fuzz
