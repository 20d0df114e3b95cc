#pragma once

#include "api/api_transfer.h"
#include "devserver/dev_server.h"
#include "fake_keychain.h"
#include "fake_platform.h"
#include "test_support.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vesnor {
class ConfigService;
class StorageService;
class UserStore;
} // namespace vesnor

namespace vesnor::test {

// The local backend on loopback and one device of the client against it, the way the integration
// tests start: the backend once per test class; per test its state reset, a fresh profile with the
// real preference store (the token in an in-memory keychain), the client pointed at the backend,
// configuration for a device the backend has not seen yet, and that device signed in as its guest.
// Each step is a call of its own, so a test can stop before the step it checks (the sign-in, say)
// and register its own services in between, in the order the client registers them.
class BackendDevice {
public:
    struct Options {
        // Empty data and cache folders go under the fixture's own temporary folder.
        devserver::DevServerOptions server = apiOnly();
        QString devicePrefix = QStringLiteral("device"); // device ids are "<prefix>-<n>"
        ApiTimeouts timeouts = shortTimeouts();
    };
    // A backend without media: nothing to make with ffmpeg.
    [[nodiscard]] static devserver::DevServerOptions apiOnly();
    // 3 s each: an answer that never comes fails its test quickly instead of at the test time-out.
    [[nodiscard]] static ApiTimeouts shortTimeouts();

    BackendDevice();
    explicit BackendDevice(Options options);
    ~BackendDevice();
    BackendDevice(const BackendDevice&) = delete;
    BackendDevice& operator=(const BackendDevice&) = delete;

    // Starts the backend; once per test class.
    [[nodiscard]] bool start(QString* error);
    // Per test: nothing registered, the backend back to a fresh start, a new profile, keychain and
    // device, and the client pointed at the backend.
    void fresh();
    // The client's options at the backend (API, status and geolocation hosts, its CA) and the
    // request time-outs; the HTTP client is made again with them on its next use.
    void pointClient();
    // The same with the API on another peer, trusted through that peer's CA.
    void pointClientAt(const QString& apiDomain, const QString& caFile);
    // The preference store on the profile (or on the given file) with the fixture's keychain; requests
    // carry its token.
    StorageService* openStorage(const QString& filePath = {});
    // Configuration for the current device; requests carry the client's version.
    ConfigService* openConfig();
    // A device's guest token from the backend (a device sign-up through the client); fatal when the
    // backend refuses.
    QString signUpDevice(const QString& deviceId);
    // Signs the current device up and keeps its guest token as the signed-in one, as a stored
    // sign-in from an earlier run would be; no user store is registered.
    QString signInDevice();
    // Registers the user store, joined to the requests the way start-up joins them; no sign-in yet.
    UserStore* putUserStore();
    // The store signs the device in as its guest unless a token is stored; fatal when the backend
    // refuses.
    static void signInAsGuest(UserStore& user);
    // Both of the above.
    UserStore* signInWithUserStore();
    // A device id the backend has not seen.
    [[nodiscard]] QString nextDeviceId();

    [[nodiscard]] devserver::DevServer& server() const { return *m_server; }
    [[nodiscard]] const TempProfile& profile() const { return *m_profile; }
    [[nodiscard]] QString storeFile() const; // the profile's store
    [[nodiscard]] const std::shared_ptr<FakeKeychain>& keychain() const { return m_keychain; }
    [[nodiscard]] const std::shared_ptr<FakeSystemInfo>& system() const { return m_system; }

    // Backend faults and the requests it received, by API path as the client names it
    // ("/UserHistory/index").
    void addFault(const QString& apiPath, devserver::Fault fault);
    // Every call (or the next `times`) answered with this data in a success envelope.
    void answerWith(const QString& apiPath, const QJsonValue& data, int times = -1);
    // Every call (or the next `times`) answered with this HTTP status, after delayMs.
    void failWith(const QString& apiPath, int status, int delayMs = 0, int times = -1);
    void delay(const QString& apiPath, int delayMs);
    [[nodiscard]] QList<devserver::RecordedRequest> requests(const QString& apiPath) const;
    [[nodiscard]] int requestCount(const QString& apiPath) const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<TempProfile> m_profile;
    std::shared_ptr<FakeKeychain> m_keychain;
    std::shared_ptr<FakeSystemInfo> m_system;
    int m_devices = 0;
};

} // namespace vesnor::test
