#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/sensor_event.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace vesnor {

struct UncaughtError;

// Keeps uncaught errors in a small JSON file in the documents folder so that they survive the crash,
// and sends them as analytics events at the next start. Errors of the HTTP client are never written.
class CrashReporterService : public QObject, public Lifecycle, public Registered<CrashReporterService> {
    Q_OBJECT

public:
    static constexpr int kMaxEvents = 10;
    static inline const QString fileName = QStringLiteral("crash_events.json");

    // The file lives in directory; empty: the application documents folder.
    explicit CrashReporterService(QString directory = {}, QObject* parent = nullptr);

    // Creates the crash file when it is missing.
    QCoro::Task<> init();
    void onInit() override;  // routes uncaught errors here
    void onClose() override; // and stops doing so

    // Appends one record, keeping the newest ten. Synchronous: the record is on disk when it returns.
    void saveCrashEvent(const QJsonObject& additionalData, const QString& errorMessage, const QString& errorStack);
    // Hands the stored records to the analytics queue, then deletes the file (started after the first
    // frame of a run).
    QCoro::Task<> checkAndUploadCrashEvent();

    [[nodiscard]] QString crashLogPath() const { return m_path; }

    // What the guarded zone hands over; HTTP-client errors are dropped.
    static void handleUncaughtError(const UncaughtError& error);

private:
    void _initCrashLogFile();
    // Puts a copy of an unreadable crash file beside it, so that reading past it loses nothing.
    void _keepAside(const QByteArray& text, const QString& reason) const;

    QString m_path;
};

} // namespace vesnor
