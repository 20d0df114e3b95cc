/*
 * Holds the channel lists, the selection and the flyout state behind the side bar, and turns
 * clicks into page changes on RootController. Coroutines fetch the lists, store them and emit
 * signals; channelsChanged, microChannelsChanged and selectionChanged each rebuild both row models
 * that QML draws. _setSelection is the one place that writes the selection, which is a channel, a
 * sub-channel or neither. Clicks raise m_generation, so a slow game pick can tell that it was
 * overtaken. The flyout moves between gone, placed and shown, driven by three single-shot timers
 * that openExpandedOverlay and hideExpandedOverlay start and stop.
 */
#include "pages/side_bar/side_bar_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"

#include <QJSEngine>

namespace vesnor {

SideBarController::SideBarController(QObject* parent) : QObject(parent) {
    // These are the first connections made to the three signals, and direct slots run in
    // connection order, so a later listener already finds the row models rebuilt.
    connect(this, &SideBarController::channelsChanged, this, &SideBarController::_updateRows);
    connect(this, &SideBarController::microChannelsChanged, this, &SideBarController::_updateRows);
    connect(this, &SideBarController::selectionChanged, this, &SideBarController::_updateRows);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &SideBarController::hideExpandedOverlay);
    // The flyout is first put in place hidden and shown a moment later, so its entrance always animates.
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(1);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        if (m_flyoutPresent)
            _setFlyout(true, true);
    });
    m_removeTimer.setSingleShot(true);
    m_removeTimer.setInterval(kRemoveDelayMs);
    connect(&m_removeTimer, &QTimer::timeout, this, [this] {
        if (!m_flyoutVisible)
            _setFlyout(false, false);
    });
}

SideBarController::~SideBarController() = default;

SideBarController* SideBarController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<SideBarController>();
}

void SideBarController::onInit() {
    startTokenListening(this);
}

void SideBarController::onReady() { detach(_fetchCategoryList()); }

// The cache is kept whatever happens next, so that later fetches can save into it. Its list is
// shown only while m_channels is empty, so it cannot replace a live list that came first.
void SideBarController::setCatalogueCache(std::shared_ptr<CatalogueCache> cache) {
    m_lastRun = std::move(cache);
    if (!m_lastRun || !m_lastRun->lastChannels() || !m_channels.isEmpty())
        return;
    m_channels = *m_lastRun->lastChannels();
    Q_EMIT channelsChanged();
    // selectedChannelIndex notifies through selectionChanged and depends on the list as well as on
    // the selection, so a new list has to announce both.
    Q_EMIT selectionChanged();
}

// The timers are stopped first, so none can bring the flyout back afterwards, and the flyout goes
// at once without waiting for the remove delay.
void SideBarController::onClose() {
    m_closeTimer.stop();
    m_showTimer.stop();
    m_removeTimer.stop();
    _setFlyout(false, false);
    stopTokenListening();
}

void SideBarController::_updateRows() {
    QList<ChannelRow> channels;
    channels.reserve(m_channels.size());
    // Absent fields become 0 or an empty string for display, but the short-drama test looks at the
    // optional itself: pid 16 marks the row, while a channel without a pid shows 0 and is not
    // marked. With no selection the comparison is false for each row.
    for (const Channel& channel : m_channels)
        channels.append({channel.pid.value_or(0), channel.name.value_or(QString()), channel.type.value_or(QString()),
                         channel.pid == kShortDramaPid, m_selectedChannel == channel});
    m_channelRows.setRows(channels);
    QList<MicroChannelRow> micro;
    micro.reserve(m_microChannels.size());
    for (const MicroChannel& channel : m_microChannels)
        micro.append({channel.type, channel.name, m_selectedMicroChannel == channel});
    m_microChannelRows.setRows(micro);
}

// Gives -1 when nothing is selected and also when the selected channel is not in the current list.
int SideBarController::selectedChannelIndex() const {
    return m_selectedChannel ? int(m_channels.indexOf(*m_selectedChannel)) : -1;
}

int SideBarController::selectedMicroChannelIndex() const {
    return m_selectedMicroChannel ? int(m_microChannels.indexOf(*m_selectedMicroChannel)) : -1;
}

