/*
 * Runs version checks one request at a time and turns a newer release into an offer. The first
 * frame and each later return to the foreground lead to checkVersion, which settles the matter
 * from the cached answer or asks the client, then hands a newer version to _showUpdateDialog. An
 * offer needs setDialogs to have been called first. The service can be destroyed while a coroutine
 * waits, so its members are touched after a wait only once a QPointer has shown it is still there.
 */
#include "services/version_check_service.h"

#include "core/detach.h"
#include "core/errors.h"
#include "services/config_service.h"
#include "services/update_dialogs.h"
#include "utils/version_utils.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcVersionCheck, "vesnor.versioncheck")

} // namespace

VersionCheckService::VersionCheckService(QObject* parent)
    : QObject(parent) {}

VersionCheckService::~VersionCheckService() {
    disconnect(m_stateConnection);
}

QCoro::Task<> VersionCheckService::init() {
    // Under a plain QCoreApplication the cast gives null and no state changes are observed; the
    // check of the first frame still runs.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    &VersionCheckService::didChangeAppLifecycleState);
    co_return;
}

void VersionCheckService::onReady() {
    m_firstFrame = true;
    // The service travels as a parameter, which is copied into the coroutine frame. A capture
    // would live in the temporary lambda, gone by the time the coroutine resumes.
    detach([](QPointer<VersionCheckService> self) -> QCoro::Task<> {
        if (self)
            co_await self->checkVersion();
    }(this));
}

void VersionCheckService::setDialogs(UpdateInfoAlert& info, UpdateDownloadAlert& download) {
    m_infoAlert = &info;
    m_downloadAlert = &download;
}

void VersionCheckService::didChangeAppLifecycleState(Qt::ApplicationState state) {
    // The window becomes active while the client starts; the first check belongs to the first frame.
    if (state != Qt::ApplicationActive || !m_firstFrame)
        return;
    detach([](QPointer<VersionCheckService> self) -> QCoro::Task<> {
        if (self)
            co_await self->checkVersion();
    }(this));
}

void VersionCheckService::_setChecking(bool checking) {
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    Q_EMIT isCheckingChanged();
}

QString VersionCheckService::runningVersion() {
    const auto* config = Registry::tryFind<ConfigService>();
    return config ? config->version() : QString();
}

QCoro::Task<std::optional<bool>> VersionCheckService::checkVersion(bool force) {
    if (m_isChecking)
        co_return std::nullopt;
    // Dropping the time sends a forced check past the cache. Otherwise an answer taken at 12:00:00
    // still serves at 12:59:59 (3599 seconds) and is asked for anew at 13:00:00.
    if (force)
        m_lastCheck.reset();

    // Within the hour the last answer stands; nothing is asked.
    if (m_lastCheck && m_lastCheck->secsTo(m_now()) < kCacheSeconds) {
        // The last answer held no entry for this platform; its time was stamped all the same, so
        // it too stands for the hour.
        if (!m_cached)
            co_return std::nullopt;
        if (!VersionUtils::isNewerVersion(runningVersion(), m_cached->versionName))
            co_return false;
        auto offering = _showUpdateDialog(*m_cached, force);
        co_await std::move(offering);
        co_return std::nullopt;
    }

    QPointer<VersionCheckService> guard(this);
    _setChecking(true);
    try {
        auto request = m_client.newIndex();
        CallResult<UpdateInfoResponse> answer = co_await std::move(request);
        if (!guard)
            co_return std::nullopt;
        // A refusal leaves m_cached and m_lastCheck as they were, so the next trigger asks again
        // instead of waiting out an hour.
        if (!answer.isSuccess()) {
            qCDebug(lcVersionCheck) << "version check refused:" << answer.code;
            _setChecking(false);
            co_return std::nullopt;
        }
        const UpdateInfoResponse response = *std::move(answer).take();
        m_cached = response.updateInfo();
        m_lastCheck = m_now();
        if (!m_cached)
            throw DecodeError(QStringLiteral("no \"%1\" entry in the version answer").arg(UpdateInfoResponse::platformKey()));
        if (VersionUtils::isNewerVersion(runningVersion(), m_cached->versionName)) {
            // m_isChecking stays true until the dialogs are done, so a check started meanwhile
            // returns at once.
            auto offering = _showUpdateDialog(*m_cached, force);
            co_await std::move(offering);
            if (guard)
                _setChecking(false);
            co_return std::nullopt;
        }
        _setChecking(false);
        co_return false;
    } catch (const std::exception& e) {
        qCWarning(lcVersionCheck).noquote() << "VersionCheckService:" << QString::fromUtf8(e.what());
    }
    if (guard)
        _setChecking(false);
    co_return std::nullopt;
}

// The record is taken by value because m_cached may be replaced, or the service destroyed, while
// the dialogs are open.
QCoro::Task<> VersionCheckService::_showUpdateDialog(UpdateInfo info, bool force) {
    // For an optional update already offered, an unforced check has all three terms false and ends
    // here.
    if (!(force || !m_dialogShown || info.force))
        co_return;
    if (!m_infoAlert || !m_downloadAlert) {
        qCWarning(lcVersionCheck) << "a newer version was found but no update dialog is there to offer it";
        co_return;
    }
    // One update dialog at a time.
    if (m_infoAlert->isOpen() || m_downloadAlert->isOpen())
        co_return;
    QPointer<VersionCheckService> guard(this);
    // Another dialog goes first; what was decided above is decided again once it has closed.
    if (m_otherDialogOpen && m_otherDialogOpen()) {
        while (m_otherDialogOpen()) {
            co_await QCoro::sleepFor(m_dialogPoll);
            if (!guard || !m_infoAlert || !m_downloadAlert)
                co_return;
        }
        if (!(force || !m_dialogShown || info.force) || m_infoAlert->isOpen() || m_downloadAlert->isOpen())
            co_return;
    }
    // This copy turns null if the download dialog is destroyed while the question is open, hence
    // the test after the answer.
    QPointer<UpdateDownloadAlert> download = m_downloadAlert;
    auto asking = m_infoAlert->show(info);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!guard)
        co_return;
    // Set whatever the answer was: declining also uses up the one unforced offer of an optional
    // update.
    m_dialogShown = true;
    if (answer == true && download) {
        auto downloading = download->show(std::move(info));
        co_await std::move(downloading);
    }
}

} // namespace vesnor
