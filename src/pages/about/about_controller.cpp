/*
 * Supplies the about page with its texts and runs the version check asked for there. The services
 * are held through QPointer, so a getter falls back to an empty text once its service is gone.
 */
#include "about_controller.h"

#include "build_config.h"
#include "core/detach.h"
#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "services/config_service.h"
#include "services/version_check_service.h"
#include "stores/user_store.h"
#include "utils/loading.h"

namespace vesnor {

AboutController::AboutController(ConfigService& config, UserStore& session, VersionCheckService& versionCheck,
                                 QObject* parent)
    : QObject(parent)
    , m_config(&config)
    , m_session(&session)
    , m_versionCheck(&versionCheck) {
    // The signal is passed on for any change of the user info, so it can fire while the id stays
    // the same.
    connect(&session, &UserStore::userInfoChanged, this, &AboutController::userIdChanged);
}

AboutController::~AboutController() = default;

AboutController* AboutController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<AboutController>();
}

QString AboutController::versionTitle() const {
    return QStringLiteral("V") + (m_config ? m_config->version() : QString());
}

QString AboutController::userId() const {
    return m_session ? m_session->userInfo().id.value_or(QString()) : QString();
}

QString AboutController::businessEmail() {
    return QString::fromUtf8(build::kBusinessEmail);
}

QString AboutController::contactEmail() {
    return QString::fromUtf8(build::kContactEmail);
}

void AboutController::checkVersion() {
    detach(checkVersionAsync());
}

QCoro::Task<> AboutController::checkVersionAsync() {
    if (!m_versionCheck)
        co_return;
    // The page may be destroyed while the check is suspended; the guard then keeps the toast from
    // appearing.
    QPointer<AboutController> guard(this);
    auto checking = m_versionCheck->checkVersion(true);
    const std::optional<bool> result = co_await std::move(checking);
    // Just false means "nothing newer"; true and an empty result both pass without a toast.
    if (guard && result == false)
        Loading::toast(vesnor::tr(QStringLiteral("目前为最新版本")));
}

} // namespace vesnor
