#include "storage/storage_service.h"

#include "core/detach.h"
#include "platform/keychain.h"
#include "storage/storage_sqlite.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vesnor {

Q_LOGGING_CATEGORY(lcStorage, "vesnor.storage")

using storage::StoredValue;
using storage::WriteOp;

namespace {

// A write handed to the writer thread; done is fulfilled once it is committed (or has failed).
// A request without an op is a barrier: it completes when everything before it has.
struct WriteRequest {
    std::optional<WriteOp> op;
    QPromise<bool> done;
};

// Writes never run on the UI thread: one thread with its own connection takes them in the order
// they were asked for, so the last write to a key wins. Requests that queue up while a commit is
// running go into the next transaction together; each is reported only after that commit.
class StorageWriter {
public:
    explicit StorageWriter(QString filePath)
        : m_filePath(std::move(filePath)) {}
    ~StorageWriter() { finish(); }

    QFuture<storage::OpenOutcome> start() {
        m_opened.start();
        auto future = m_opened.future();
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->setObjectName(QStringLiteral("vesnor.storage.writer"));
        m_thread->start();
        return future;
    }

    QFuture<bool> enqueue(std::optional<WriteOp> op) {
        WriteRequest request{std::move(op), {}};
        request.done.start();
        auto future = request.done.future();
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                request.done.addResult(false);
                request.done.finish();
                return future;
            }
            m_queue.push_back(std::move(request));
        }
        m_wake.notify_one();
        return future;
    }

    // Commits everything queued so far, then ends the thread. Blocks.
    void finish() {
        if (!m_thread)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread->wait();
        m_thread.reset();
    }

private:
    static constexpr int maxBatchWrites = 256;
    static constexpr qsizetype maxBatchChars = 1024 * 1024;

    void run() {
        storage::SqliteStore store(m_filePath);
        storage::OpenOutcome outcome = store.open();
        const bool usable = outcome.ok;
        m_opened.addResult(std::move(outcome));
        m_opened.finish();

        for (;;) {
            std::deque<WriteRequest> batch;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
                if (m_queue.empty())
                    return;
                qsizetype chars = 0;
                while (!m_queue.empty() && batch.size() < maxBatchWrites &&
                       (batch.empty() || chars < maxBatchChars)) {
                    if (m_queue.front().op && m_queue.front().op->value)
                        chars += m_queue.front().op->value->size();
                    batch.push_back(std::move(m_queue.front()));
                    m_queue.pop_front();
                }
            }
            commit(store, usable, batch);
        }
    }

    static void commit(storage::SqliteStore& store, bool usable, std::deque<WriteRequest>& batch) {
        QList<WriteOp> ops;
        for (const auto& request : batch) {
            if (request.op)
                ops << *request.op;
        }
        QString error;
        if (!usable || ops.isEmpty() || store.apply(ops, &error)) {
            for (auto& request : batch)
                settle(request.done, usable || !request.op);
            return;
        }
        // One bad write must not take the others down with it: retry them one by one.
        qCWarning(lcStorage).noquote()
            << "Writing" << ops.size() << "values together failed (" + error + "); writing them one by one";
        for (auto& request : batch) {
            bool ok = true;
            if (request.op && !store.apply({*request.op}, &error)) {
                ok = false;
                qCWarning(lcStorage).noquote() << "保存" << request.op->key << "失败: " + error;
            }
            settle(request.done, ok);
        }
    }

    static void settle(QPromise<bool>& promise, bool ok) {
        promise.addResult(ok);
        promise.finish();
    }

    QString m_filePath;
    QPromise<storage::OpenOutcome> m_opened;
    std::unique_ptr<QThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<WriteRequest> m_queue;
    bool m_stopping = false;
};

// A write of the token, taken in turn by the token pump. A barrier only waits for the ones before.
struct TokenRequest {
    enum class Type { write, remove, barrier };
    Type type = Type::write;
    StoredValue value;
    std::shared_ptr<QPromise<bool>> done;
};

} // namespace

struct StorageService::Private {
    StorageService* service = nullptr;
    Options options;
    storage::ValueMap values;
    std::unique_ptr<StorageWriter> writer;
    bool initCalled = false;
    bool ready = false;
    bool closed = false;

    // Where the token lives this run: the keychain when one answered at init, else the store.
    bool tokenInKeychain = false;
    std::deque<TokenRequest> tokenQueue;
    bool tokenPumpRunning = false;
    // The token is in a keychain that did not answer at open: asked again until it does.
    bool tokenPending = false;

