#pragma once

#include "clients/discover_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/rank.h"
#include "pages/root/content_page.h"
#include "platform/video_engine.h"
#include "rank_rows.h"
#include "sub_rank_list.h"
#include "utils/scroll_load_more_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The rank page: one ranking as a grid of numbered entries loaded six at a time while the viewer
// scrolls, its sub-rankings in a side panel, and the preview clip of the entry under the pointer,
// played by one engine for the whole page. An answer is shown only for the ranking it was asked for
// and only until the page is reset.
class RankController : public QObject,
                       public Lifecycle,
                       public Registered<RankController>,
                       public ContentPage,
                       public ScrollLoadMoreMixin<RankItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qint64 cateId READ cateId NOTIFY rankingChanged)
    Q_PROPERTY(QString name READ name NOTIFY rankingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rankingChanged)
    Q_PROPERTY(int total READ total NOTIFY rankingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool showSubRankOverlay READ showSubRankOverlay NOTIFY showSubRankOverlayChanged)
    Q_PROPERTY(RankModel* items READ rows CONSTANT)
    Q_PROPERTY(vesnor::RefreshController* refreshController READ refreshController CONSTANT)
    Q_PROPERTY(vesnor::ScrollPosition* scrollPosition READ scrollPosition CONSTANT)
    Q_PROPERTY(vesnor::SubRankList* subRanks READ subRanks NOTIFY subRanksChanged)
    // The entry whose preview plays (-1: none), and the engine that plays it.
    Q_PROPERTY(int previewIndex READ previewIndex NOTIFY previewChanged)
    Q_PROPERTY(vesnor::VideoEngine* previewEngine READ previewEngine NOTIFY previewChanged)

public:
    // No default argument: QML must reach the registered instance through create().
    explicit RankController(QObject* parent);
    ~RankController() override;
    static RankController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] qint64 cateId() const { return m_cateId; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool showSubRankOverlay() const { return m_showSubRankOverlay; }
    [[nodiscard]] RankModel* rows() { return &m_rows; }
    [[nodiscard]] SubRankList* subRanks() const { return m_subRanks; }
    [[nodiscard]] int previewIndex() const { return m_previewIndex; }
    [[nodiscard]] VideoEngine* previewEngine() const { return m_previewEngine; }

    // Shows a ranking (none: an empty page). The ranking already shown only closes the panel.
    QCoro::Task<> init(std::optional<qint64> cateId);
    // Forgets the ranking: answers still on their way are dropped and the preview stops; the entries
    // stay until the next load.
    Q_INVOKABLE void reset();

    Q_INVOKABLE void toggleSubRankOverlay();
    Q_INVOKABLE void closeSubRankOverlay();
    // A click on an entry's texts opens the title in the player.
    Q_INVOKABLE void onSelectRankItem(int index);
    // A sub-ranking opens on this page.
    Q_INVOKABLE void onSelectSubRankItem(int index);
    // The pointer entered an entry's picture: its clip plays in place (one at a time).
    Q_INVOKABLE void startPreview(int index);
    // The pointer left the entry's picture (-1: whichever plays, the page being hidden).
    Q_INVOKABLE void stopPreview(int index = -1);

    void onInit() override;
    void onClose() override;
    void enterPage(const QVariant& args) override;
    void leavePage() override;

Q_SIGNALS:
    void rankingChanged();
    void loadingChanged();
    void showSubRankOverlayChanged();
    void subRanksChanged();
    void previewChanged();
    void itemsChanged();

protected:
    QCoro::Task<> fetchData() override;
    [[nodiscard]] bool shouldSkipScrollLoadMore() const override { return m_cateId == 0; }

private:
    void _setCateId(qint64 cateId);
    void _setRanking(const QString& name, bool hasMore, int total);
    void _setLoading(bool loading);
    void _setShowSubRankOverlay(bool show);
    void _updateRows();

    qint64 m_cateId = 0;
    QString m_name;
    bool m_hasMore = false;
    int m_total = 0;
    bool m_loading = false;
    bool m_showSubRankOverlay = false;
    // Bumped by every init and reset: only the last one started ends the spinner.
    quint64 m_openSequence = 0;
    RankModel m_rows;
    QPointer<SubRankList> m_subRanks;
    int m_previewIndex = -1;
    QPointer<VideoEngine> m_previewEngine;
    DiscoverClient m_client;
};

} // namespace vesnor
