#pragma once

#include "clients/telemetry_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/location.h"
#include "models/sensor_event.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <coroutine>
#include <map>
#include <optional>
#include <vector>

class QTimer;

namespace vesnor {

// Analytics ("sensor") events: a queue that survives restarts, sent one event per request in batches
// of up to 20, with bounded retries; per-event second counters; the application start, install and
// crash events. Features build their own event properties and call pushEvent().
class SensorEventService : public QObject, public Lifecycle, public Registered<SensorEventService> {
    Q_OBJECT

public:
    static constexpr int kBatchSize = 20;
    // An event with this many failed attempts is neither stored nor loaded; one more failure drops it.
    static constexpr int kMaxRetry = 3;

    struct Options {
        std::chrono::milliseconds sendInterval{5000};
        std::chrono::milliseconds flushInterval{30000};
        std::chrono::milliseconds counterTick{1000};
    };

    explicit SensorEventService(Options options, QObject* parent = nullptr);
    explicit SensorEventService(QObject* parent = nullptr)
        : SensorEventService(Options{}, parent) {}
    ~SensorEventService() override;

    // Loads the stored queue, then starts the periodic sender and the flush.
    QCoro::Task<> init();

    // The signed-in account as events name it, handed over by the user session on every change:
    // the account's id ("" while there is none: events then name the device) and whether it is a
    // phone user rather than a guest.
    void setAccount(const QString& userId, bool isUser);

    // Queues an event and returns at once; a full batch goes out immediately, the rest with the timers.
    void pushEvent(const QString& event, const QJsonObject& properties = {});
    // "app_number", "$os" and "IOS_frame": the identity every feature event carries.
    [[nodiscard]] static QJsonObject featureIdentity();

    QCoro::Task<> trackAppStart();
    QCoro::Task<> trackAppInstall();
    // Returns once both crash events are queued and the queue is on disk.
    QCoro::Task<> trackAppCrashed(CrashEvent crash);
    void trackAdShow(const QString& adId, const QString& openType, const QString& adType);
    void trackAdClick(const QString& adId, const QString& openType, const QString& adType);

    void trackTimerStart(const QString& event);
    void trackTimerStop(const QString& event);
    void trackTimerPause();  // the viewing counter
    void trackTimerResume(); // the viewing counter, continuing its count
    [[nodiscard]] int getEventDuration(const QString& event) const { return m_eventSeconds.value(event, 0); }

    // Sends up to one batch (force: everything queued) and waits for it.
    QCoro::Task<> processQueue(bool force = false);
    QCoro::Task<> flush() { return processQueue(true); }
    // Waits until no batch is being sent and every requested save is on disk.
    QCoro::Task<> whenIdle();
    // Waits until every requested save is on disk.
    QCoro::Task<> whenSaved();

    [[nodiscard]] QList<SensorEvent> queue() const;
    [[nodiscard]] bool isProcessing() const { return m_activeBatches > 0; }

    void onClose() override;

    // Property sets of the application events, built from what the services know right now.
    [[nodiscard]] QJsonObject _appStartProperties(const std::optional<Location>& location, bool isFirstTime) const;
    [[nodiscard]] QJsonObject _appCrashedProperties(const std::optional<Location>& location,
                                                    const CrashEvent& crash) const;
    [[nodiscard]] QJsonObject _appInstallProperties(const std::optional<Location>& location) const;

private:
    // Tasks of this service waiting for a save or a batch to end. They are resumed directly, never
    // through a queued signal, so a resumption can never arrive after the waiter has moved on.
    class WaitList {
    public:
        [[nodiscard]] auto wait();
        void wakeAll();

    private:
        std::vector<std::coroutine_handle<>> m_handles;
    };

    struct Pending {
        quint64 id = 0;
        SensorEvent event;
    };

    QCoro::Task<> _loadQueue();
    QCoro::Task<> _saveQueue();
    QCoro::Task<bool> _send(SensorEvent event);
    QCoro::Task<std::optional<Location>> _location() const;
    void _enqueue(const QString& event, const QJsonObject& properties);
    void _startCounter(const QString& event);
    void _trackAd(const QString& event, const QString& adId, const QString& openType, const QString& adType);
    // What analytics send as the operating system ("WINDOWS", "LINUX").
    [[nodiscard]] static QString _osName();
    [[nodiscard]] QJsonObject _sharedAppProperties(const std::optional<Location>& location) const;
    [[nodiscard]] static bool alive(const QPointer<SensorEventService>& guard);
    [[nodiscard]] QList<SensorEvent> _eventsToStore() const;

    Options m_options;
    TelemetryClient m_client;
    QList<Pending> m_queue;
    // Taken by a batch and not yet answered. They stay in the stored queue until answered, so a
    // restart in the middle of a batch sends them again rather than losing them.
    std::map<quint64, SensorEvent> m_inFlight;
    quint64 m_nextId = 1;
    int m_activeBatches = 0;
    bool m_saving = false;
    quint64 m_saveRequests = 0; // the newest state asked to be saved
    quint64 m_savedUpTo = 0;    // the newest state on disk (or given up on after a logged failure)
    bool m_destroying = false;
    WaitList m_saveWaiters;
    WaitList m_batchWaiters;
    QTimer* m_sendTimer = nullptr;
    QTimer* m_flushTimer = nullptr;
    QHash<QString, int> m_eventSeconds;
    QHash<QString, QTimer*> m_eventTimers;
    std::optional<bool> m_firstPush;
    QString m_accountUserId;
    bool m_accountIsUser = false;
};

} // namespace vesnor
