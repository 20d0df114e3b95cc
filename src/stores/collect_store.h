#pragma once

#include "clients/collect_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "core/row_list_model.h"
#include "models/collection.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// The favourites of one kind as the views show them: the records themselves, read out by role
// ("vodId" as decimal text, "" when absent; texts "" when absent).
class CollectionModel : public RowListModel<CollectionList> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("kept by the favourites store")
public:
    explicit CollectionModel(QObject* parent = nullptr);
};

// The viewer's favourites, mirrored from the server: one list per catalogue kind and one of them all
// (kind order, then the server's order). They follow the account: fetched again after each new
// token, for guests too, and emptied when the account goes.
//
// Every fetch is tied to the account it was started for: an answer that arrives after the token
// changed, or after reset(), changes nothing.
class CollectStore : public QObject,
                     public Lifecycle,
                     public Registered<CollectStore>,
                     public AccountData {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: Qt 6.4 would build QML's singleton with it instead of calling create().
    explicit CollectStore(QObject* parent);
    ~CollectStore() override;
    // QML's CollectStore is the registered store; QML never owns it.
    static CollectStore* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    [[nodiscard]] const QList<CollectionList>& collects(CollectType type) const;
    [[nodiscard]] const QList<CollectionList>& allCollects() const { return m_all; }
    [[nodiscard]] CollectionModel* model(CollectType type) const;

    // Counts the changes of the favourites: views that ask isCollected() bind to it to ask again.
    Q_PROPERTY(int version READ version NOTIFY collectsChanged)
    [[nodiscard]] int version() const { return m_version; }

    // Some favourite has this video id, compared as exact decimal text ("0012" is not 12).
    Q_INVOKABLE bool isCollected(const QString& vodId) const;

    // All five kinds fetched at once; a kind whose fetch fails becomes empty.
    QCoro::Task<> syncFromRemote();
    // A phone user's kind fetched again; a guest's kind (and the list of all) emptied.
    QCoro::Task<> reloadCollectDataByType(CollectType type);
    // With the loading overlay and a toast of the outcome; a type text naming a kind reloads that
    // kind. True when the server took it.
    QCoro::Task<bool> addCollect(std::optional<QString> type, qint64 vodId);
    // Removes the first favourite of the video; false without a request when there is none.
    QCoro::Task<bool> removeCollect(std::optional<QString> type, qint64 vodId);
    // Empties every list; fetches still under way are dropped when they answer.
    void reset();

    QCoro::Task<> syncAccount() override { return syncFromRemote(); }
    QCoro::Task<> clearAccount() override;

Q_SIGNALS:
    void collectsChanged();

private:
    // The account a fetch was started for.
    struct Ticket {
        QString token;
        quint64 generation = 0;
    };
    [[nodiscard]] Ticket ticket() const;
    [[nodiscard]] bool isCurrent(const Ticket& ticket) const;

    QCoro::Task<QList<CollectionList>> _fetchCollectByType(CollectType type);
    QCoro::Task<> _fetchAllCollectData();
    void _setKind(CollectType type, QList<CollectionList> list);
    void _rebuildAll();
    void _changed();
    // An add or a delete under the loading overlay: the server's message when it refuses, otherwise
    // the done text and the kind the type text names reloaded.
    QCoro::Task<bool> _change(std::function<QCoro::Task<CallStatus>()> send, QString doneText,
                              std::optional<QString> type);

    CollectClient m_client;
    std::array<QList<CollectionList>, kCollectKinds.size()> m_lists;
    std::array<CollectionModel*, kCollectKinds.size()> m_models{};
    QList<CollectionList> m_all;
    quint64 m_generation = 0; // one per reset
    int m_version = 0;
};

} // namespace vesnor