QCoro::Task<> SideBarController::_fetchCategoryList() {
    // A decoding error leaves the list on screen as it was and goes to the crash path through detach().
    auto request = m_catalogue.channels();
    std::optional<QList<Channel>> fetched = (co_await std::move(request)).take();
    // Without a value both the list on screen and the cached one stay as they are.
    if (!fetched)
        co_return;
    QList<Channel> channels = std::move(*fetched);
    if (m_lastRun)
        m_lastRun->saveChannels(channels);
    // Copied before the new list is announced, so _reconcile works from the selection as it stood
    // with the old list.
    const std::optional<qint64> pid = m_selectedChannel ? m_selectedChannel->pid : std::nullopt;
    const std::optional<MicroChannel> micro = m_selectedMicroChannel;
    m_channels = std::move(channels);
    Q_EMIT channelsChanged();
    Q_EMIT selectionChanged();
    _reconcile(pid, micro);
}

// Carries the earlier selection over to the new list. A channel is looked up again by pid, a
// sub-channel by type in m_microChannels, which a channel refresh does not reload. What cannot be
// found goes to _fallback, and an empty channel list leads to discover.
void SideBarController::_reconcile(std::optional<qint64> pid, const std::optional<MicroChannel>& micro) {
    if (!pid && !micro)
        return;
    if (m_channels.isEmpty()) {
        onSelectDiscover();
        return;
    }
    if (pid || !micro) {
        const auto found = std::find_if(m_channels.cbegin(), m_channels.cend(),
                                        [&](const Channel& c) { return pid && c.pid == pid; });
        if (found == m_channels.cend()) {
            _fallback();
            return;
        }
        // The selection is set directly here, because onSelectChannel would run the picker again
        // and could open the game a second time.
        if (found->isOneGame()) {
            _setSelection(*found, std::nullopt);
            return;
        }
        if (found->pid == kShortDramaPid && micro) {
            const auto sub = std::find_if(m_microChannels.cbegin(), m_microChannels.cend(),
                                          [&](const MicroChannel& m) { return m.type == micro->type; });
            if (sub != m_microChannels.cend()) {
                _setSelection(std::nullopt, *sub);
                return;
            }
        }
        // Takes the same path as a click, so the page is selected again with the channel's new
        // data, and the short-drama channel opens its flyout.
        onSelectChannel(*found);
        return;
    }
    const auto sub = std::find_if(m_microChannels.cbegin(), m_microChannels.cend(),
                                  [&](const MicroChannel& m) { return m.type == micro->type; });
    if (sub == m_microChannels.cend()) {
        _fallback();
        return;
    }
    _setSelection(std::nullopt, *sub);
}

// Only an ordinary first channel is chosen. With a game at the top followed by a film channel the
// result is discover, not the film channel, since selecting the game would open it unasked.
void SideBarController::_fallback() {
    if (!m_channels.isEmpty() && !m_channels.first().isOneGame() && !m_channels.first().isGame())
        onSelectChannel(m_channels.first());
    else
        onSelectDiscover();
}

// Both members are written before either signal, so a slot sees the new pair and no mixture. Going
// from one sub-channel to another emits selectionChanged alone, because the channel part was empty
// before and after.
void SideBarController::_setSelection(std::optional<Channel> channel, std::optional<MicroChannel> micro) {
    const bool channelChanged = channel != m_selectedChannel;
    const bool changed = channelChanged || micro != m_selectedMicroChannel;
    m_selectedChannel = std::move(channel);
    m_selectedMicroChannel = std::move(micro);
    if (changed)
        Q_EMIT selectionChanged();
    if (channelChanged)
        Q_EMIT selectedChannelChanged(m_selectedChannel);
}

// Raising m_generation first makes a game pick still in progress give up when it returns. A
// single-game channel is tested before the general game case.
void SideBarController::onSelectChannel(const Channel& channel) {
    ++m_generation;
    if (channel.isOneGame()) {
        detach(onSelectOneGame(channel, m_generation));
        return;
    }
    if (channel.isGame()) {
        onSelectGame(channel);
        return;
    }
    _setSelection(channel, std::nullopt);
    if (channel.pid == kShortDramaPid) {
        // A close still pending would otherwise hide the flyout up to 300 ms after it opened.
        cancelCloseExpandedOverlay();
        openExpandedOverlay();
    } else {
        hideExpandedOverlay();
    }
    RootController::to()->selectCategory();
}

void SideBarController::onSelectGame(const Channel& channel) {
    if (!channel.extra || channel.extra->isEmpty())
        return;
    _setSelection(channel, std::nullopt);
    hideExpandedOverlay();
    RootController::to()->selectGame(QVariant::fromValue(channel));
}

