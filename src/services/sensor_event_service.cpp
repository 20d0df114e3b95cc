/*
 * Queues analytics events in memory, mirrors the queue to the store and sends it in batches with a
 * limited number of retries. An event goes from pushEvent() into m_queue, moves to m_inFlight
 * while processQueue() sends it, and then either disappears or returns to the front of the queue.
 * The stored copy covers both containers, so an event being sent is still on record. Most of the
 * work is done in coroutines that can outlive the service, which is why they check alive() after a
 * suspension before touching members. init() restores the stored events and then starts the two
 * send timers.
 */
#include "services/sensor_event_service.h"

#include "api/api_provider.h"
#include "core/detach.h"
#include "services/config_service.h"
#include "storage/storage_service.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrent>

namespace vesnor {

Q_LOGGING_CATEGORY(lcSensor, "vesnor.sensor")

namespace {

const QString kViewMovie = QStringLiteral("ViewMovieSvr");

// Reading the token needs the storage service, so events pushed before it is registered are
// handled with an empty token.
QString currentToken() {
    return Registry::isRegistered<StorageService>() ? StorageStone::token() : QString();
}

} // namespace

// Suspends the caller until the next wakeAll(). Earlier wakes are not remembered, so a caller
// checks its condition before waiting and again in a loop afterwards.
auto SensorEventService::WaitList::wait() {
    struct Awaiter {
        WaitList& list;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { list.m_handles.push_back(handle); }
        void await_resume() const noexcept {}
    };
    return Awaiter{*this};
}

void SensorEventService::WaitList::wakeAll() {
    // Taken first: a resumed task may wait again at once, for the next round.
    const auto handles = std::exchange(m_handles, {});
    // resume() runs the waiting task right here until it suspends again or ends. That task may
    // destroy the service, so the loop uses only the local list.
    for (auto handle : handles)
        handle.resume();
}

// The user id is read when an event is sent, not when it is pushed: events already queued go out
// under the account set by then.
void SensorEventService::setAccount(const QString& userId, bool isUser) {
    m_accountUserId = userId;
    m_accountIsUser = isUser;
}

SensorEventService::SensorEventService(Options options, QObject* parent)
    : QObject(parent)
    , m_options(options) {}

SensorEventService::~SensorEventService() {
    // Tasks waiting for a save or a batch of this object resume now and end, instead of waiting for
    // a signal that can no longer come.
    m_destroying = true;
    m_saveWaiters.wakeAll();
    m_batchWaiters.wakeAll();
}

// A QPointer is cleared only when the QObject base is destroyed, so tasks woken by the destructor
// above still see a non-null pointer. The flag tells them to stop.
bool SensorEventService::alive(const QPointer<SensorEventService>& guard) { return guard && !guard->m_destroying; }

QCoro::Task<> SensorEventService::init() {
    co_await _loadQueue();
    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(m_options.sendInterval);
    // The regular tick sends at most one batch at first and does nothing while another batch runs;
    // the flush timer below forces the whole queue out, even beside a running batch.
    connect(m_sendTimer, &QTimer::timeout, this, [this] {
        if (!m_queue.isEmpty())
            detach(processQueue());
    });
    m_sendTimer->start();
    m_flushTimer = new QTimer(this);
    m_flushTimer->setInterval(m_options.flushInterval);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { detach(processQueue(true)); });
    m_flushTimer->start();
}

// Events being sent at the moment are not included; _eventsToStore() is the list that has them.
QList<SensorEvent> SensorEventService::queue() const {
    QList<SensorEvent> events;
    events.reserve(m_queue.size());
    for (const auto& pending : m_queue)
        events.append(pending.event);
    return events;
}

// ---- the queue --------------------------------------------------------------------------------

QCoro::Task<> SensorEventService::_loadQueue() {
    QPointer<SensorEventService> guard(this);
    try {
        const QString text = StorageService::to()->getString(StorageKeys::sensorEventQueue, QStringLiteral("[]"));
        if (text.isEmpty())
            co_return;
        // Parsing runs on a worker thread with its own copy of the text, and the result is applied
        // after the await, once the service is known to be alive.
        QFuture<DecodedSensorQueue> decoding = QtConcurrent::run([text] { return decodeSensorQueue(text, kMaxRetry); });
        const DecodedSensorQueue decoded = co_await decoding;
        if (!alive(guard))
            co_return;
        if (!decoded.error.isEmpty())
            qCDebug(lcSensor).noquote() << "[SensorEventService] Failed to load events from storage: " + decoded.error;
        // Ids are given afresh on each load. Events pushed while the text was being decoded are
        // already in the queue and stay ahead of the loaded ones.
        for (const auto& event : decoded.events)
            m_queue.append(Pending{m_nextId++, event});
        qCDebug(lcSensor).noquote()
            << QStringLiteral("[SensorEventService] Loaded %1 events from storage").arg(decoded.events.size());
    } catch (const std::exception& e) {
        qCDebug(lcSensor).noquote()
            << "[SensorEventService] Failed to load events from storage: " + QString::fromUtf8(e.what());
    }
}

