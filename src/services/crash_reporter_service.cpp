/*
 * Appends uncaught errors to a bounded JSON file and, on a separate call, hands them to the
 * analytics service and deletes the file. onInit installs handleUncaughtError, which looks the
 * service up in the registry and passes the error to saveCrashEvent. For each new record the whole
 * file is read, extended and written back. Both the saving and the uploading path copy damaged
 * content aside before they go on. Standard exceptions from the file work are caught and logged
 * here, so that recording a crash does not raise a further error.
 */
#include "services/crash_reporter_service.h"

#include "core/app_paths.h"
#include "core/detach.h"
#include "core/errors.h"
#include "services/sensor_event_service.h"
#include "storage/storage_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>

#include <stdexcept>

namespace vesnor {

Q_LOGGING_CATEGORY(lcCrash, "vesnor.crash")

namespace {

// The registration check lets a crash be recorded while no storage service exists; asking for the
// token then would need a service that is not there.
QString currentToken() {
    return Registry::isRegistered<StorageService>() ? StorageStone::token() : QString();
}

// Reads the name and error text from the device, so call it while the failed file object is still
// alive and before another operation on it.
std::runtime_error fileError(const QString& what, const QFileDevice& file) {
    return std::runtime_error((what + QStringLiteral(" ") + file.fileName() + QStringLiteral(": ") + file.errorString())
                                  .toStdString());
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("cannot read"), file);
    return file.readAll();
}

void writeWhole(const QString& path, const QByteArray& content) {
    // Written beside and renamed over, so a crash while writing never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("cannot write"), file);
    if (file.write(content) != content.size())
        throw fileError(QStringLiteral("cannot write"), file);
    // Until commit succeeds the old file at path is untouched; leaving through one of the
    // exceptions above discards the temporary file.
    if (!file.commit())
        throw fileError(QStringLiteral("cannot replace"), file);
}

} // namespace

CrashReporterService::CrashReporterService(QString directory, QObject* parent)
    : QObject(parent) {
    if (directory.isEmpty())
        directory = AppPaths::documentsDir();
    if (directory.isEmpty()) // no documents folder on this system
        directory = AppPaths::dataDir();
    // Made absolute once, so a later change of the working directory does not move the file
    // between saving and uploading.
    m_path = QDir(directory).absoluteFilePath(fileName);
}

QCoro::Task<> CrashReporterService::init() {
    _initCrashLogFile();
    co_return;
}

void CrashReporterService::_initCrashLogFile() {
    try {
        // An existing file may hold records of an earlier run that still wait for upload, so it is
        // left as it is.
        if (QFileInfo::exists(m_path))
            return;
        const QString dir = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(dir))
            throw std::runtime_error(("cannot create the folder " + dir).toStdString());
        QFile file(m_path);
        // NewOnly fails if the file appeared after the check above, where a plain WriteOnly would
        // truncate it. The new file has zero bytes, which checkAndUploadCrashEvent takes as
        // nothing to send.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw fileError(QStringLiteral("cannot create"), file);
    } catch (const std::exception& e) {
        qCDebug(lcCrash).noquote() << "[CrashReporterService] Failed to init crash log file: " +
                                          QString::fromUtf8(e.what());
    }
}

void CrashReporterService::onInit() { setUncaughtErrorHandler(&CrashReporterService::handleUncaughtError); }

void CrashReporterService::onClose() { setUncaughtErrorHandler({}); }

void CrashReporterService::handleUncaughtError(const UncaughtError& error) {
    if (error.fromHttpClient)
        return;
    // Looked up for each error because this function is static: when no reporter is registered the
    // error is dropped here.
    if (auto* reporter = Registry::tryFind<CrashReporterService>())
        reporter->saveCrashEvent({}, error.message, error.stackTrace);
}

