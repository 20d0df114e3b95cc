/*
 * Runs the ranking page: init() chooses a ranking, fetchData() brings its pages in through the
 * paging mixin, and a change of the loaded items is rebuilt into the rows the view shows. Two
 * separate checks deal with late answers. The load ticket decides whether an answer may be stored,
 * and m_openSequence decides which init() may end the loading state. Changing the ranking also
 * replaces the sub-ranking list, and previews share one engine that is created on first use.
 */
#include "pages/rank/rank_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"
#include "platform/video_engine.h"
#include "player/play_request.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcRank, "vesnor.rank")

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// At least one fractional digit: 9 shows as 9.0.
QString scoreText(double score) {
    if (score <= 0)
        return {};
    QString text = QString::number(score, 'f', 2);
    // Two decimals are written first, then zeros are cut until one digit is left after the point:
    // 8.50 becomes 8.5, 9.00 becomes 9.0, and 8.25 stays as it is.
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

RankRow rankRow(const RankItem& item) {
    // The values are matched to the RankRow fields by position, and many neighbours are strings,
    // so a swapped pair would still compile. The last value uses the same address parsing as
    // startPreview(), so hasPreview is true just for entries whose clip that method would accept.
    return {item.vodId,
            item.title,
            scoreText(item.score),
            orEmpty(item.subtitle),
            item.vodYear ? item.vodYear->toString(QStringLiteral("yyyy/MM/dd")) : QString(),
            orEmpty(item.vodContinue),
            orEmpty(item.vodDirector),
            orEmpty(item.vodActor),
            item.previewPic ? *item.previewPic : item.vodPic,
            item.previewUrl && ParseUtils::parseHttpUrl(*item.previewUrl).has_value()};
}

} // namespace

RankController::RankController(QObject* parent) : QObject(parent) {
    initRefresh(PagingSettings::rank);
    // The rows are rebuilt before the signal goes out, so whoever handles itemsChanged already
    // finds them up to date.
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        _updateRows();
        Q_EMIT itemsChanged();
    });
    // A list for ranking 0 stands in until a ranking is chosen, so subRanks is not null when the
    // view first binds to it.
    m_subRanks = new SubRankList(0, this);
}

RankController::~RankController() = default;

RankController* RankController::create(QQmlEngine*, QJSEngine*) {
    auto* controller = registeredForQml<RankController>();
    // Keeps both objects under C++ ownership, so the QML garbage collector does not delete them
    // while the controller still uses them.
    QJSEngine::setObjectOwnership(controller->refreshController(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(controller->scrollPosition(), QJSEngine::CppOwnership);
    return controller;
}

void RankController::onInit() {
    setupScrollLoadMore();
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::rank, this);
}

void RankController::onClose() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::rank, nullptr);
    teardownScrollLoadMore();
    // An init() still waiting for its first page now holds an older number and will leave the
    // loading state alone when it resumes.
    ++m_openSequence;
    abandonLoads();
    stopPreview();
    if (m_previewEngine)
        m_previewEngine->dispose();
}

void RankController::enterPage(const QVariant& args) {
    std::optional<qint64> cateId;
    // An invalid or null argument means no ranking. A value that cannot be converted to a number
    // becomes 0, which shows an empty page as well.
    if (args.isValid() && !args.isNull())
        cateId = args.toLongLong();
    detach(init(cateId));
}

void RankController::leavePage() { reset(); }

QCoro::Task<> RankController::init(std::optional<qint64> cateId) {
    closeSubRankOverlay();
    if (cateId && *cateId == m_cateId)
        co_return;
    stopPreview();
    _setCateId(cateId.value_or(0));
    // New settings abandon the loads of the ranking shown before: their answers are dropped.
    initRefresh(PagingSettings::rank);
    resetScrollLoadMore();
    _setLoading(true);
    // If one init() takes number 5 and a second takes 6 before the first has finished, the first
    // finds 5 != 6 on resuming and leaves the spinner to the second.
    const quint64 sequence = ++m_openSequence;
    // The controller may be destroyed while the coroutine is suspended, so the guard has to be
    // tested before any member is touched again.
    QPointer<RankController> guard(this);
    auto opening = loadFirstPage();
    try {
        co_await std::move(opening);
    } catch (...) {
        if (guard && sequence == m_openSequence)
            _setLoading(false);
        throw;
    }
    if (guard && sequence == m_openSequence)
        _setLoading(false);
}