// What withoutSecret() returns for the properties and the current token is what gets queued, so
// the stored copy and the sent one are both made from it.
void SensorEventService::_enqueue(const QString& event, const QJsonObject& properties) {
    const QString token = currentToken();
    m_queue.append(Pending{m_nextId++, SensorEvent{event, withoutSecret(properties, token).toObject(), 0}});
}

void SensorEventService::pushEvent(const QString& event, const QJsonObject& properties) {
    _enqueue(event, properties);
    // A full batch is sent without waiting for the timer. The task runs up to its first suspension
    // before the save below takes its snapshot; events it has moved by then are in m_inFlight and
    // are still stored.
    if (m_queue.size() >= kBatchSize && m_activeBatches == 0)
        detach(processQueue());
    detach(_saveQueue());
}

// Events without an answer yet are listed first, then the waiting ones. If the process ends during
// a send, such an event can be loaded and sent again, so delivery may happen twice.
QList<SensorEvent> SensorEventService::_eventsToStore() const {
    QList<SensorEvent> events;
    events.reserve(int(m_inFlight.size()) + m_queue.size());
    for (const auto& [id, event] : m_inFlight)
        events.append(event);
    for (const auto& pending : m_queue)
        events.append(pending.event);
    return events;
}

// One write of the stored queue. It touches nothing of the service, so it may finish after the
// service is gone.
static QCoro::Task<> writeQueue(QList<SensorEvent> events) {
    try {
        QFuture<QString> encoding =
            QtConcurrent::run([events] { return encodeSensorQueue(events, SensorEventService::kMaxRetry); });
        const QString text = co_await encoding;
        auto writing = StorageService::to()->setString(StorageKeys::sensorEventQueue, text);
        const bool written = co_await writing;
        if (!written)
            qCDebug(lcSensor) << "[SensorEventService] Failed to save events to storage: the write failed";
    } catch (const std::exception& e) {
        qCDebug(lcSensor).noquote() << "[SensorEventService] Failed to save events to storage: " +
                                           QString::fromUtf8(e.what());
    }
}

// A save asked for while another runs is not dropped: the running save writes once more with the
// newer state before it ends, and the caller waits for that write. Dropping it would lose every
// event pushed during the save if the process ended before the next push.
QCoro::Task<> SensorEventService::_saveQueue() {
    // Each request takes a number and is done when m_savedUpTo reaches it. Say request 1 is being
    // written when request 2 arrives: 2 waits, the first write sets m_savedUpTo to 1, the loop
    // sees 1 < 2 and writes the newer state, and then both are finished.
    const quint64 wanted = ++m_saveRequests;
    QPointer<SensorEventService> guard(this);
    if (m_saving) {
        while (alive(guard) && m_savedUpTo < wanted)
            co_await m_saveWaiters.wait();
        co_return;
    }
    m_saving = true;
    bool present = true;
    while (present && m_savedUpTo < m_saveRequests) {
        // Noted before the snapshot is taken: a request made during the write gets a higher number
        // and so forces another round.
        const quint64 upTo = m_saveRequests;
        auto writing = writeQueue(_eventsToStore());
        co_await writing;
        present = alive(guard);
        if (present) {
            // writeQueue() logs its failures and returns normally, so the number advances after a
            // failed write too and the waiters are released.
            m_savedUpTo = upTo;
            m_saveWaiters.wakeAll();
            present = alive(guard);
        }
    }
    if (!present)
        co_return;
    m_saving = false;
    // whenIdle() and whenSaved() test m_saving. The wake inside the loop finds it still set and
    // they wait again; this one, after the flag is cleared, lets them go on.
    m_saveWaiters.wakeAll();
}

// Idle means that no batch and no save is running. Fewer events than a batch may still sit in the
// queue until the next tick. The loop is needed because a batch ends in a save and may be followed
// by another batch.
QCoro::Task<> SensorEventService::whenIdle() {
    QPointer<SensorEventService> guard(this);
    while (alive(guard) && (m_activeBatches > 0 || m_saving)) {
        if (m_saving)
            co_await m_saveWaiters.wait();
        else
            co_await m_batchWaiters.wait();
    }
}

QCoro::Task<> SensorEventService::whenSaved() {
    QPointer<SensorEventService> guard(this);
    while (alive(guard) && m_saving)
        co_await m_saveWaiters.wait();
}

