#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/user_config.h"

#include <QCoroTask>
#include <QObject>

namespace vesnor {

// The current playback preferences and their local copy under "user_config".
class UserConfigStore : public QObject, public Lifecycle, public Registered<UserConfigStore> {
    Q_OBJECT
    Q_PROPERTY(bool autoSkip READ autoSkip NOTIFY userConfigChanged)
    Q_PROPERTY(bool autoPlayNext READ autoPlayNext NOTIFY userConfigChanged)

public:
    explicit UserConfigStore(QObject* parent = nullptr);
    ~UserConfigStore() override;

    void onInit() override; // loadConfig()

    [[nodiscard]] const UserConfig& userConfig() const { return m_userConfig; }
    [[nodiscard]] bool autoSkip() const { return m_userConfig.autoSkip; }
    [[nodiscard]] bool autoPlayNext() const { return m_userConfig.autoPlayNext; }

    void loadConfig();
    QCoro::Task<> updateConfig(UserConfig config); // set, then saveConfig()
    QCoro::Task<> saveConfig();
    QCoro::Task<> clearConfig(); // removes the stored copy; the value becomes (yes, yes)

Q_SIGNALS:
    void userConfigChanged();

private:
    void setUserConfig(const UserConfig& config);

    UserConfig m_userConfig; // (no, no) until something is loaded
};

} // namespace vesnor