QCoro::Task<> RankController::fetchData() {
    QPointer<RankController> guard(this);
    const LoadTicket ticket = currentLoad();
    const qint64 cateId = m_cateId;
    // Ranking 0 has nothing to request, but the load is still ended, with an empty list, so that
    // it does not stay open.
    if (cateId == 0) {
        endLoadWithScrollCheck(ticket, {});
        co_return;
    }
    auto request = m_client.rankPage(cateId, ticket.page, pageSize());
    const CallResult<RankPagination> result = co_await std::move(request);
    // The answer of a ranking shown before, or of one the page was reset from since, is not shown.
    if (!guard || !isCurrentLoad(ticket))
        co_return;
    if (!result.isSuccess()) {
        // A failed request ends its load like an empty page; the name and total already shown are
        // kept.
        endLoadWithScrollCheck(ticket, {});
        co_return;
    }
    const RankPagination& page = *result.value;
    // The name and totals are set before the entries are handed over, so handlers that run on the
    // new items see matching figures.
    _setRanking(page.name, page.hasMore, int(page.total));
    setTotalCount(int(page.total));
    endLoadWithScrollCheck(ticket, page.list);
}

void RankController::reset() {
    ++m_openSequence;
    abandonLoads();
    resetScrollLoadMore();
    stopPreview();
    _setCateId(0);
    _setRanking(QString(), false, 0);
    setTotalCount(0);
    _setLoading(false);
    _setShowSubRankOverlay(false);
}

void RankController::toggleSubRankOverlay() { _setShowSubRankOverlay(!m_showSubRankOverlay); }

void RankController::closeSubRankOverlay() { _setShowSubRankOverlay(false); }

void RankController::onSelectRankItem(int index) {
    if (index < 0 || index >= items().size())
        return;
    const RankItem& item = items().at(index);
    PlayRequest request;
    request.vodId = QString::number(item.vodId);
    request.name = item.title;
    request.entrance = QStringLiteral("排行榜");
    if (auto* root = Registry::tryFind<RootController>())
        root->selectVideoPlayer(request);
}

void RankController::onSelectSubRankItem(int index) {
    if (!m_subRanks || index < 0 || index >= m_subRanks->items().size())
        return;
    // The id is copied out first because opening another ranking replaces the list it is read
    // from.
    const qint64 cateId = m_subRanks->items().at(index).cateId;
    if (auto* root = Registry::tryFind<RootController>())
        root->selectRank(cateId);
    else
        detach(init(cateId));
}

void RankController::startPreview(int index) {
    // Entering the picture of the entry already playing changes nothing, so its clip does not
    // start again.
    if (index < 0 || index >= items().size() || index == m_previewIndex)
        return;
    const auto address = ParseUtils::parseHttpUrl(orEmpty(items().at(index).previewUrl));
    if (!address)
        return;
    if (!m_previewEngine) {
        m_previewEngine = new VideoEngine(this);
        // A clip that cannot be opened leaves the picture black; nothing is reported.
        connect(m_previewEngine, &VideoEngine::errorOccurred, this,
                [](const QString& message) { qCDebug(lcRank) << "preview not played:" << message; });
    }
    // The index is set before the signal, which also announces previewEngine, so views see a newly
    // created engine and its entry together.
    m_previewIndex = index;
    Q_EMIT previewChanged();
    detach(m_previewEngine->open(*address));
}

void RankController::stopPreview(int index) {
    // A leave event may arrive after the pointer has entered another picture: stopPreview(3) while
    // entry 5 plays is ignored, whereas -1 stops whichever is playing.
    if (m_previewIndex < 0 || (index >= 0 && index != m_previewIndex))
        return;
    m_previewIndex = -1;
    Q_EMIT previewChanged();
    if (m_previewEngine)
        detach(m_previewEngine->stop());
}

void RankController::_setCateId(qint64 cateId) {
    if (m_cateId == cateId)
        return;
    m_cateId = cateId;
    // The panel belongs to one ranking: a new one asks for its sub-rankings at once.
    if (m_subRanks) {
        m_subRanks->abandonLoads();
        // Deletion is deferred so that the old list outlives this call and bindings can move to
        // the new one when subRanksChanged is emitted.
        m_subRanks->deleteLater();
    }
    m_subRanks = new SubRankList(cateId, this);
    detach(m_subRanks->load());
    Q_EMIT subRanksChanged();
    Q_EMIT rankingChanged();
}

void RankController::_setRanking(const QString& name, bool hasMore, int total) {
    if (m_name == name && m_hasMore == hasMore && m_total == total)
        return;
    m_name = name;
    m_hasMore = hasMore;
    m_total = total;
    Q_EMIT rankingChanged();
}

void RankController::_setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void RankController::_setShowSubRankOverlay(bool show) {
    if (m_showSubRankOverlay == show)
        return;
    m_showSubRankOverlay = show;
    Q_EMIT showSubRankOverlayChanged();
}

void RankController::_updateRows() {
    QList<RankRow> rows;
    rows.reserve(items().size());
    for (const RankItem& item : items())
        rows.append(rankRow(item));
    m_rows.setRows(rows);
    // A preview index names a row of the list it was started on.
    if (m_previewIndex >= rows.size())
        stopPreview();
}

} // namespace vesnor
