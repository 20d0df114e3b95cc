#include "platform/keychain.h"

#include <QCoroSignal>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace vesnor {

namespace {

KeychainStatus statusOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::ok;
    case QKeychain::EntryNotFound:
        return KeychainStatus::notFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainStatus::noService;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::OtherError:
        break;
    }
    return KeychainStatus::error;
}

class QtKeychain final : public Keychain {
public:
    QtKeychain(QString service, std::chrono::milliseconds timeout)
        : m_service(std::move(service))
        , m_timeout(timeout) {}

    QCoro::Task<KeychainResult> read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        co_return co_await run(job, /*deleting=*/false);
    }

    QCoro::Task<KeychainResult> write(const QString& key, const QString& value) override {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        co_return co_await run(job, false);
    }

    QCoro::Task<KeychainResult> remove(const QString& key) override {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        co_return co_await run(job, true);
    }

private:
    // QtKeychain runs its jobs one after another; a job stuck on D-Bus would hold every later one,
    // so each call gets its own time-out.
    QCoro::Task<KeychainResult> run(QKeychain::Job* job, bool deleting) {
        // Never fall back to QtKeychain's plain-text settings file: the caller decides where the
        // secret goes when no keychain answers.
        job->setInsecureFallback(false);
        // The job is deleted by us, not by itself: with auto-delete its deferred deletion could
        // overtake our queued resumption.
        job->setAutoDelete(false);
        QPointer<QKeychain::Job> guard(job);
        const auto timeout = m_timeout; // nothing of this object is touched after the wait
        auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
        job->start();
        const auto signalled = co_await std::move(finished);

        KeychainResult result;
        if (!signalled || !guard) {
            result.status = KeychainStatus::noService;
            result.message = QStringLiteral("no answer from the keychain within %1 ms").arg(timeout.count());
            if (guard) // free it whenever it finally ends
                QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
            co_return result;
        }
        result.status = statusOf(job->error());
        if (deleting && result.status == KeychainStatus::notFound)
            result.status = KeychainStatus::ok;
        if (result.status == KeychainStatus::ok) {
            if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                result.value = reader->textData();
        } else {
            result.message = job->errorString();
        }
        job->deleteLater();
        co_return result;
    }

    QString m_service;
    std::chrono::milliseconds m_timeout;
};

} // namespace

std::shared_ptr<Keychain> makeSystemKeychain(const QString& serviceName, std::chrono::milliseconds timeout) {
    return std::make_shared<QtKeychain>(serviceName, timeout);
}

} // namespace vesnor
