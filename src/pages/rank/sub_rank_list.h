#pragma once

#include "clients/discover_client.h"
#include "models/rank.h"
#include "rank_rows.h"
#include "utils/scroll_load_more_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// The sub-rankings of one ranking, paged six at a time as the side panel scrolls. Made anew for every
// ranking the rank page shows, and loading at once, so the panel is ready before it is opened.
class SubRankList : public QObject, public ScrollLoadMoreMixin<SubRankItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the rank page")
    Q_PROPERTY(qint64 cateId READ cateId CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int total READ total NOTIFY titleChanged)
    Q_PROPERTY(SubRankModel* items READ rows CONSTANT)
    Q_PROPERTY(vesnor::ScrollPosition* scrollPosition READ scrollPosition CONSTANT)

public:
    explicit SubRankList(qint64 cateId, QObject* parent = nullptr);
    ~SubRankList() override;

    [[nodiscard]] qint64 cateId() const { return m_cateId; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] SubRankModel* rows() { return &m_rows; }

    // The first page; completes when it has arrived.
    QCoro::Task<> load();

Q_SIGNALS:
    void titleChanged();

protected:
    QCoro::Task<> fetchData() override;
    [[nodiscard]] bool shouldSkipScrollLoadMore() const override { return m_cateId == 0; }

private:
    const qint64 m_cateId;
    QString m_title;
    int m_total = 0;
    SubRankModel m_rows;
    DiscoverClient m_client;
};

} // namespace vesnor