    QCoro::Task<> open();
    QCoro::Task<> openToken();
    QCoro::Task<> retryToken();
    void settleToken();
    void markTokenInKeychain(bool inKeychain);
    QFuture<bool> request(const QString& key, std::optional<StoredValue> value);
    QFuture<bool> requestToken(TokenRequest::Type type, StoredValue value = {});
    QCoro::Task<> pumpToken();
    void shutdown();
};

QCoro::Task<> StorageService::Private::open() {
    writer = std::make_unique<StorageWriter>(options.filePath);
    storage::OpenOutcome outcome = co_await writer->start();
    if (!outcome.ok) {
        qCCritical(lcStorage).noquote() << "打开存储失败: " + outcome.error;
        throw std::runtime_error("cannot open the preference store " + options.filePath.toStdString() + ": " +
                                 outcome.error.toStdString());
    }
    values = std::move(outcome.values);
    co_await openToken();
    ready = true;
}

QCoro::Task<> StorageService::Private::openToken() {
    const auto keychain = options.keychain;
    if (!keychain) {
        qCWarning(lcStorage).noquote()
            << "No system keychain is available; the sign-in token is kept in" << options.filePath;
        co_return;
    }
    const KeychainResult read = co_await keychain->read(options.keychainKey);
    const bool plainToken = values.contains(StorageKeys::token);
    if (!read.answered()) {
        if (!plainToken && values.contains(StorageKeys::tokenInKeychain)) {
            // A slow or stuck keychain is not an empty one: the account waits for it.
            qCWarning(lcStorage).noquote()
                << "The system keychain holding the sign-in token did not answer (" + read.message +
                       "); asking again";
            tokenPending = true;
            detach(retryToken());
            co_return;
        }
        qCWarning(lcStorage).noquote()
            << "No system keychain service answered (" + read.message + "); the sign-in token is kept in"
            << options.filePath;
        co_return;
    }
    if (!plainToken) {
        if (read.isOk())
            values.insert(StorageKeys::token, StoredValue::ofText(read.value));
        tokenInKeychain = true;
        markTokenInKeychain(read.isOk());
        co_return;
    }
    // The store holds the newer token: it was written while no keychain answered.
    const QString plain = values.value(StorageKeys::token).asText();
    const KeychainResult moved = co_await keychain->write(options.keychainKey, plain);
    if (!moved.isOk()) {
        qCWarning(lcStorage).noquote()
            << "Could not move the sign-in token to the system keychain (" + moved.message + "); it stays in"
            << options.filePath;
        co_return;
    }
    tokenInKeychain = true;
    markTokenInKeychain(true);
    if (co_await writer->enqueue(WriteOp{StorageKeys::token, std::nullopt}))
        qCInfo(lcStorage) << "Moved the sign-in token from the preference store to the system keychain";
    else
        qCWarning(lcStorage)
            << "The sign-in token is in the system keychain but could not be removed from the store";
}

void StorageService::Private::markTokenInKeychain(bool inKeychain) {
    if (values.contains(StorageKeys::tokenInKeychain) == inKeychain)
        return;
    if (inKeychain) {
        values.insert(StorageKeys::tokenInKeychain, StoredValue::ofBool(true));
        writer->enqueue(WriteOp{StorageKeys::tokenInKeychain, StoredValue::ofBool(true)});
    } else {
        values.remove(StorageKeys::tokenInKeychain);
        writer->enqueue(WriteOp{StorageKeys::tokenInKeychain, std::nullopt});
    }
}

QCoro::Task<> StorageService::Private::retryToken() {
    // Closing does not wait for this loop: after each wait it touches nothing of the service unless
    // the service is still there and open. The keychain is held here, as a read may outlast both.
    QPointer<StorageService> guard(service);
    const std::shared_ptr<Keychain> keychain = options.keychain;
    const QString entry = options.keychainKey;
    const auto pause = options.keychainRetry;
    while (tokenPending && !closed) {
        co_await QCoro::sleepFor(pause);
        if (!guard || !tokenPending || closed)
            break;
        const KeychainResult read = co_await keychain->read(entry);
        if (!guard || !tokenPending || closed)
            break;
        if (!read.answered())
            continue;
        tokenInKeychain = true;
        if (read.isOk()) {
            qCInfo(lcStorage) << "The system keychain answered; the sign-in token is back";
            values.insert(StorageKeys::token, StoredValue::ofText(read.value));
            tokenPending = false;
            Q_EMIT service->tokenChanged(read.value);
        } else {
            qCWarning(lcStorage) << "The system keychain answered without a sign-in token";
            markTokenInKeychain(false);
        }
        settleToken();
    }
}

