#include "player/short_player_core.h"

#include "core/detach.h"

#include <QCoroSignal>
#include <QEasingCurve>
#include <QLoggingCategory>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesnor {

Q_LOGGING_CATEGORY(lcShortFeed, "vesnor.shortfeed")

namespace {

// The feed's clips are short previews: a small cache per engine keeps five of them light.
VideoEngine::Options feedEngineOptions() {
    VideoEngine::Options options = VideoEngine::defaultOptions();
    options.demuxerMaxBytes = 12LL * 1024 * 1024;
    options.demuxerMaxBackBytes = 4LL * 1024 * 1024;
    return options;
}

} // namespace

ShortPlayerCore::ShortPlayerCore(ShortFeedSource& source, QObject* parent)
    : QObject(parent), m_source(source), m_jump(new QVariantAnimation(this)) {
    m_guardTimer.setSingleShot(true);
    m_guardTimer.setInterval(kCompletionGuardMs);
    connect(&m_guardTimer, &QTimer::timeout, this, [this] { m_completionGuard = false; });
    m_jump->setDuration(kJumpMs);
    m_jump->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_jump, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_jump->state() == QAbstractAnimation::Running)
            _moveTo(value.toDouble(), /*animating=*/true);
    });
    connect(m_jump, &QVariantAnimation::finished, this, &ShortPlayerCore::_jumpEnded);
}

ShortPlayerCore::~ShortPlayerCore() { disposeShortVideoPlayer(); }

// ---- lifecycle ---------------------------------------------------------------------------------

void ShortPlayerCore::initShortVideoPlayer() { m_disposed = false; }

void ShortPlayerCore::onShortVideoPageEnter() {
    m_preAssignSuspended = false;
    _ensurePlayers();
}

void ShortPlayerCore::_ensurePlayers() {
    if (m_disposed || hasPlayers())
        return;
    const VideoEngine::Options options = feedEngineOptions();
    for (auto& slot : m_players) {
        auto* engine = new VideoEngine(options, this);
        slot = engine;
        connect(engine, &VideoEngine::completedChanged, this, [this, engine](bool completed) {
            if (completed)
                _onCurrentVideoCompleted(engine);
        });
        // Some streams end a little before their last packet reports the end: the whole last second
        // counts, while the clip plays.
        connect(engine, &VideoEngine::positionChanged, this, [this, engine](double position) {
            const double duration = engine->duration();
            if (duration > 0 && engine->playing() && std::floor(position) >= std::floor(duration))
                _onCurrentVideoCompleted(engine);
        });
        connect(engine, &VideoEngine::errorOccurred, this,
                [](const QString& message) { qCDebug(lcShortFeed) << "clip not played:" << message; });
    }
    Q_EMIT poolChanged();
    Q_EMIT slotsChanged();
}

void ShortPlayerCore::resetShortVideoPlayer() {
    // The pool load in flight stops at its next step; its deferred play never runs.
    ++m_assignGeneration;
    m_isAssigning = false;
    m_refillWanted = false;
    ++m_jumpSerial;
    if (m_isJumping) {
        m_jump->stop();
        m_isJumping = false;
        Q_EMIT _jumpEnded();
    }
    for (const auto& engine : m_players)
        if (engine)
            detach(engine->stop());
    if (m_slots != std::array<int, kPoolSize>{0, 1, 2, 3, 4}) {
        m_slots = {0, 1, 2, 3, 4};
        Q_EMIT slotsChanged();
    }
    setCurrentIndex(-1);
    _setLastAssigned(-1);
    m_lastPixels = -1;
    m_directionRunLength = 0;
    m_lastDirection = 0;
    _setScrollingBackward(false);
    m_completionGuard = false;
    m_guardTimer.stop();
    m_preAssignSuspended = true;
    _setPageOffset(0);
}

void ShortPlayerCore::disposeShortVideoPlayer() {
    if (m_disposed)
        return;
    resetShortVideoPlayer();
    m_disposed = true;
    const bool had = hasPlayers();
    for (auto& engine : m_players) {
        if (!engine)
            continue;
        disconnect(engine, nullptr, this, nullptr);
        engine->dispose();
        engine->deleteLater();
        engine = nullptr;
    }
    if (had) {
        Q_EMIT poolChanged();
        Q_EMIT slotsChanged();
    }
}

