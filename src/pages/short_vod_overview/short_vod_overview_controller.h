#pragma once

#include "clients/catalogue_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/channel.h"
#include "models/micro_video.h"
#include "pages/root/content_page.h"
#include "player/short_player_core.h"
#include "utils/refreshable_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The short-drama overview: one short-drama channel's dramas, loaded two at a time as the viewer
// moves on, played as a vertical feed of their clips, with the current drama's name and the way
// into the short-drama player. An answer is shown only for the channel it was asked for and only
// until the page is left.
class ShortVodOverviewController : public QObject,
                                   public Lifecycle,
                                   public Registered<ShortVodOverviewController>,
                                   public ContentPage,
                                   public RefreshableMixin<MicroVideo>,
                                   private ShortFeedSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vesnor::ShortPlayerCore* core READ core CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    // The channel's label for the enter button; empty when it has none.
    Q_PROPERTY(QString jumpButtonText READ jumpButtonText NOTIFY channelChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    Q_PROPERTY(bool canPlayPrevious READ canPlayPrevious NOTIFY currentChanged)
    Q_PROPERTY(bool canPlayNext READ canPlayNext NOTIFY currentChanged)
    Q_PROPERTY(QQuickItem* focusScope READ focusScope WRITE setFocusScope NOTIFY focusScopeChanged)

public:
    // No default argument: QML must reach the registered instance through create().
    explicit ShortVodOverviewController(QObject* parent);
    ~ShortVodOverviewController() override;
    static ShortVodOverviewController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] ShortPlayerCore* core() const { return m_core; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] std::optional<qint64> microType() const { return m_microType; }
    [[nodiscard]] QString jumpButtonText() const { return m_jumpButtonText.value_or(QString()); }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
    [[nodiscard]] bool noMoreData() const { return qint64(page()) * pageSize() >= m_total; }
    [[nodiscard]] bool canPlayPrevious() const { return m_core->currentIndex() > 0; }
    [[nodiscard]] bool canPlayNext() const { return m_core->currentIndex() < itemCount() - 1; }
    [[nodiscard]] std::optional<MicroVideo> currentMicroVideo() const;
    [[nodiscard]] bool hasCurrent() const { return currentMicroVideo().has_value(); }
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QQuickItem* focusScope() const { return m_focusScope; }
    void setFocusScope(QQuickItem* item);

    // Opens a channel (none: the dramas of every channel).
    QCoro::Task<> init(std::optional<MicroChannel> channel);
    // Forgets the channel; the feed stops and answers still on their way are dropped.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void playNext();
    // Opens the current drama in the short-drama player.
    Q_INVOKABLE void openCurrent();
    Q_INVOKABLE void requestFocus();
    Q_INVOKABLE void releaseFocus();

    void onInit() override;
    void onClose() override;
    void enterPage(const QVariant& args) override;
    void leavePage() override;
    void focusPlayerControls() override { requestFocus(); }
    void unfocusPlayerControls() override { releaseFocus(); }

Q_SIGNALS:
    void loadingChanged();
    void itemsChanged();
    void channelChanged();
    void currentChanged();
    void focusScopeChanged();

protected:
    QCoro::Task<> fetchData() override;

private:
    [[nodiscard]] const QList<MicroVideo>& feedItems() const override { return items(); }
    void loadMoreFeed() override;
    void _setLoading(bool loading);
    void _setChannel(std::optional<qint64> microType, std::optional<QString> buttonText);

    ShortPlayerCore* m_core;
    std::optional<qint64> m_microType;
    std::optional<QString> m_jumpButtonText;
    bool m_loading = false;
    int m_total = 0;
    bool m_loadingMore = false;
    // Bumped by every opening and reset: only the latest opening starts the feed.
    quint64 m_openSequence = 0;
    QPointer<QQuickItem> m_focusScope;
    CatalogueClient m_client;
};

} // namespace vesnor
