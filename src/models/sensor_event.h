#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vesnor {

// One analytics event waiting in the queue, as the stored queue keeps it.
struct SensorEvent {
    QString event;
    QJsonObject properties;
    int retryCount = 0; // failed send attempts so far

    static SensorEvent fromJson(const QJsonObject& json); // throws DecodeError on a member of the wrong type
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SensorEvent&) const = default;
};

// One uncaught error as the crash file keeps it until the next start uploads it.
struct CrashEvent {
    QString errorMessage;
    QString errorStack;
    qint64 timestamp = 0; // milliseconds since the epoch
    QJsonObject additionalData;

    static CrashEvent fromJson(const QJsonObject& json); // throws DecodeError: every member is required
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const CrashEvent&) const = default;
};

// The stored queue's text: events whose retry count is below maxRetry, as a JSON array. Pure, so it
// can run on a worker thread with a copy of the queue.
[[nodiscard]] QString encodeSensorQueue(const QList<SensorEvent>& events, int maxRetry);

struct DecodedSensorQueue {
    QList<SensorEvent> events; // those with a retry count below maxRetry, oldest first
    QString error;             // empty when the whole text was readable
};
// Reads a stored queue. An unreadable text gives no events and the reason; an unreadable element is
// skipped and named in the reason, so one bad entry does not cost the others.
[[nodiscard]] DecodedSensorQueue decodeSensorQueue(const QString& text, int maxRetry);

struct DecodedCrashFile {
    QList<CrashEvent> events; // the readable records, oldest first
    bool damaged = false;     // some part of the text could not be read
    QString reason;           // why, for the log; empty when nothing was damaged
};
// Reads the crash file's text: an empty (or blank) text holds no records; text that is not a JSON
// array holds none and is damaged; an unreadable element is skipped and marks the file damaged.
[[nodiscard]] DecodedCrashFile decodeCrashFile(const QByteArray& text);

// The sign-in token must never leave the client inside an event or a crash record: every member
// named "token" (or "passcode", the SMS code of a phone sign-in) is masked and every occurrence of
// the token's value in a text is replaced.
[[nodiscard]] QJsonValue withoutSecret(const QJsonValue& value, const QString& token);
[[nodiscard]] QString withoutSecret(const QString& text, const QString& token);

} // namespace vesnor
