#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class ConfigService;
class UserStore;
class VersionCheckService;

// The about page: the running version (a tap checks for a newer one), the account's id, the two
// contact addresses of this build and a thank-you line.
class AboutController : public QObject, public Lifecycle, public Registered<AboutController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    AboutController(ConfigService& config, UserStore& session, VersionCheckService& versionCheck,
                    QObject* parent = nullptr);
    ~AboutController() override;
    static AboutController* create(QQmlEngine*, QJSEngine*);

    // "V" and the running version.
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    [[nodiscard]] QString versionTitle() const;
    // The signed-in account's id ("" without one).
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    [[nodiscard]] QString userId() const;
    Q_PROPERTY(QString businessEmail READ businessEmail CONSTANT)
    [[nodiscard]] static QString businessEmail();
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)
    [[nodiscard]] static QString contactEmail();

    // The version entry: a forced check; "目前为最新版本" when there is nothing newer, the update
    // dialog when there is.
    Q_INVOKABLE void checkVersion();
    QCoro::Task<> checkVersionAsync();

Q_SIGNALS:
    void userIdChanged();

private:
    QPointer<ConfigService> m_config;
    QPointer<UserStore> m_session;
    QPointer<VersionCheckService> m_versionCheck;
};

} // namespace vesnor