QCoro::Task<bool> SensorEventService::_send(SensorEvent event) {
    QString phoneKey = m_accountUserId;
    // Without an account the device id identifies the sender; without a config service too, the
    // key stays empty.
    if (phoneKey.isEmpty()) {
        if (auto* config = Registry::tryFind<ConfigService>())
            phoneKey = config->deviceId();
    }
    // An exception is turned into false like an error status, so processQueue() handles both as a
    // failed attempt.
    try {
        auto call = m_client.pushEvent(event.event, phoneKey, event.properties);
        const CallStatus result = co_await std::move(call);
        if (result.isSuccess())
            co_return true;
        qCDebug(lcSensor).noquote() << "[SensorEventService] Failed to send event: " + event.event +
                                           ", error: " + result.messageText();
    } catch (const std::exception& e) {
        qCDebug(lcSensor).noquote() << "[SensorEventService] Failed to send event: " + event.event +
                                           ", exception: " + QString::fromUtf8(e.what());
    }
    co_return false;
}

QCoro::Task<> SensorEventService::processQueue(bool force) {
    // Regular passes run one at a time; only a forced flush may start beside another batch.
    if (!force && m_activeBatches > 0)
        co_return;
    if (m_queue.isEmpty())
        co_return;
    QPointer<SensorEventService> guard(this);
    ++m_activeBatches;
    // A forced flush may run beside a normal batch: each takes its events off the front, so no
    // event is sent by both.
    const qsizetype count = force ? m_queue.size() : std::min<qsizetype>(kBatchSize, m_queue.size());
    const QList<Pending> batch = m_queue.mid(0, count);
    m_queue.remove(0, count);
    // Recorded with no suspension since the events left the queue, so no save can run in between
    // and miss them.
    for (const auto& pending : batch)
        m_inFlight.emplace(pending.id, pending.event);
    bool present = true;
    try {
        QList<Pending> failed;
        for (const auto& pending : batch) {
            auto sending = _send(pending.event);
            const bool sent = co_await sending;
            present = alive(guard);
            if (!present)
                break;
            // An answered event is dropped at once, so a save during the rest of the batch no
            // longer stores it. A failed one stays in m_inFlight until the batch is through, and
            // therefore stays stored.
            if (sent)
                m_inFlight.erase(pending.id);
            else
                failed.append(pending);
        }
        if (present) {
            QList<Pending> retry;
            for (const auto& pending : failed) {
                m_inFlight.erase(pending.id);
                // The first attempt does not count as a retry. If kMaxRetry were 3, failures at
                // counts 0, 1 and 2 would go back as 1, 2 and 3, and a failure at 3 would drop the
                // event after four attempts.
                if (pending.event.retryCount > kMaxRetry - 1) {
                    qCDebug(lcSensor).noquote()
                        << "[SensorEventService] Sensor event failed after max retries: " + pending.event.event;
                    continue;
                }
                Pending again = pending;
                ++again.event.retryCount;
                retry.append(again);
            }
            // Failed events go ahead of those pushed meanwhile, which keeps the older ones first.
            // The save is awaited while this batch still counts as active, so no regular pass
            // starts during it.
            m_queue = retry + m_queue;
            co_await _saveQueue();
            present = alive(guard);
        }
    } catch (const std::exception& e) {
        qCDebug(lcSensor).noquote()
            << "[SensorEventService] Error processing sensor event queue: " + QString::fromUtf8(e.what());
    }
    if (!present)
        co_return;
    // Whatever this batch still holds after an error goes back unchanged rather than vanishing.
    QList<Pending> unanswered;
    // After a normal run nothing of this batch is left in m_inFlight, and the check on erase()
    // keeps events already put back for a retry from being queued twice.
    for (const auto& pending : batch) {
        if (m_inFlight.erase(pending.id) > 0)
            unanswered.append(pending);
    }
    m_queue = unanswered + m_queue;
    // Must come before the next pass is started, since a regular pass returns at once while the
    // count is above zero.
    --m_activeBatches;
    // The next pass starts before anyone hears that this one ended, so that waiting for an idle
    // queue does not end between two passes.
    if (!m_queue.isEmpty())
        detach(processQueue());
    if (alive(guard))
        m_batchWaiters.wakeAll();
}

void SensorEventService::onClose() {
    if (m_sendTimer)
        m_sendTimer->stop();
    if (m_flushTimer)
        m_flushTimer->stop();
    // Only stopped here; the timers are children of this object and are deleted with it.
    for (auto* timer : std::as_const(m_eventTimers))
        timer->stop();
    // A save still encoding on the worker would never reach the store once this object is gone.
    // The store takes a write at once and finishes it before it closes, so the last state is
    // written here on the UI thread.
    if (m_saving) {
        if (auto* storage = Registry::tryFind<StorageService>())
            detach(storage->setString(StorageKeys::sensorEventQueue, encodeSensorQueue(_eventsToStore(), kMaxRetry)));
    }
    // The queue is already on disk; the flush is a best effort while the HTTP client is still there.
    if (!m_queue.isEmpty() && Registry::isRegistered<ApiProvider>())
        detach(processQueue(true));
}

