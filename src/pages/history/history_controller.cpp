/*
 * Loads the watch history, mirrors it into rows for the view, and plays or deletes a chosen
 * record. Loading runs through the refresh mixin: fetchData() takes a ticket, awaits the history
 * service and hands the list back, and the resulting itemsChanged rebuilds the rows. Token changes
 * drive the same path, reloading for a new account and emptying the list when the token goes.
 * Coroutines here can outlive the controller, so they check a QPointer after waiting before
 * touching it.
 */
#include "pages/history/history_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "pages/root/root_controller.h"
#include "services/history_service.h"
#include "utils/loading.h"

#include <QJSEngine>
#include <QPointer>
#include <QVariantMap>

#include <exception>

namespace vesnor {

namespace {

QString orEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

} // namespace

HistoryController::HistoryController(QObject* parent) : QObject(parent) {
    // The rows are rebuilt before the signal is passed on, so its listeners find rows and items in
    // agreement.
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        _updateRows();
        Q_EMIT itemsChanged();
    });
}

HistoryController::~HistoryController() = default;

HistoryController* HistoryController::create(QQmlEngine*, QJSEngine*) {
    auto* controller = registeredForQml<HistoryController>();
    // The refresh controller is exposed to QML as a property but belongs to this object, so the
    // engine must not collect it.
    QJSEngine::setObjectOwnership(controller->refreshController(), QJSEngine::CppOwnership);
    return controller;
}

void HistoryController::onInit() {
    startTokenListening(this);
    initRefresh(PagingSettings::watchHistory);
    detach(fetchData());
}

void HistoryController::onClose() {
    stopTokenListening();
}

// Writes one row per item in the same order; onSelectHistory() and onDeleteHistory() rely on this
// when they use a card's index to look up items().
void HistoryController::_updateRows() {
    QList<HistoryRow> rows;
    rows.reserve(items().size());
    for (const History& record : items()) {
        const auto& summary = record.vodSummary;
        rows.append({orEmpty(record.id), orEmpty(record.vodId), orEmpty(record.vodName), orEmpty(record.vodPic),
                     summary ? orEmpty(summary->newContinue) : QString(), orEmpty(record.episode),
                     orEmpty(record.nowTimeStr())});
    }
    m_rows.setRows(rows);
}

QCoro::Task<> HistoryController::fetchData() {
    QPointer<HistoryController> guard(this);
    // Taken before the wait, so that endLoad() can tell whether this load was abandoned meanwhile.
    const LoadTicket ticket = currentLoad();
    QList<History> list;
    // Without a registered service the list stays empty and the load still ends through endLoad().
    if (auto* service = Registry::tryFind<HistoryService>())
        list = co_await service->syncFromRemote(pageSize());
    if (!guard)
        co_return;
    // A list asked for by an account that has gone since belongs to an abandoned load: not shown.
    endLoad(ticket, list);
}

void HistoryController::onTokenChanged() {
    detach(onRefresh());
}

void HistoryController::onTokenCleared() {
    // Loads are abandoned before the list is emptied, so an answer still on its way can't fill it
    // again with the former account's records.
    abandonLoads();
    clearItems();
}

void HistoryController::onSelectHistory(int index) {
    if (index >= 0 && index < items().size())
        selectHistory(items().at(index));
}

void HistoryController::selectHistory(const History& record) {
    auto* root = Registry::tryFind<RootController>();
    if (!root)
        return;
    PlayRequest request;
    request.vodId = orEmpty(record.vodId);
    request.name = orEmpty(record.vodName);
    request.history = record;
    request.entrance = QStringLiteral("观看历史");
    root->selectVideoPlayer(std::move(request));
}

void HistoryController::onDeleteHistory(int index) {
    if (index >= 0 && index < items().size())
        detach(deleteHistory(items().at(index)));
}

// The record is taken by value because the coroutine keeps its copy across the wait, while the
// item in items() may be replaced by a reload.
QCoro::Task<> HistoryController::deleteHistory(History record) {
    auto* service = Registry::tryFind<HistoryService>();
    if (!service)
        co_return;
    QPointer<HistoryController> guard(this);
    Loading::show();
    try {
        co_await service->deleteHistory(orEmpty(record.id), orEmpty(record.vodId));
    } catch (const std::exception& e) {
        Loading::dismiss();
        Loading::error(QString::fromUtf8(e.what()));
        co_return;
    }
    Loading::dismiss();
    Loading::success(vesnor::tr(QStringLiteral("删除成功")));
    // Matches by id and not by index, since the list may have changed during the wait. The overlay
    // and the toast above don't need the controller, so they run even if it is gone.
    if (guard)
        removeItemsIf([&record](const History& shown) { return shown.id == record.id; });
}

} // namespace vesnor
