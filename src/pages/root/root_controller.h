#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/channel.h"
#include "pages/root/content_page.h"
#include "player/play_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class RootAdsHelper;

// The content pages of the root frame, in the order the frame stacks them.
class RootPageIndex : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value {
        discover = 0,
        category = 1,
        videoPlayer = 2,
        shortPlayer = 3,
        shortVodOverview = 4,
        oneGame = 5,
        game = 6,
        account = 7,
        invite = 8,
        search = 9,
        about = 10,
        rank = 11,
    };
    Q_ENUM(Value)
    static constexpr int count = 12;
};

class PipSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { none = -1, videoPlayer = 0, shortPlayer = 1 };
    Q_ENUM(Value)
};

// One visit of the back/forward history.
struct HistoryItem {
    RootPageIndex::Value pageIndex = RootPageIndex::discover;
    QVariant args;
};

// Decides which content page is shown, keeps a browser-like history of visits, resets a page's
// controller when the user leaves it, and holds the picture-in-picture state.
class RootController : public QObject, public Lifecycle, public Registered<RootController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY historyChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY historyChanged)
    Q_PROPERTY(bool pipMode READ pipMode NOTIFY pipChanged)
    Q_PROPERTY(int pipSource READ pipSource NOTIFY pipChanged)
    Q_PROPERTY(QPointF pipPosition READ pipPosition NOTIFY pipPositionChanged)
    Q_PROPERTY(QSizeF pipSize READ pipSize CONSTANT)
    // True from the first drawn frame on: what no page showed in it is built from then (DeferredContent).
    Q_PROPERTY(bool firstFrameDrawn READ firstFrameDrawn NOTIFY firstFrameDrawnChanged)

public:
    // No default argument: QML must reach the registered instance through create().
    explicit RootController(QObject* parent);
    ~RootController() override;
    static RootController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] bool canPrevious() const { return m_position > 0; }
    [[nodiscard]] bool canNext() const { return m_position >= 0 && m_position < m_visits.size() - 1; }
    [[nodiscard]] bool pipMode() const { return m_pipMode; }
    [[nodiscard]] int pipSource() const { return m_pipSource; }
    [[nodiscard]] QPointF pipPosition() const { return m_pipPosition; }
    [[nodiscard]] QSizeF pipSize() const { return {500, 280}; }
    [[nodiscard]] bool firstFrameDrawn() const { return m_firstFrameDrawn; }
    [[nodiscard]] const QList<HistoryItem>& visits() const { return m_visits; }
    [[nodiscard]] int historyPosition() const { return m_position; }

    // The controller of a content page; nullptr takes it away (the page is then simply shown).
    void setPage(RootPageIndex::Value page, ContentPage* controller);
    // The start-up pop-ups, run after the app entry and closed with the controller.
    void setAdsHelper(std::unique_ptr<RootAdsHelper> helper);
    [[nodiscard]] RootAdsHelper* adsHelper() const { return m_adsHelper.get(); }

    Q_INVOKABLE void selectDiscover();
    Q_INVOKABLE void selectCategory();
    Q_INVOKABLE void selectVideoPlayer(const QVariant& args = {});
    // Opens a title in the player.
    void selectVideoPlayer(const PlayRequest& request);
    // The channel the viewer browses (from the side bar), which the viewing events of a title name.
    void setBrowsingChannel(const std::optional<Channel>& channel);
    Q_INVOKABLE void selectShortPlayer(const QVariant& args = {});
    Q_INVOKABLE void selectShortVodOverview(const QVariant& channel = {});
    Q_INVOKABLE void selectOneGame(const QVariant& webCode = {});
    Q_INVOKABLE void selectGame(const QVariant& channel);
    Q_INVOKABLE void selectAccount(const QVariant& args = {});
    Q_INVOKABLE void selectInvite(const QVariant& args = {});
    Q_INVOKABLE void selectSearch(const QVariant& keyword);
    Q_INVOKABLE void selectAbout();
    Q_INVOKABLE void selectRank(const QVariant& cateId = {});
    // Re-opens a page with an argument, as the history does.
    void select(RootPageIndex::Value page, const QVariant& args);

    Q_INVOKABLE void onPrevious();
    Q_INVOKABLE void onNext();
    Q_INVOKABLE void clearAccountHistory();

    Q_INVOKABLE void startPictureInPicture(int source);
    Q_INVOKABLE void closePictureInPicture();
    Q_INVOKABLE void restoreFromPictureInPicture();
    Q_INVOKABLE void dismissPictureInPicture();
    Q_INVOKABLE void updatePipPosition(QPointF offset);

    // Gives keyboard focus to the player of the given page (default: the current one).
    Q_INVOKABLE void requestFocusForCurrentPlayer(int page = -1);

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // How a record stored in the history says what it is (a web game, a game channel).
    static bool isWebGameRecord(const QVariant& args);
    static bool isGameChannelRecord(const QVariant& args);

Q_SIGNALS:
    void currentIndexChanged();
    void historyChanged();
    void pipChanged();
    void pipPositionChanged();
    void firstFrameDrawnChanged();

private:
    void _resetOnLeave(RootPageIndex::Value target);
    void _recordVisit(RootPageIndex::Value page, const QVariant& args);
    void _reopen(const HistoryItem& item);
    void _setCurrent(RootPageIndex::Value page);
    void _runInit(RootPageIndex::Value page, const QVariant& args);
    [[nodiscard]] QVariant _withBrowsingChannel(const QVariant& args) const;
    void _reset(RootPageIndex::Value page);
    [[nodiscard]] ContentPage* page(RootPageIndex::Value page) const { return m_pages[page]; }
    QCoro::Task<> _postStart();

    QString m_browsingChannel;
    int m_currentIndex = RootPageIndex::discover;
    RootPageIndex::Value m_previous = RootPageIndex::discover;
    QList<HistoryItem> m_visits;
    int m_position = -1;
    bool m_navigating = false;
    bool m_pipMode = false;
    int m_pipSource = PipSource::none;
    QPointF m_pipPosition{0, 0};
    ContentPage* m_pages[RootPageIndex::count] = {};
    bool m_firstFrameDrawn = false;
    std::unique_ptr<RootAdsHelper> m_adsHelper;
};

} // namespace vesnor