void CrashReporterService::_keepAside(const QByteArray& text, const QString& reason) const {
    const QFileInfo info(m_path);
    // crash_events.json becomes crash_events.damaged-<day>-<time>.json in the same folder. The
    // milliseconds at the end keep copies made within one second apart.
    const QString aside = info.absoluteDir().absoluteFilePath(
        QStringLiteral("%1.damaged-%2.json")
            .arg(info.completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
    // Throws when the copy cannot be written, which stops the caller before it overwrites or
    // deletes the only original.
    writeWhole(aside, text);
    qCWarning(lcCrash).noquote() << "[CrashReporterService] The crash file could not be read (" + reason +
                                        "); it was kept as " + aside;
}

void CrashReporterService::saveCrashEvent(const QJsonObject& additionalData, const QString& errorMessage,
                                          const QString& errorStack) {
    try {
        QList<CrashEvent> events;
        if (QFileInfo::exists(m_path)) {
            // A file that cannot be read is not overwritten: the error reaches the log instead.
            const QByteArray text = readWhole(m_path);
            DecodedCrashFile decoded = decodeCrashFile(text);
            if (decoded.damaged)
                _keepAside(text, decoded.reason);
            // Entries that could be decoded carry on into the new file even when others were
            // damaged.
            events = std::move(decoded.events);
        }
        const QString token = currentToken();
        // Message, stack and additional data each pass through withoutSecret with the current
        // token before the record reaches the disk.
        events.append(CrashEvent{withoutSecret(errorMessage, token), withoutSecret(errorStack, token),
                                 QDateTime::currentMSecsSinceEpoch(),
                                 withoutSecret(additionalData, token).toObject()});
        // New records go to the end, so the oldest is first: with 10 stored, the append makes 11
        // and one is dropped. The loop also shortens a file that already held more.
        while (events.size() > kMaxEvents)
            events.removeFirst();
        QJsonArray array;
        for (const auto& event : std::as_const(events))
            array.append(event.toJson());
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeWhole(m_path, QJsonDocument(array).toJson(QJsonDocument::Compact));
    } catch (const std::exception& e) {
        qCDebug(lcCrash).noquote() << "[CrashReporterService] Failed to save crash event: " +
                                          QString::fromUtf8(e.what());
    }
}

QCoro::Task<> CrashReporterService::checkAndUploadCrashEvent() {
    // A local copy, because the service may be destroyed during the waits below and m_path with
    // it.
    const QString path = m_path;
    if (!QFileInfo::exists(path))
        co_return;
    try {
        const QByteArray text = readWhole(path);
        if (text.trimmed().isEmpty())
            co_return;
        QJsonParseError parseError{};
        const auto document = QJsonDocument::fromJson(text, &parseError);
        // The throw skips the removal at the end, so text that is not JSON stays on disk.
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error(("not JSON: " + parseError.errorString()).toStdString());
        if (document.isArray()) {
            const DecodedCrashFile decoded = decodeCrashFile(text);
            const QList<CrashEvent>& events = decoded.events;
            // Unreadable entries are kept beside, so the readable ones are not sent again at
            // every start while the file stays.
            if (decoded.damaged)
                _keepAside(text, decoded.reason);
            auto* sensor = SensorEventService::to();
            QPointer<SensorEventService> sensorGuard(sensor);
            // The guard is tested before each record, since the sensor service can be destroyed
            // while the previous one is awaited.
            for (qsizetype i = 0; i < events.size() && sensorGuard; ++i) {
                // Waited for, so that the file goes only once its records are in the stored queue.
                auto handing = sensorGuard->trackAppCrashed(events.at(i));
                co_await handing;
            }
            // Leaving by exception keeps the file, so the records that were not handed over are
            // still there for a later call.
            if (!sensorGuard)
                throw std::runtime_error("the analytics service closed during the upload");
        }
        if (!QFile::remove(path))
            throw std::runtime_error(("cannot delete " + path).toStdString());
    } catch (const std::exception& e) {
        qCDebug(lcCrash).noquote() << "[CrashReporterService] Failed to check and upload crash event: " +
                                          QString::fromUtf8(e.what());
    }
}

} // namespace vesnor