QVariantList ShortPlayerCore::poolEngines() const {
    QVariantList engines;
    for (const auto& engine : m_players)
        engines.append(QVariant::fromValue(static_cast<QObject*>(engine.data())));
    return engines;
}

QVariantList ShortPlayerCore::poolSlots() const {
    QVariantList positions(kPoolSize);
    for (int slot = 0; slot < kPoolSize; ++slot)
        positions[m_slots[slot]] = slot;
    return positions;
}

// ---- the pool ----------------------------------------------------------------------------------

void ShortPlayerCore::setCurrentIndex(int index) {
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
}

QString ShortPlayerCore::_address(int index) const {
    const QList<MicroVideo>& items = m_source.feedItems();
    if (index < 0 || index >= items.size())
        return {};
    return items.at(index).previewPlayUrl.value_or(QString());
}

void ShortPlayerCore::assignFiveVideos() {
    if (m_disposed || m_currentIndex < 0 || _itemCount() == 0 || m_isAssigning)
        return;
    _startLoad(/*refill=*/false);
}

void ShortPlayerCore::onFeedGrew() {
    if (m_disposed || m_currentIndex < 0 || m_lastAssignedIndex < 0)
        return;
    if (m_isAssigning) {
        m_refillWanted = true;
        return;
    }
    _startLoad(/*refill=*/true);
}

void ShortPlayerCore::_startLoad(bool refill) {
    m_isAssigning = true;
    const quint64 generation = ++m_assignGeneration;
    detach([](ShortPlayerCore* core, quint64 generation, bool refill) -> QCoro::Task<> {
        QPointer<ShortPlayerCore> self(core);
        co_await core->_load(core->m_currentIndex, generation, refill);
        // Only the latest load ends the assigning; a reset or dispose took it over otherwise.
        if (!self || generation != core->m_assignGeneration)
            co_return;
        core->m_isAssigning = false;
        Q_EMIT core->assignFinished();
        // The feed moved on while this load ran: the pool follows it now.
        if (core->m_currentIndex >= 0 && core->m_currentIndex != core->m_lastAssignedIndex)
            core->assignFiveVideos();
        else if (std::exchange(core->m_refillWanted, false))
            core->onFeedGrew();
    }(this, generation, refill));
}

// Puts a clip into an engine unless it holds it already; no clip stops the engine, so an empty
// address is never opened and a clip that fell out of reach is not drawn beside the feed.
QCoro::Task<> ShortPlayerCore::_place(VideoEngine* engine, QString address, bool play, bool force) {
    if (!engine)
        co_return;
    if (address.isEmpty()) {
        if (!engine->address().isEmpty())
            co_await engine->stop();
        co_return;
    }
    if (!force && engine->address() == address)
        co_return;
    co_await engine->open(address, play);
}