// ---- second counters ----------------------------------------------------------------------------

void SensorEventService::_startCounter(const QString& event) {
    // A counter already running for this event is replaced; two timers on one event would count
    // each second twice.
    if (auto* previous = m_eventTimers.take(event)) {
        previous->stop();
        previous->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setInterval(m_options.counterTick);
    // Adds one per tick, so the total is in seconds only if counterTick is one second. An event
    // without an entry starts from 0.
    connect(timer, &QTimer::timeout, this, [this, event] { ++m_eventSeconds[event]; });
    timer->start();
    m_eventTimers.insert(event, timer);
}

// Resets the count, which resuming does not: a start, 10 ticks, a pause, a resume and 5 more ticks
// give 15, while a second start would give 5.
void SensorEventService::trackTimerStart(const QString& event) {
    m_eventSeconds.insert(event, 0);
    _startCounter(event);
}

// Removes the timer but leaves the count in m_eventSeconds. An event without a timer is ignored.
void SensorEventService::trackTimerStop(const QString& event) {
    if (auto* timer = m_eventTimers.take(event)) {
        timer->stop();
        timer->deleteLater();
    }
}

void SensorEventService::trackTimerPause() { trackTimerStop(kViewMovie); }

// Goes past trackTimerStart() so that the count kept by the pause carries on.
void SensorEventService::trackTimerResume() { _startCounter(kViewMovie); }

// ---- application events -------------------------------------------------------------------------

QCoro::Task<std::optional<Location>> SensorEventService::_location() const {
    if (auto* config = Registry::tryFind<ConfigService>())
        co_return co_await config->location();
    co_return std::nullopt;
}

QCoro::Task<> SensorEventService::trackAppStart() {
    QPointer<SensorEventService> guard(this);
    const auto location = co_await _location();
    if (!alive(guard))
        co_return;
    auto* storage = StorageService::to();
    // The stored flag is read once per service object; later starts use the member.
    if (!m_firstPush)
        m_firstPush = storage->getBool(StorageKeys::isFirstTimePushEvent); // absent reads true
    const bool firstTime = *m_firstPush;
    const QJsonObject properties = _appStartProperties(location, firstTime);
    pushEvent(QStringLiteral("AppStartSvr"), properties);
    if (firstTime) {
        // Cleared before the write is awaited, so another start during that write is not reported
        // as the first.
        m_firstPush = false;
        co_await storage->setBool(StorageKeys::isFirstTimePushEvent, false);
    }
}

QCoro::Task<> SensorEventService::trackAppInstall() {
    QPointer<SensorEventService> guard(this);
    const auto location = co_await _location();
    if (!alive(guard))
        co_return;
    pushEvent(QStringLiteral("AppInstall_svr"), _appInstallProperties(location));
}

QCoro::Task<> SensorEventService::trackAppCrashed(CrashEvent crash) {
    QPointer<SensorEventService> guard(this);
    const auto location = co_await _location();
    if (!alive(guard))
        co_return;
    const QJsonObject properties = _appCrashedProperties(location, crash);
    // The same crash goes out under two event names. The save awaited below is requested after
    // both pushes, so the write it waits for was snapshotted with both events accounted for.
    pushEvent(QStringLiteral("AppCrashedSvr"), properties);
    pushEvent(QStringLiteral("AppCrashed"), properties);
    // The crash file is deleted once this returns: the events must be on disk by then.
    co_await _saveQueue();
}

// The system name and version are each sent under two keys, with and without the dollar sign.
// There is no location to wait for, so the event is queued before this returns.
void SensorEventService::_trackAd(const QString& event, const QString& adId, const QString& openType,
                                  const QString& adType) {
    const auto* config = Registry::tryFind<ConfigService>();
    const QString os = _osName();
    const QString osVersion = config ? config->osVersion() : QString();
    pushEvent(event, {{QStringLiteral("adsvr_id"), adId},
                      {QStringLiteral("adsvr_open_type"), openType},
                      {QStringLiteral("adsvr_type"), adType},
                      {QStringLiteral("os"), os},
                      {QStringLiteral("$os"), os},
                      {QStringLiteral("os_version"), osVersion},
                      {QStringLiteral("$os_version"), osVersion}});
}

void SensorEventService::trackAdShow(const QString& adId, const QString& openType, const QString& adType) {
    _trackAd(QStringLiteral("adsvr_show"), adId, openType, adType);
}

void SensorEventService::trackAdClick(const QString& adId, const QString& openType, const QString& adType) {
    _trackAd(QStringLiteral("adsvr_open"), adId, openType, adType);
}

} // namespace vesnor
