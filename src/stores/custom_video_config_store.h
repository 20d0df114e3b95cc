#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/custom_video_config.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace vesnor {

// The viewer's own skip points, one entry per title, most recently changed first, at most 100;
// stored under "custom_video_config".
class CustomVideoConfigStore : public QObject, public Lifecycle, public Registered<CustomVideoConfigStore> {
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 100;

    explicit CustomVideoConfigStore(QObject* parent = nullptr);
    ~CustomVideoConfigStore() override;

    void onInit() override; // loadConfigList()

    [[nodiscard]] const QList<CustomVideoConfig>& configList() const { return m_configList; }
    // The first entry for the title, if any.
    [[nodiscard]] std::optional<CustomVideoConfig> configFor(const QString& vodId) const;
    void setConfigList(QList<CustomVideoConfig> list);

    void loadConfigList();
    QCoro::Task<> saveConfigList();
    QCoro::Task<> clearConfig();

Q_SIGNALS:
    void configListChanged();

private:
    QList<CustomVideoConfig> m_configList;
};

} // namespace vesnor