// A refill loads the slots of the drama already assigned whose clips came into reach since.
QCoro::Task<> ShortPlayerCore::_load(int index, quint64 generation, bool refill) {
    const int count = _itemCount();
    if (index < 0 || count == 0 || (index == m_lastAssignedIndex && !refill))
        co_return;
    if (!refill && index >= count - kLoadMoreDistance)
        m_source.loadMoreFeed();
    _ensurePlayers();
    if (!hasPlayers())
        co_return;

    std::array<QString, kPoolSize> wanted;
    for (int k = 0; k < kPoolSize; ++k)
        wanted[k] = _address(index - 2 + k);
    const bool first = m_lastAssignedIndex < 0;
    const bool forward = !first && index == m_lastAssignedIndex + 1;
    const bool backward = !first && index == m_lastAssignedIndex - 1;
    _setLastAssigned(index);

    QPointer<ShortPlayerCore> self(this);
    const auto stale = [&] { return !self || generation != m_assignGeneration; };
    FillOrder order;
    if (forward || backward) {
        // The engines keep their clips and change places: one step forward, the one that held the
        // drama two before now waits for the drama two after, and the other way round.
        const auto old = m_slots;
        if (forward)
            m_slots = {old[prev], old[current], old[next], old[nextNext], old[prevPrev]};
        else
            m_slots = {old[nextNext], old[prevPrev], old[prev], old[current], old[next]};
        _setScrollingBackward(false);
        Q_EMIT slotsChanged();
        // Its clip is normally loaded and paused already; a list that grew after the neighbours were
        // loaded leaves it without one.
        co_await _place(player(current), wanted[current], /*play=*/true, /*force=*/false);
        order = forward ? FillOrder{nextNext, next, prev, prevPrev} : FillOrder{prevPrev, prev, next, nextNext};
    } else {
        // The first load, or a move of more than one: every slot is loaded where it stands.
        co_await _place(player(current), wanted[current], /*play=*/true, /*force=*/!refill);
        order = FillOrder{prev, next, prevPrev, nextNext};
    }
    if (stale())
        co_return;
    _playCurrentLater(generation);
    // The neighbours one after another, each awaited.
    for (Slot slot : order) {
        co_await _place(player(slot), wanted[slot], /*play=*/false, /*force=*/false);
        if (stale())
            co_return;
    }
    _setLastAssigned(index);
}

// After the rotated slots are drawn: only the drama in view plays; one that had played to its end
// starts over.
void ShortPlayerCore::_playCurrentLater(quint64 generation) {
    QTimer::singleShot(0, this, [this, generation] {
        if (m_disposed || generation != m_assignGeneration)
            return;
        for (int slot = 0; slot < kPoolSize; ++slot) {
            VideoEngine* engine = player(Slot(slot));
            if (!engine)
                continue;
            if (slot != current) {
                engine->pause();
            } else if (!engine->address().isEmpty()) {
                if (engine->completed())
                    engine->seek(0);
                engine->play();
            }
        }
    });
}

void ShortPlayerCore::_onCurrentVideoCompleted(VideoEngine* engine) {
    if (m_currentIndex < 0 || engine != player(current) || m_completionGuard)
        return;
    // The completed and position streams of one end arrive together: they count once.
    m_completionGuard = true;
    m_guardTimer.start();
    tryPlayNext();
}

// ---- movement ----------------------------------------------------------------------------------

void ShortPlayerCore::setViewportHeight(double height) {
    if (!std::isfinite(height) || height < 0 || m_viewportHeight == height)
        return;
    m_viewportHeight = height;
    Q_EMIT viewportHeightChanged();
    // A new size keeps the drama in view.
    const int page = std::max(0, m_lastAssignedIndex >= 0 ? m_lastAssignedIndex : m_currentIndex);
    m_lastPixels = page * height;
    _setPageOffset(page * height);
}

int ShortPlayerCore::settledPage(double x) const {
    const int last = std::max(0, _itemCount() - 1);
    const double whole = std::floor(x);
    const double fraction = x - whole;
    int page = 0;
    if (fraction < 0.45) {
        page = int(whole);
    } else if (fraction > 0.55) {
        page = int(whole) + 1;
    } else {
        // Inside the middle tenth the drama held stays, when it is one of the two in view.
        const bool held = m_lastAssignedIndex == int(whole) || m_lastAssignedIndex == int(whole) + 1;
        page = held ? m_lastAssignedIndex : int(std::lround(x));
    }
    return std::clamp(page, 0, last);
}

void ShortPlayerCore::scrollTo(double offset) {
    if (!std::isfinite(offset))
        return;
    const double end = std::max(0, _itemCount() - 1) * m_viewportHeight;
    _moveTo(std::clamp(offset, 0.0, end), /*animating=*/false);
}

void ShortPlayerCore::endDrag() { _applyScrollSettle(); }

void ShortPlayerCore::_moveTo(double offset, bool animating) {
    _setPageOffset(offset);
    _onPageScroll(animating);
}