void StorageService::Private::settleToken() {
    tokenPending = false;
    Q_EMIT service->tokenSettled();
}

QFuture<bool> StorageService::Private::request(const QString& key, std::optional<StoredValue> value) {
    if (!ready || closed) {
        qCWarning(lcStorage).noquote()
            << "Write of" << key << "refused: the store is" << (closed ? "closed" : "not open yet");
        return QtFuture::makeReadyFuture(false);
    }
    // Readers see the new value at once; the disk follows in request order.
    if (value)
        values.insert(key, *value);
    else
        values.remove(key);
    if (key == StorageKeys::token) {
        // A token written while the keychain's was awaited is the newer one.
        const bool wasPending = tokenPending;
        tokenPending = false;
        QFuture<bool> done = value ? requestToken(TokenRequest::Type::write, *value)
                                   : requestToken(TokenRequest::Type::remove);
        if (wasPending)
            Q_EMIT service->tokenSettled();
        return done;
    }
    return writer->enqueue(WriteOp{key, std::move(value)});
}

QFuture<bool> StorageService::Private::requestToken(TokenRequest::Type type, StoredValue value) {
    // Token writes keep their order even when some go to the keychain and some, after a keychain
    // failure, to the store: one pump takes them one at a time.
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    auto future = done->future();
    tokenQueue.push_back(TokenRequest{type, std::move(value), std::move(done)});
    if (!tokenPumpRunning) {
        tokenPumpRunning = true;
        detach(pumpToken());
    }
    return future;
}

QCoro::Task<> StorageService::Private::pumpToken() {
    // shutdown() waits for this loop to end, so the service outlives it.
    while (!tokenQueue.empty()) {
        TokenRequest next = std::move(tokenQueue.front());
        tokenQueue.pop_front();
        bool ok = false;
        bool handled = false;
        if (tokenInKeychain && next.type != TokenRequest::Type::barrier) {
            const auto keychain = options.keychain;
            const KeychainResult result =
                next.type == TokenRequest::Type::write
                    ? co_await keychain->write(options.keychainKey, next.value.asText())
                    : co_await keychain->remove(options.keychainKey);
            if (result.isOk()) {
                ok = handled = true;
                markTokenInKeychain(next.type == TokenRequest::Type::write);
            } else {
                tokenInKeychain = false;
                qCWarning(lcStorage).noquote() << "The system keychain did not take the sign-in token (" +
                                                      result.message + "); it is kept in"
                                               << options.filePath << "from now on";
            }
        }
        if (!handled) {
            std::optional<WriteOp> op;
            if (next.type != TokenRequest::Type::barrier)
                op = WriteOp{StorageKeys::token, next.type == TokenRequest::Type::write
                                                     ? std::optional(next.value)
                                                     : std::nullopt};
            ok = co_await writer->enqueue(std::move(op));
        }
        next.done->addResult(ok);
        next.done->finish();
    }
    tokenPumpRunning = false;
}

