#pragma once

#include "clients/account_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/user_config.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QObject>

namespace vesnor {

// Keeps the playback preferences in step with the server: the server wins on every sync; a change
// made here is kept locally at once and then the whole record is sent, whatever the answer.
class UserConfigService : public QObject,
                          public Lifecycle,
                          public Registered<UserConfigService>,
                          public AccountData {
    Q_OBJECT

public:
    explicit UserConfigService(QObject* parent = nullptr);
    ~UserConfigService() override;

    QCoro::Task<> init();

    QCoro::Task<> syncFromRemote();
    // Stores the record, then sends the whole current record; completes once a send that carries
    // this change has been answered (or has failed, which is only logged).
    QCoro::Task<> updateConfig(UserConfig config);
    Q_INVOKABLE void updateAutoSkip(bool value); // started without waiting (settings switches)
    Q_INVOKABLE void updateAutoPlayNext(bool value);
    QCoro::Task<> updateAutoSkipAsync(bool value);
    QCoro::Task<> updateAutoPlayNextAsync(bool value);
    QCoro::Task<> clearConfig();

    // The preferences follow the account: the server's after a new token, the defaults after a sign-out.
    QCoro::Task<> syncAccount() override { return syncFromRemote(); }
    QCoro::Task<> clearAccount() override { return clearConfig(); }

Q_SIGNALS:
    void sendFinished();

private:
    QCoro::Task<> _sendCurrent();
    QCoro::Task<UserConfig> _fetchConfigRemote();
    QCoro::Task<> _updateConfigRemote(UserConfig config); // throws on a refusal

    AccountClient m_client;
    quint64 m_changes = 0;     // local changes made so far
    quint64 m_sentChanges = 0; // of which a finished send carried the first this many
    bool m_sending = false;
};

} // namespace vesnor