void ShortPlayerCore::_onPageScroll(bool animating) {
    const double offset = m_pageOffset;
    // The direction of a drag: drawn from consecutive steps, so a jitter does not flip it.
    if (!animating && m_lastPixels >= 0) {
        const double delta = offset - m_lastPixels;
        if (delta < -0.5) {
            m_directionRunLength = m_lastDirection == -1 ? m_directionRunLength + 1 : 1;
            m_lastDirection = -1;
            if (m_directionRunLength > 2)
                _setScrollingBackward(true);
        } else if (delta > 0.5) {
            m_directionRunLength = m_lastDirection == 1 ? m_directionRunLength + 1 : 1;
            m_lastDirection = 1;
            if (m_directionRunLength > 1)
                _setScrollingBackward(false);
        }
    }
    m_lastPixels = offset;
    const double height = m_viewportHeight;
    if (m_preAssignSuspended || m_isJumping || height <= 0 || _itemCount() == 0)
        return;
    // A drag that reaches another drama loads the pool for it before it is let go.
    const int page = settledPage(offset / height);
    const double exact = page * height;
    if (page != m_lastAssignedIndex && std::abs(offset - exact) <= 2) {
        setCurrentIndex(page);
        assignFiveVideos();
        if (std::abs(offset - exact) > 1)
            _moveTo(exact, false);
    }
}

void ShortPlayerCore::_applyScrollSettle() {
    const double height = m_viewportHeight;
    if (_itemCount() == 0 || height <= 0)
        return;
    const int page = settledPage(m_pageOffset / height);
    const double rest = m_pageOffset - page * height;
    if (page == m_lastAssignedIndex && std::abs(rest) <= 1) {
        _setScrollingBackward(false);
        return;
    }
    if (std::abs(rest) > 1)
        _moveTo(page * height, false);
    if (page != m_lastAssignedIndex) {
        setCurrentIndex(page);
        assignFiveVideos();
    }
}

QCoro::Task<> ShortPlayerCore::jumpToIndex(int index) {
    if (index < 0 || index >= _itemCount() || m_isJumping || m_disposed)
        co_return;
    m_isJumping = true;
    const quint64 serial = ++m_jumpSerial;
    QPointer<ShortPlayerCore> self(this);
    if (index < m_currentIndex) {
        setCurrentIndex(index);
        assignFiveVideos();
    }
    m_jump->stop();
    m_jump->setStartValue(m_pageOffset);
    m_jump->setEndValue(index * m_viewportHeight);
    m_jump->start();
    co_await qCoro(this, &ShortPlayerCore::_jumpEnded);
    // A reset ended the move: it has cleared the flag and put the feed back to its start.
    if (!self || serial != m_jumpSerial)
        co_return;
    const double height = m_viewportHeight;
    if (height > 0) {
        const double exact = index * height;
        m_lastPixels = exact;
        if (std::abs(m_pageOffset - exact) > 1)
            _setPageOffset(exact);
    }
    _applyScrollSettle();
    m_isJumping = false;
}

bool ShortPlayerCore::tryPlayNext() {
    const int target = m_currentIndex + 1;
    if (_itemCount() == 0 || target < 0 || target >= _itemCount() || m_viewportHeight <= 0)
        return false;
    detach(jumpToIndex(target));
    return true;
}

bool ShortPlayerCore::tryPlayPrevious() {
    const int target = m_currentIndex - 1;
    if (_itemCount() == 0 || target < 0 || target >= _itemCount() || m_viewportHeight <= 0)
        return false;
    detach(jumpToIndex(target));
    return true;
}

void ShortPlayerCore::_setPageOffset(double offset) {
    if (m_pageOffset == offset)
        return;
    m_pageOffset = offset;
    Q_EMIT pageOffsetChanged();
}

void ShortPlayerCore::_setLastAssigned(int index) {
    if (m_lastAssignedIndex == index)
        return;
    m_lastAssignedIndex = index;
    Q_EMIT assignedIndexChanged();
}

void ShortPlayerCore::_setScrollingBackward(bool backward) {
    if (m_isScrollingBackward == backward)
        return;
    m_isScrollingBackward = backward;
    Q_EMIT isScrollingBackwardChanged();
}

} // namespace vesnor