// The channel is taken by value, because the list it came from may be replaced while the picker
// runs. The selection moves only once an address is picked: started with generation 5, the pick is
// dropped if a click on discover has made it 6.
QCoro::Task<> SideBarController::onSelectOneGame(Channel channel, int generation) {
    if (channel.webCodes.isEmpty() || !m_picker)
        co_return;
    auto pick = m_picker(channel.webCodes);
    const std::optional<WebCode> picked = co_await std::move(pick);
    // Another selection made while the addresses were measured wins.
    if (!picked || generation != m_generation)
        co_return;
    _setSelection(channel, std::nullopt);
    hideExpandedOverlay();
    RootController::to()->selectOneGame(QVariant::fromValue(*picked));
}

void SideBarController::onSelectDiscover() {
    ++m_generation;
    _setSelection(std::nullopt, std::nullopt);
    hideExpandedOverlay();
    RootController::to()->selectDiscover();
}

void SideBarController::onSelectMicroChannel(const MicroChannel& channel) {
    ++m_generation;
    _setSelection(std::nullopt, channel);
    hideExpandedOverlay();
    RootController::to()->selectShortVodOverview(QVariant::fromValue(channel));
}

void SideBarController::onSelectChannelAt(int index) {
    if (index >= 0 && index < m_channels.size())
        onSelectChannel(m_channels.at(index));
}

void SideBarController::onSelectMicroChannelAt(int index) {
    if (index >= 0 && index < m_microChannels.size())
        onSelectMicroChannel(m_microChannels.at(index));
}

// True says only that a first channel existed; for a single-game channel the pick may still be
// running.
bool SideBarController::selectFirstChannel() {
    if (m_channels.isEmpty())
        return false;
    onSelectChannel(m_channels.first());
    return true;
}

void SideBarController::loadMicroChannels() {
    if (m_microChannelsRequested)
        return;
    // Set before the request starts, so a second call while it is under way does not fetch again.
    m_microChannelsRequested = true;
    detach(fetchMicroChannels());
}

QCoro::Task<> SideBarController::fetchMicroChannels() {
    auto request = m_catalogue.shortDramaChannels();
    std::optional<QList<MicroChannel>> list = (co_await std::move(request)).take();
    if (!list) {
        // Let the next build of the row try again.
        m_microChannelsRequested = false;
        co_return;
    }
    m_microChannels = std::move(*list);
    Q_EMIT microChannelsChanged();
    Q_EMIT selectionChanged();
}

// Three pairs are in use: false and false for gone, true and false for placed but hidden, true and
// true for shown. One signal serves both properties, so they change together for QML.
void SideBarController::_setFlyout(bool present, bool visible) {
    if (present == m_flyoutPresent && visible == m_flyoutVisible)
        return;
    m_flyoutPresent = present;
    m_flyoutVisible = visible;
    Q_EMIT flyoutChanged();
}

void SideBarController::openExpandedOverlay() {
    // Stopped first, because the flyout is hidden again until the show timer fires, and a remove
    // timeout falling in that moment would take it away.
    m_removeTimer.stop();
    _setFlyout(true, false);
    m_showTimer.start();
}

// Starting a running timer restarts it, so the close comes 300 ms after the last call.
void SideBarController::scheduleCloseExpandedOverlay() { m_closeTimer.start(); }

void SideBarController::cancelCloseExpandedOverlay() { m_closeTimer.stop(); }

// A visible flyout is hidden but stays present for another 200 ms, which leaves time for its exit;
// one that is not visible is removed at once.
void SideBarController::hideExpandedOverlay() {
    m_closeTimer.stop();
    m_showTimer.stop();
    if (m_flyoutVisible) {
        _setFlyout(true, false);
        m_removeTimer.start();
    } else {
        m_removeTimer.stop();
        _setFlyout(false, false);
    }
}

// The old list stays up until the answer arrives, which lets _fetchCategoryList carry the
// selection over.
void SideBarController::onTokenChanged() { detach(_fetchCategoryList()); }

void SideBarController::onTokenCleared() {
    // Nothing of the account that left is drawn at the next start.
    if (m_lastRun)
        m_lastRun->clear();
    m_channels.clear();
    m_microChannels.clear();
    // Lets loadMicroChannels fetch again for the next account.
    m_microChannelsRequested = false;
    Q_EMIT channelsChanged();
    Q_EMIT microChannelsChanged();
    _setSelection(std::nullopt, std::nullopt);
    hideExpandedOverlay();
}

} // namespace vesnor
