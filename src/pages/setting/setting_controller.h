#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class DownloadStore;
class UserConfigService;
class UserConfigStore;

// The settings page (the account page's "设置" tab): the two playback switches of the account's
// preferences, which follow the stored value wherever it changes, and the download folder.
class SettingController : public QObject, public Lifecycle, public Registered<SettingController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    SettingController(UserConfigStore& preferences, UserConfigService& service, DownloadStore& downloads,
                      QObject* parent = nullptr);
    ~SettingController() override;
    static SettingController* create(QQmlEngine*, QJSEngine*);

    Q_PROPERTY(bool autoSkip READ autoSkip NOTIFY userConfigChanged)
    [[nodiscard]] bool autoSkip() const;
    Q_PROPERTY(bool autoPlayNext READ autoPlayNext NOTIFY userConfigChanged)
    [[nodiscard]] bool autoPlayNext() const;
    Q_PROPERTY(QString downloadPath READ downloadPath NOTIFY downloadPathChanged)
    [[nodiscard]] QString downloadPath() const;

    // The switch shows the new value at once; the preference is stored and then sent.
    Q_INVOKABLE void toggleAutoSkip(bool value);
    Q_INVOKABLE void toggleAutoPlayNext(bool value);

Q_SIGNALS:
    void userConfigChanged();
    void downloadPathChanged();

private:
    QPointer<UserConfigStore> m_preferences;
    QPointer<UserConfigService> m_service;
    QPointer<DownloadStore> m_downloads;
};

} // namespace vesnor
