#pragma once

#include "clients/version_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/update_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace vesnor {

class UpdateDownloadAlert;
class UpdateInfoAlert;

// Asks the backend for the newest desktop release and offers it: once after the first frame, on every
// return to the foreground, and when the about page asks (forced). A successful answer is reused for
// an hour; an optional update is offered once per run (again only when forced), a mandatory one every
// time. One update dialog at a time: a check that finds one open shows nothing more.
class VersionCheckService : public QObject, public Lifecycle, public Registered<VersionCheckService> {
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)

public:
    static constexpr qint64 kCacheSeconds = 3600;

    explicit VersionCheckService(QObject* parent = nullptr);
    ~VersionCheckService() override;

    // Becomes an observer of the application's state; the first check waits for the first frame.
    QCoro::Task<> init();
    void onReady() override;

    // The dialogs it opens (the root page draws them).
    void setDialogs(UpdateInfoAlert& info, UpdateDownloadAlert& download);
    // Whether another dialog is open (a start-up pop-up, the sign-in dialog, a question): an offer
    // waits until it has closed, looking again every poll, so two dialogs never stand over each other.
    void setOtherDialogOpen(std::function<bool()> isOpen, std::chrono::milliseconds poll = std::chrono::milliseconds(250)) {
        m_otherDialogOpen = std::move(isOpen);
        m_dialogPoll = poll;
    }

    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] bool dialogShown() const { return m_dialogShown; }

    // False: no newer version. True never comes back: a newer version opens the dialog and gives
    // none, as does every check that could not decide (in flight already, refused, unreadable).
    QCoro::Task<std::optional<bool>> checkVersion(bool force = false);
    // Back in the foreground: a check (within the hour, on the cached answer).
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    QCoro::Task<> _showUpdateDialog(UpdateInfo info, bool force);

    // Tests move time on.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

Q_SIGNALS:
    void isCheckingChanged();

private:
    void _setChecking(bool checking);
    [[nodiscard]] static QString runningVersion();

    VersionClient m_client;
    QPointer<UpdateInfoAlert> m_infoAlert;
    QPointer<UpdateDownloadAlert> m_downloadAlert;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<bool()> m_otherDialogOpen;
    std::chrono::milliseconds m_dialogPoll{250};
    std::optional<QDateTime> m_lastCheck;
    std::optional<UpdateInfo> m_cached;
    bool m_isChecking = false;
    bool m_dialogShown = false;
    bool m_firstFrame = false;
    QMetaObject::Connection m_stateConnection;
};

} // namespace vesnor
