#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace vesnor {

// How a keychain call ended. "No service" means nothing answered at all (no Secret Service, no
// D-Bus session, no Credential Manager, or no answer within the time-out), as opposed to a service
// that answered with an error.
enum class KeychainStatus { ok, notFound, noService, error };

struct KeychainResult {
    KeychainStatus status = KeychainStatus::error;
    QString value;   // the secret, for a successful read; never log it
    QString message; // what went wrong, safe to log (never contains the secret)

    [[nodiscard]] bool isOk() const { return status == KeychainStatus::ok; }
    // The service is there: it either did what was asked or knows the entry is missing.
    [[nodiscard]] bool answered() const {
        return status == KeychainStatus::ok || status == KeychainStatus::notFound;
    }
};

// The operating system's protected credential storage, one secret per entry name.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual QCoro::Task<KeychainResult> read(const QString& key) = 0;
    virtual QCoro::Task<KeychainResult> write(const QString& key, const QString& value) = 0;
    // Removing an entry that does not exist is a success.
    virtual QCoro::Task<KeychainResult> remove(const QString& key) = 0;
};

// The platform keychain (Secret Service or KWallet on Linux, Credential Manager on Windows,
// Keychain on macOS). A call that gets no answer within timeout ends as KeychainStatus::noService:
// a D-Bus service that is registered but stuck would otherwise hold start-up for D-Bus's own 25 s.
std::shared_ptr<Keychain> makeSystemKeychain(const QString& serviceName,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace vesnor
