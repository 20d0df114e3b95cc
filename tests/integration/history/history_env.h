#pragma once

#include "devserver/dev_server.h"
#include "fake_keychain.h"
#include "fake_platform.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "test_support.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vesnor {
class HistoryService;
class HistoryStore;
class UserStore;
} // namespace vesnor

namespace vesnor::devserver {
struct Title;
}

namespace vesnor::test {

// The watch history against the local backend over loopback, with the real preference store in a
// temporary profile and the device signed in as its guest.
class HistoryEnv {
public:
    // The backend, once per test class.
    [[nodiscard]] bool start(QString* error);
    // A fresh backend state and profile; nothing registered.
    void fresh();
    // Storage, configuration and the guest session on the current profile, then the history
    // store and service.
    void open(bool signIn = true);
    // A new process on the same profile: everything closed and opened again.
    void restart(bool signIn = true);
    [[nodiscard]] static HistoryStore* store();
    [[nodiscard]] static HistoryService* service();

    [[nodiscard]] devserver::DevServer& server() { return *m_server; }
    // A title with at least two episodes; the n-th such title.
    [[nodiscard]] const devserver::Title& series(int n = 0) const;
    [[nodiscard]] static VodInfo vodInfoOf(const devserver::Title& title);
    // The backend answers every call of an API path ("/UserHistory/index") with this data.
    void answerWith(const QString& path, const QJsonValue& data);
    // The backend answers calls of an API path with this HTTP status.
    void failWith(const QString& path, int status, int delayMs = 0);
    void delay(const QString& path, int delayMs);
    [[nodiscard]] QList<devserver::RecordedRequest> requests(const QString& path) const;
    // Writes a stored value directly.
    static void writeStored(const QString& key, const QString& value);
    // A local record made by hand.
    [[nodiscard]] static VideoHistory record(const QString& vodId, qint64 vurlId, const QString& name,
                                             std::optional<qint64> position);

private:
    void openStorage();

    QTemporaryDir m_serverDir;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<TempProfile> m_profile;
    std::shared_ptr<FakeKeychain> m_keychain;
    std::shared_ptr<FakeSystemInfo> m_system;
    int m_devices = 0;
};

} // namespace vesnor::test
