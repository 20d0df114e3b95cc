#pragma once

#include "clients/account_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/video_play_list.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>

namespace vesnor {

// Changes the viewer's own skip points and keeps them in step with the server. Every operation
// catches, logs and swallows its own errors; the local change is made even when the server refuses.
class CustomVideoConfigService : public QObject,
                                 public Lifecycle,
                                 public Registered<CustomVideoConfigService>,
                                 public AccountData {
    Q_OBJECT

public:
    explicit CustomVideoConfigService(QObject* parent = nullptr);
    ~CustomVideoConfigService() override;

    QCoro::Task<> init();

    // Positions in seconds (sent and stored as whole seconds).
    QCoro::Task<> updateOpeningConfig(QString vodId, double position);
    QCoro::Task<> updateEndingConfig(QString vodId, double position);
    QCoro::Task<> removeConfig(QString vodId);
    // Only a detail whose time source is 2 (the viewer's points as the server keeps them) is merged.
    QCoro::Task<> syncFromRemoteDetail(QString vodId, VideoPlayUrlDetail detail);
    QCoro::Task<> clearConfig();

    // Cleared after a sign-out; nothing to fetch on a new token: the points come back with each
    // episode's detail.
    QCoro::Task<> clearAccount() override { return clearConfig(); }

private:
    // The remote half of every change; a refusal or an error is logged under `failure` and swallowed.
    QCoro::Task<> _sendPoints(QString vodId, std::chrono::seconds startAt, std::chrono::seconds endAt,
                              QString failure);
    QCoro::Task<> _setSide(QString vodId, double position, bool opening);

    AccountClient m_client;
};

} // namespace vesnor
