#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/collection.h"
#include "stores/collect_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The favourites page (a tab of the account page): one kind at a time, a title opened or taken off
// the favourites from its item.
class CollectionController : public QObject, public Lifecycle, public Registered<CollectionController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CollectionController(CollectStore& favourites, QObject* parent = nullptr);
    ~CollectionController() override;
    static CollectionController* create(QQmlEngine*, QJSEngine*);

    // The kind shown, as its index in the tab order (films first).
    Q_PROPERTY(int currentTab READ currentTabIndex NOTIFY currentTabChanged)
    [[nodiscard]] int currentTabIndex() const { return static_cast<int>(m_currentTab); }
    [[nodiscard]] CollectType currentTab() const { return m_currentTab; }

    // The favourites of the kind shown.
    Q_PROPERTY(CollectionModel* currentCollectList READ currentCollectModel NOTIFY currentTabChanged)
    [[nodiscard]] CollectionModel* currentCollectModel() const;
    [[nodiscard]] QList<CollectionList> currentCollectList() const;

    Q_INVOKABLE void onSelectTab(int index);
    void selectTab(CollectType type);
    // Opens the row's title in the video player.
    Q_INVOKABLE void onPlayCollect(int row);
    void playCollect(const CollectionList& item);
    // Takes the row's title off the favourites.
    Q_INVOKABLE void onRemoveCollect(int row);
    QCoro::Task<> removeCollect(CollectionList item);

Q_SIGNALS:
    void currentTabChanged();

private:
    [[nodiscard]] std::optional<CollectionList> rowAt(int row) const;

    QPointer<CollectStore> m_favourites;
    CollectType m_currentTab = CollectType::movie;
};

} // namespace vesnor
