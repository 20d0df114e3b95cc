/*
 * Shows one kind of favourite at a time and acts on its rows. m_currentTab selects which of the
 * store's lists is read, and rowAt() turns a view row into an item for playing or removing. The
 * store is held through a QPointer, so the readers give null or an empty list once it has been
 * destroyed.
 */
#include "collection_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"
#include "player/play_request.h"

namespace vesnor {

CollectionController::CollectionController(CollectStore& favourites, QObject* parent)
    : QObject(parent), m_favourites(&favourites) {}

CollectionController::~CollectionController() = default;

CollectionController* CollectionController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<CollectionController>();
}

CollectionModel* CollectionController::currentCollectModel() const {
    return m_favourites ? m_favourites->model(m_currentTab) : nullptr;
}

QList<CollectionList> CollectionController::currentCollectList() const {
    return m_favourites ? m_favourites->collects(m_currentTab) : QList<CollectionList>{};
}

// Returns a copy, so the item stays valid even if the store's list changes afterwards; a row
// outside the list gives nothing.
std::optional<CollectionList> CollectionController::rowAt(int row) const {
    const QList<CollectionList> list = currentCollectList();
    if (row < 0 || row >= list.size())
        return std::nullopt;
    return list.at(row);
}

void CollectionController::onSelectTab(int index) {
    if (index < 0 || index >= int(kCollectKinds.size()))
        return;
    // The index is looked up in kCollectKinds rather than cast to the enum, so that table sets the
    // tab order.
    selectTab(kCollectKinds.at(std::size_t(index)).type);
}

void CollectionController::selectTab(CollectType type) {
    if (type == m_currentTab)
        return;
    m_currentTab = type;
    Q_EMIT currentTabChanged();
}

void CollectionController::onPlayCollect(int row) {
    if (const auto item = rowAt(row))
        playCollect(*item);
}

// An item without a vodId is ignored, as there is nothing to hand to the player.
void CollectionController::playCollect(const CollectionList& item) {
    if (!item.vodId)
        return;
    PlayRequest request;
    request.vodId = QString::number(*item.vodId);
    request.name = item.vodName.value_or(QString());
    request.entrance = QStringLiteral("我的收藏");
    if (auto* root = Registry::tryFind<RootController>())
        root->selectVideoPlayer(request);
}

void CollectionController::onRemoveCollect(int row) {
    if (const auto item = rowAt(row))
        detach(removeCollect(*item));
}

// The item is taken by value because the coroutine can outlive the caller's local when it
// suspends.
QCoro::Task<> CollectionController::removeCollect(CollectionList item) {
    if (!item.vodId || !m_favourites)
        co_return;
    // The kind comes from the tab selected at the time of the call and is fixed before the wait,
    // so switching tabs meanwhile does not change which favourite is removed.
    const QString type = QString::number(collectKind(m_currentTab).tId);
    QPointer<CollectStore> favourites = m_favourites;
    co_await favourites->removeCollect(type, *item.vodId);
}

} // namespace vesnor