void StorageService::Private::shutdown() {
    if (closed)
        return;
    closed = true;
    // The token pump needs the event loop (the keychain answers through it); every keychain call
    // is bounded by its own time-out.
    // The keychain's retries end, and whoever waits for the token stops waiting.
    if (std::exchange(tokenPending, false))
        Q_EMIT service->tokenSettled();
    while (tokenPumpRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (writer)
        writer->finish();
}

StorageService::StorageService(Options options, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>()) {
    d->service = this;
    d->options = std::move(options);
    if (d->options.keychainKey.isEmpty())
        d->options.keychainKey = defaultKeychainKey(d->options.filePath);
}

StorageService::~StorageService() {
    d->shutdown();
}

QString StorageService::defaultKeychainKey(const QString& filePath) {
    const QByteArray path = QFileInfo(filePath).absoluteFilePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("token-") + QString::fromLatin1(digest);
}

bool StorageService::isTokenPending() const {
    return d->tokenPending;
}

bool StorageService::isClosed() const {
    return d->closed;
}

QString StorageService::filePath() const {
    return d->options.filePath;
}

QCoro::Task<> StorageService::init() {
    if (d->initCalled)
        throw std::logic_error("StorageService::init called a second time");
    d->initCalled = true;
    return d->open();
}

QString StorageService::getString(const QString& key, const QString& defaultValue) const {
    const auto it = d->values.constFind(key);
    return it == d->values.constEnd() ? defaultValue : it->asText();
}

bool StorageService::getBool(const QString& key) const {
    const auto it = d->values.constFind(key);
    if (it == d->values.constEnd())
        return true;
    if (it->kind == StoredValue::Kind::boolean)
        return it->flag;
    return it->text != QLatin1String("false");
}

bool StorageService::contains(const QString& key) const {
    return d->values.contains(key);
}

namespace {

// Runs a write; when it changed the sign-in token, the token's followers hear of it at once, as
// readers see it.
template <class Write>
QFuture<bool> writeAndAnnounce(StorageService* service, const QString& key, Write write) {
    if (key != StorageKeys::token)
        return write();
    const QString before = service->getString(key);
    QFuture<bool> written = write();
    const QString after = service->getString(key);
    if (after != before)
        Q_EMIT service->tokenChanged(after);
    return written;
}

} // namespace

// The write tasks touch nothing of the service after their wait: it may be closed by then.
QCoro::Task<bool> StorageService::setString(const QString& key, const QString& value) {
    const QFuture<bool> written =
        writeAndAnnounce(this, key, [&] { return d->request(key, StoredValue::ofText(value)); });
    co_return co_await written;
}

QCoro::Task<bool> StorageService::setEncodedText(const QString& key, std::function<QString()> encode) {
    // The token is compared and announced at once, and may go to the keychain: it is made here.
    if (key == StorageKeys::token) {
        QString text;
        try {
            text = encode();
        } catch (const std::exception& e) {
            qCWarning(lcStorage).noquote() << "Encoding" << key << "failed: " + QString::fromUtf8(e.what());
            co_return false;
        }
        QCoro::Task<bool> write = setString(key, text);
        co_return co_await std::move(write);
    }
    auto deferred = std::make_shared<const storage::DeferredText>(key, std::move(encode));
    const QFuture<bool> written = d->request(key, StoredValue::ofDeferred(std::move(deferred)));
    co_return co_await written;
}

QCoro::Task<bool> StorageService::setBool(const QString& key, bool value) {
    const QFuture<bool> written =
        writeAndAnnounce(this, key, [&] { return d->request(key, StoredValue::ofBool(value)); });
    co_return co_await written;
}

QCoro::Task<bool> StorageService::remove(const QString& key) {
    const QFuture<bool> removed = writeAndAnnounce(this, key, [&] { return d->request(key, std::nullopt); });
    co_return co_await removed;
}

QCoro::Task<> StorageService::flush() {
    if (!d->ready || d->closed)
        co_return;
    // Through the token pump when it is busy: a token write it still holds may end up in the store.
    const QFuture<bool> drained =
        d->tokenPumpRunning ? d->requestToken(TokenRequest::Type::barrier) : d->writer->enqueue(std::nullopt);
    co_await drained;
}

void StorageService::onClose() {
    d->shutdown();
}

// ---- StorageStone

QString StorageStone::token() {
    return StorageService::to()->getString(StorageKeys::token);
}
QCoro::Task<bool> StorageStone::setToken(const QString& value) {
    return StorageService::to()->setString(StorageKeys::token, value);
}
QString StorageStone::userInfo() {
    return StorageService::to()->getString(StorageKeys::userInfo);
}
QCoro::Task<bool> StorageStone::setUserInfo(const QString& value) {
    return StorageService::to()->setString(StorageKeys::userInfo, value);
}
QString StorageStone::userAvatar() {
    return StorageService::to()->getString(StorageKeys::userAvatar);
}
QCoro::Task<bool> StorageStone::setUserAvatar(const QString& value) {
    return StorageService::to()->setString(StorageKeys::userAvatar, value);
}
QString StorageStone::downloadPath() {
    return StorageService::to()->getString(StorageKeys::downloadPath);
}
QCoro::Task<bool> StorageStone::setDownloadPath(const QString& value) {
    return StorageService::to()->setString(StorageKeys::downloadPath, value);
}
QCoro::Task<bool> StorageStone::setExpireTime() {
    return StorageService::to()->setString(StorageKeys::expireTime, {});
}

QCoro::Task<> StorageStone::logout() {
    co_await setToken({});
    co_await setUserInfo({});
    co_await setExpireTime();
}

} // namespace vesnor
