#pragma once

#include "clients/catalogue_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/channel.h"
#include "side_bar_rows.h"
#include "stores/catalogue_cache.h"
#include "stores/token_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The channel column: the backend's top-level channels under the discover entry, the selection, and
// the flyout of short-drama sub-channels beside the short-drama row. It refreshes the channels when the
// signed-in identity changes and keeps the selection where it still exists.
class SideBarController : public QObject,
                          public Lifecycle,
                          public Registered<SideBarController>,
                          protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vesnor::ChannelRowModel* channels READ channelRows CONSTANT)
    Q_PROPERTY(int selectedChannelIndex READ selectedChannelIndex NOTIFY selectionChanged)
    Q_PROPERTY(vesnor::MicroChannelRowModel* microChannels READ microChannelRows CONSTANT)
    Q_PROPERTY(int selectedMicroChannelIndex READ selectedMicroChannelIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool isExpandedItemSelected READ isExpandedItemSelected NOTIFY selectionChanged)
    Q_PROPERTY(qreal width READ width CONSTANT)
    Q_PROPERTY(bool flyoutPresent READ flyoutPresent NOTIFY flyoutChanged)
    Q_PROPERTY(bool flyoutVisible READ flyoutVisible NOTIFY flyoutChanged)

public:
    // The short-drama channel is recognised by this id alone.
    static constexpr qint64 kShortDramaPid = 16;
    static constexpr int kCloseDelayMs = 300;
    static constexpr int kRemoveDelayMs = 200;

    // Picks one web game among a single-game channel's addresses (measured by the game channel's
    // picker); none installed, or nothing picked, leaves the click without effect.
    using WebCodePicker = std::function<QCoro::Task<std::optional<WebCode>>(QList<WebCode>)>;

    // No default argument: QML must reach the registered instance through create().
    explicit SideBarController(QObject* parent);
    ~SideBarController() override;
    static SideBarController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] const QList<Channel>& channels() const { return m_channels; }
    [[nodiscard]] const std::optional<Channel>& selectedChannel() const { return m_selectedChannel; }
    [[nodiscard]] const QList<MicroChannel>& microChannelList() const { return m_microChannels; }
    [[nodiscard]] const std::optional<MicroChannel>& selectedMicroChannel() const { return m_selectedMicroChannel; }
    // The rows as the side bar and its flyout draw them, the selection marked; updated in place.
    [[nodiscard]] ChannelRowModel* channelRows() { return &m_channelRows; }
    [[nodiscard]] MicroChannelRowModel* microChannelRows() { return &m_microChannelRows; }
    [[nodiscard]] int selectedChannelIndex() const;
    [[nodiscard]] int selectedMicroChannelIndex() const;
    [[nodiscard]] bool isExpandedItemSelected() const { return m_selectedMicroChannel.has_value(); }
    [[nodiscard]] qreal width() const { return 160; }
    [[nodiscard]] bool flyoutPresent() const { return m_flyoutPresent; }
    [[nodiscard]] bool flyoutVisible() const { return m_flyoutVisible; }
    [[nodiscard]] int selectionGeneration() const { return m_generation; }

    [[nodiscard]] bool isChannelSelected(const Channel& channel) const { return m_selectedChannel == channel; }
    [[nodiscard]] bool isMicroChannelSelected(const MicroChannel& channel) const {
        return m_selectedMicroChannel == channel;
    }

    void setWebCodePicker(WebCodePicker picker) { m_picker = std::move(picker); }
    // The channels are kept there for the next start; what the last run kept is listed at once
    // (nothing selected) until the live list replaces it.
    void setCatalogueCache(std::shared_ptr<CatalogueCache> cache);

    QCoro::Task<> _fetchCategoryList();
    QCoro::Task<> fetchMicroChannels();
    void onSelectChannel(const Channel& channel);
    void onSelectGame(const Channel& channel);
    QCoro::Task<> onSelectOneGame(Channel channel, int generation);
    void onSelectMicroChannel(const MicroChannel& channel);

    Q_INVOKABLE void onSelectDiscover();
    Q_INVOKABLE void onSelectChannelAt(int index);
    Q_INVOKABLE void onSelectMicroChannelAt(int index);
    // Called by the short-drama row when it is first built.
    Q_INVOKABLE void loadMicroChannels();
    // Selects the first channel; false when there is none (the tool bar's app icon, an expired sign-in).
    Q_INVOKABLE bool selectFirstChannel();

    Q_INVOKABLE void openExpandedOverlay();
    Q_INVOKABLE void scheduleCloseExpandedOverlay();
    Q_INVOKABLE void cancelCloseExpandedOverlay();
    Q_INVOKABLE void hideExpandedOverlay();

    // A different account: the channels are loaded again. No account: the side bar is emptied.
    void onTokenChanged() override;
    void onTokenCleared() override;

    void onInit() override;
    void onReady() override;
    void onClose() override;

Q_SIGNALS:
    void channelsChanged();
    void microChannelsChanged();
    void selectionChanged();
    // The channel the viewer browses now, or none (discover, a short-drama channel of the flyout).
    void selectedChannelChanged(const std::optional<vesnor::Channel>& channel);
    void flyoutChanged();

private:
    void _reconcile(std::optional<qint64> pid, const std::optional<MicroChannel>& micro);
    void _fallback();
    void _setSelection(std::optional<Channel> channel, std::optional<MicroChannel> micro);
    void _setFlyout(bool present, bool visible);
    void _updateRows();

    QList<Channel> m_channels;
    std::optional<Channel> m_selectedChannel;
    QList<MicroChannel> m_microChannels;
    ChannelRowModel m_channelRows;
    MicroChannelRowModel m_microChannelRows;
    std::optional<MicroChannel> m_selectedMicroChannel;
    bool m_flyoutPresent = false;
    bool m_flyoutVisible = false;
    QTimer m_closeTimer;
    QTimer m_showTimer;
    QTimer m_removeTimer;
    int m_generation = 0;
    bool m_microChannelsRequested = false;
    CatalogueClient m_catalogue;
    WebCodePicker m_picker;
    std::shared_ptr<CatalogueCache> m_lastRun;
};

} // namespace vesnor
