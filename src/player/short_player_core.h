#pragma once

#include "models/micro_video.h"
#include "platform/video_engine.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

class QVariantAnimation;

namespace vesnor {

// What the feed plays: the overview's dramas, and its paging.
class ShortFeedSource {
public:
    [[nodiscard]] virtual const QList<MicroVideo>& feedItems() const = 0;
    // The feed approaches the end of what is loaded: the next page, when there is more and none is
    // on its way already.
    virtual void loadMoreFeed() = 0;

protected:
    ~ShortFeedSource() = default;
};

// The vertical feed of short-drama clips: five engines play the current drama and hold the two
// before and the two after it, loaded and paused, so a one-step move only rotates which engine
// shows where and loads the one clip that came into reach. The feed's scroll position is held here
// (one page per drama); the view moves it by drags and draws the five pictures from it.
//
// The engines are made the first time the feed is entered, not with the core: a client that never
// opens the overview never pays for them. Every load of the pool carries a generation; a reset or a
// newer load makes the older one stop at its next step, so nothing plays once the page is left.
class ShortPlayerCore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the short-drama overview")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // The drama the pool was loaded for: the current slot shows it.
    Q_PROPERTY(int assignedIndex READ lastAssignedIndex NOTIFY assignedIndexChanged)
    Q_PROPERTY(double pageOffset READ pageOffset NOTIFY pageOffsetChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    Q_PROPERTY(bool isScrollingBackward READ isScrollingBackward NOTIFY isScrollingBackwardChanged)
    Q_PROPERTY(vesnor::VideoEngine* playerPrevPrev READ playerPrevPrev NOTIFY slotsChanged)
    Q_PROPERTY(vesnor::VideoEngine* playerPrev READ playerPrev NOTIFY slotsChanged)
    Q_PROPERTY(vesnor::VideoEngine* playerCurrent READ playerCurrent NOTIFY slotsChanged)
    Q_PROPERTY(vesnor::VideoEngine* playerNext READ playerNext NOTIFY slotsChanged)
    Q_PROPERTY(vesnor::VideoEngine* playerNextNext READ playerNextNext NOTIFY slotsChanged)
    // The view draws each engine in a picture of its own that only moves to its slot's place, so a
    // rotation never rebinds a picture to another engine: the engines in pool order, and each one's
    // slot (0 two before the current drama ... 4 two after it).
    Q_PROPERTY(QVariantList poolEngines READ poolEngines NOTIFY poolChanged)
    Q_PROPERTY(QVariantList poolSlots READ poolSlots NOTIFY slotsChanged)

public:
    // Slots by feed position relative to the current one.
    enum Slot { prevPrev = 0, prev = 1, current = 2, next = 3, nextNext = 4 };
    static constexpr int kPoolSize = 5;
    static constexpr int kJumpMs = 300;
    static constexpr int kCompletionGuardMs = 1000;
    // The next page is asked for when the current drama is this close to the end of the list.
    static constexpr int kLoadMoreDistance = 4;

    explicit ShortPlayerCore(ShortFeedSource& source, QObject* parent = nullptr);
    ~ShortPlayerCore() override;

    // --- lifecycle (the overview's controller)
    void initShortVideoPlayer();
    // The page is shown: pre-assignment may run again, and the pool exists from here on.
    void onShortVideoPageEnter();
    // Stops every engine, forgets the feed position and cancels the pool load in flight.
    void resetShortVideoPlayer();
    // The controller closes: the engines are released.
    void disposeShortVideoPlayer();

    // --- the pool
    void setCurrentIndex(int index);
    // Loads the pool around currentIndex; a request made while a load runs is taken up when it ends.
    void assignFiveVideos();
    // The list grew: the neighbours of the drama in view that were past its end get their clips.
    void onFeedGrew();

    // --- the feed's movement (the view)
    void setViewportHeight(double height);
    // A drag moved the feed to this offset (clamped to the feed).
    Q_INVOKABLE void scrollTo(double offset);
    // The drag ended: the feed settles on a drama.
    Q_INVOKABLE void endDrag();
    // Moves to a drama in 300 ms; ignored outside the list or while another move runs.
    QCoro::Task<> jumpToIndex(int index);
    // False when there is no next (previous) drama or the feed is not laid out.
    Q_INVOKABLE bool tryPlayNext();
    Q_INVOKABLE bool tryPlayPrevious();

    // --- state
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] int lastAssignedIndex() const { return m_lastAssignedIndex; }
    [[nodiscard]] double pageOffset() const { return m_pageOffset; }
    [[nodiscard]] double viewportHeight() const { return m_viewportHeight; }
    [[nodiscard]] bool isScrollingBackward() const { return m_isScrollingBackward; }
    [[nodiscard]] bool isAssigning() const { return m_isAssigning; }
    [[nodiscard]] bool isJumping() const { return m_isJumping; }
    [[nodiscard]] bool hasPlayers() const { return !m_players[0].isNull(); }
    // The engine of a slot; null before the feed was first entered.
    [[nodiscard]] VideoEngine* player(Slot slot) const { return m_players[m_slots[slot]]; }
    [[nodiscard]] VideoEngine* playerPrevPrev() const { return player(prevPrev); }
    [[nodiscard]] VideoEngine* playerPrev() const { return player(prev); }
    [[nodiscard]] VideoEngine* playerCurrent() const { return player(current); }
    [[nodiscard]] VideoEngine* playerNext() const { return player(next); }
    [[nodiscard]] VideoEngine* playerNextNext() const { return player(nextNext); }
    [[nodiscard]] QVariantList poolEngines() const;
    [[nodiscard]] QVariantList poolSlots() const;
    // The settled drama for an offset of x pages: the nearer one outside the middle tenth, the one
    // the pool holds inside it.
    [[nodiscard]] int settledPage(double x) const;

Q_SIGNALS:
    void currentIndexChanged();
    void assignedIndexChanged();
    void pageOffsetChanged();
    void viewportHeightChanged();
    void isScrollingBackwardChanged();
    void slotsChanged();
    void poolChanged();
    // A pool load ended (completed, or stopped by a reset or a newer load).
    void assignFinished();
    void _jumpEnded();

private:
    void _ensurePlayers();
    void _startLoad(bool refill);
    QCoro::Task<> _load(int index, quint64 generation, bool refill);
    using FillOrder = std::array<Slot, kPoolSize - 1>;
    QCoro::Task<> _place(VideoEngine* engine, QString address, bool play, bool force);
    void _playCurrentLater(quint64 generation);
    void _onPageScroll(bool animating);
    void _applyScrollSettle();
    void _moveTo(double offset, bool animating);
    void _onCurrentVideoCompleted(VideoEngine* engine);
    void _setPageOffset(double offset);
    void _setLastAssigned(int index);
    void _setScrollingBackward(bool backward);
    [[nodiscard]] int _itemCount() const { return int(m_source.feedItems().size()); }
    [[nodiscard]] QString _address(int index) const;

    ShortFeedSource& m_source;
    std::array<QPointer<VideoEngine>, kPoolSize> m_players;
    std::array<int, kPoolSize> m_slots{0, 1, 2, 3, 4};
    int m_currentIndex = -1;
    int m_lastAssignedIndex = -1;
    bool m_isAssigning = false;
    bool m_refillWanted = false;
    quint64 m_assignGeneration = 0;
    double m_pageOffset = 0;
    double m_viewportHeight = 0;
    bool m_isScrollingBackward = false;
    double m_lastPixels = -1;
    int m_directionRunLength = 0;
    int m_lastDirection = 0;
    bool m_isJumping = false;
    quint64 m_jumpSerial = 0; // a reset ends the move under way
    bool m_preAssignSuspended = false;
    bool m_completionGuard = false;
    bool m_disposed = false;
    QTimer m_guardTimer;
    QVariantAnimation* m_jump;
};

} // namespace vesnor
