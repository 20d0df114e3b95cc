#pragma once

#include "backend_device.h"
#include "stores/account_data.h"
#include "stores/token_listener.h"
#include "stores/user_store.h"
#include "test_support.h"
#include "tls_test_server.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

namespace vesnor::test {

// A controller's view of the token: records the hooks it gets, in order.
class RecordingListener : public TokenListener {
public:
    void see(const QString& token) { _tokenSeen(token); }
    void start(QObject* context) { startTokenListening(context); }
    void stop() { stopTokenListening(); }
    QStringList calls;

protected:
    void onTokenChanged() override { calls << QStringLiteral("changed"); }
    void onTokenCleared() override { calls << QStringLiteral("cleared"); }
};

// A per-account part following the session, standing in for a store or service: it runs what the
// test gives it (nothing when given nothing).
class RecordingPart final : public QObject, public AccountData {
public:
    std::function<QCoro::Task<>()> onSync;
    std::function<QCoro::Task<>()> onClear;

    QCoro::Task<> syncAccount() override;
    QCoro::Task<> clearAccount() override;
};

// The session against the local backend over loopback, with the real store in a temporary profile.
// The per-account stores that follow the token are stood in for by parts that record what ran.
class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // records and pure rules (test_session_records.cpp)
    void userRecordRoundTrip();
    void userRecordTypes_data();
    void userRecordTypes();
    void displayUsernameAndLoading_data();
    void displayUsernameAndLoading();
    void tokenTransitions_data();
    void tokenTransitions();

    // the store against the backend (test_session_store.cpp)
    void firstStartSignsTheDeviceInOnce();
    void aSlowKeychainKeepsTheAccount();
    void tryLoginOutcomes_data();
    void tryLoginOutcomes();
    void loginAdoptsANewTokenOnly();
    void logoutClearsTheAccountAndSignsTheGuestIn();
    void lateProfileOfAnEarlierAccountIsDropped();
    void expiredSignIn_data();
    void expiredSignIn();
    void storedUserInfoUnreadable_data();
    void storedUserInfoUnreadable();

private:
    // Points the client at a backend (the local one unless a scripted peer is given).
    void useBackend(const TlsTestServer* scripted = nullptr);
    // Opens storage and configuration on the current profile, for the given device.
    void openServices(const QString& deviceId);
    // Registers the store (onInit runs; onReady does not) and connects it as start-up does: to the
    // requests and to the recording parts, when there are any.
    UserStore* putStore();
    // A new process on the same profile.
    UserStore* restart(const QString& deviceId);
    // A device the backend already knows, and that device's guest token.
    QString knownDevice(QString* token = nullptr);
    [[nodiscard]] QString freshDevice();
    // Calls the backend received for an API path such as "/AppUser/showOne".
    [[nodiscard]] int calls(const QString& path) const;
    // Parts for every kind of account data that write "clear:<part>", "sync:<part>" and
    // "synced:<part>" to m_events; the stores registered from now on follow them. A sync waits a
    // little, so parallel runs overlap.
    void installRecordingParts();
    [[nodiscard]] RecordingPart& part(UserStore::AccountPart kind) { return *m_parts.at(kind); }
    [[nodiscard]] QStringList events(const QString& prefix) const;
    void writeStored(const QString& key, const QString& value);

    BackendDevice m_backend{{.devicePrefix = QStringLiteral("session-device")}};
    devserver::DevServer* m_server = nullptr; // the fixture's backend
    std::map<UserStore::AccountPart, std::unique_ptr<RecordingPart>> m_parts;
    QStringList m_events;
    int m_tokenMismatches = 0; // syncs that ran while the stored token was not the store's token
};

} // namespace vesnor::test
