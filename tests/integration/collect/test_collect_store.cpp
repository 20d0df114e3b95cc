#include "collect_env.h"

#include "api/api_paths.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "stores/collect_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include <QJsonArray>

#include <algorithm>
#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

namespace {

// A page of favourites of one kind as the backend sends it, one entry per video id.
QJsonObject pageOf(int tId, const QList<qint64>& vodIds) {
    QJsonArray list;
    qint64 recordId = tId * 100;
    for (const qint64 vodId : vodIds)
        list.append(QJsonObject{{"id", ++recordId}, {"vod_id", vodId}, {"vod_name", QStringLiteral("片%1").arg(vodId)},
                                {"t_id", tId}});
    return {{"total", list.size()}, {"list", list}, {"page", 1}, {"page_size", 10000}};
}

QList<qint64> vodIdsOf(const QList<CollectionList>& list) {
    QList<qint64> ids;
    for (const CollectionList& item : list)
        ids << item.vodId.value_or(-1);
    return ids;
}

} // namespace

// The favourites store over the real backend: the sync of the five kinds, the favourite test, adding
// and removing with their reloads, and answers that arrive for an account that has gone.
class TestCollectStore : public QObject {
    Q_OBJECT

    CollectEnv m_env;

    // The kind's next list answered with these video ids (after delayMs).
    void answerKind(int tId, const QList<qint64>& vodIds, int delayMs = 0) {
        devserver::Fault fault;
        fault.bodyHas = {{"t_id", tId}};
        fault.data = pageOf(tId, vodIds);
        fault.delayMs = delayMs;
        fault.times = 1;
        m_env.addFault(ApiPaths::userCollectNewIndex, fault);
    }
    // Each kind's next list from a table: kind t_id -> video ids; kinds not in it answer none.
    void answerKinds(const QMap<int, QList<qint64>>& kinds, int delayMs = 0) {
        for (const CollectKind& kind : kCollectKinds)
            answerKind(kind.tId, kinds.value(kind.tId), delayMs);
    }
    [[nodiscard]] QList<int> sortedListedKinds() const {
        QList<int> kinds = m_env.listedKinds();
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    void init() { m_env.fresh(); }
    void cleanup() { Registry::clear(); }

    void guestSignInSyncsAllFiveKinds() {
        m_env.open();
        // The guest's token is new: the session fetches every kind once.
        QTRY_COMPARE(sortedListedKinds(), (QList<int>{1, 2, 3, 4, 64}));
        // Another guest token (the device signs in again after a logout) fetches them all again.
        m_env.server().clearRequests();
        await(UserStore::to()->logout());
        QTRY_COMPARE(sortedListedKinds(), (QList<int>{1, 2, 3, 4, 64}));
    }

    void oneKindFailingLeavesOnlyThatKindEmpty() {
        m_env.open(false);
        auto* store = CollectEnv::store();
        answerKinds({{1, {11, 12}}, {2, {21}}, {3, {31}}, {4, {41}}, {64, {641}}});
        await(store->syncFromRemote());
        QCOMPARE(vodIdsOf(store->allCollects()), (QList<qint64>{11, 12, 21, 31, 41, 641}));

        // Now the series fail; what the series held before does not survive the sync.
        devserver::Fault seriesFail;
        seriesFail.bodyHas = {{"t_id", 2}};
        seriesFail.status = 500;
        seriesFail.times = 1;
        m_env.addFault(ApiPaths::userCollectNewIndex, seriesFail);
        answerKinds({{1, {13}}, {3, {32}}, {4, {42}}, {64, {642}}});
        QSignalSpy changed(store, &CollectStore::collectsChanged);
        await(store->syncFromRemote());
        QCOMPARE(vodIdsOf(store->collects(CollectType::movie)), (QList<qint64>{13}));
        QVERIFY(store->collects(CollectType::tv).isEmpty());
        QCOMPARE(store->model(CollectType::tv)->count(), 0);
        QCOMPARE(vodIdsOf(store->allCollects()), (QList<qint64>{13, 32, 42, 642}));
        QCOMPARE(store->model(CollectType::movie)->count(), 1);
        QCOMPARE(changed.count(), 1); // one change for the whole sync
    }

    void isCollectedComparesExactText_data() {
        QTest::addColumn<QString>("vodId");
        QTest::addColumn<bool>("collected");
        QTest::newRow("same text") << "12" << true;
        QTest::newRow("leading zeros") << "0012" << false;
        QTest::newRow("surrounding space") << " 12" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("unknown") << "13" << false;
    }
    void isCollectedComparesExactText() {
        QFETCH(QString, vodId);
        QFETCH(bool, collected);
        m_env.open(false);
        answerKinds({{2, {12}}});
        await(CollectEnv::store()->syncFromRemote());
        QCOMPARE(CollectEnv::store()->isCollected(vodId), collected);
    }

    void addAndRemoveAsPhoneUser() {
        m_env.open();
        m_env.becomePhoneUser();
        m_env.waitForSignInSync();
        auto* store = CollectEnv::store();
        const auto& film = m_env.titleOfKind(devserver::Film);
        const QString vodId = QString::number(film.id);
        m_env.server().clearRequests();

        QVERIFY(await(store->addCollect(QStringLiteral("1"), film.id)));
        QCOMPARE(m_env.toasts.last(), QStringLiteral("已添加收藏"));
        // The films alone are fetched again; the new favourite is in both lists.
        QCOMPARE(m_env.listedKinds(), QList<int>{1});
        QVERIFY(store->isCollected(vodId));
        QCOMPARE(vodIdsOf(store->collects(CollectType::movie)), QList<qint64>{film.id});
        const qint64 recordId = *store->allCollects().first().id;

        QVERIFY(await(store->removeCollect(QStringLiteral("1"), film.id)));
        QCOMPARE(m_env.toasts.last(), QStringLiteral("已移除收藏"));
        const auto deletes = m_env.requests(ApiPaths::userCollectDelete);
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().jsonBody().value("ids"), QJsonValue(QStringLiteral("[%1]").arg(recordId)));
        QVERIFY(!store->isCollected(vodId));
        QVERIFY(store->allCollects().isEmpty());
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::Toast); // the spinner has gone
    }

    void addWithATypeOfNoKindReloadsNothing_data() {
        QTest::addColumn<std::optional<QString>>("type");
        QTest::newRow("5") << std::optional<QString>("5");
        QTest::newRow("null") << std::optional<QString>();
        QTest::newRow("short drama catalogue id") << std::optional<QString>("16");
    }
    void addWithATypeOfNoKindReloadsNothing() {
        QFETCH(std::optional<QString>, type);
        m_env.open();
        m_env.becomePhoneUser();
        m_env.waitForSignInSync();
        m_env.server().clearRequests();
        const auto& film = m_env.titleOfKind(devserver::Film);
        QVERIFY(await(CollectEnv::store()->addCollect(type, film.id)));
        const auto adds = m_env.requests(ApiPaths::userCollectAdd);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds.first().jsonBody().value("type"), type ? QJsonValue(*type) : QJsonValue(QJsonValue::Null));
        QCOMPARE(m_env.listedKinds(), QList<int>{});
        // Until the next sync the store does not know of it.
        QVERIFY(!CollectEnv::store()->isCollected(QString::number(film.id)));
        await(CollectEnv::store()->syncFromRemote());
        QVERIFY(CollectEnv::store()->isCollected(QString::number(film.id)));
    }

    void removingAnUnknownVideoSendsNothing() {
        m_env.open(false);
        answerKinds({{1, {11}}});
        await(CollectEnv::store()->syncFromRemote());
        m_env.server().clearRequests();
        QVERIFY(!await(CollectEnv::store()->removeCollect(QStringLiteral("1"), 12)));
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectDelete), 0);
        QVERIFY(m_env.toasts.isEmpty());
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::None);
    }

    void refusalShowsTheServersMessage() {
        // A guest may not add: the backend's refusal is what the viewer reads, and nothing changes.
        m_env.open();
        m_env.waitForSignInSync();
        const auto& film = m_env.titleOfKind(devserver::Film);
        QSignalSpy changed(CollectEnv::store(), &CollectStore::collectsChanged);
        QVERIFY(!await(CollectEnv::store()->addCollect(QStringLiteral("1"), film.id)));
        QCOMPARE(m_env.toasts.last(), QStringLiteral("请先绑定手机号"));
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::Error);
        QCOMPARE(changed.count(), 0);
    }

    void lateAnswerForAGoneAccountChangesNothing_data() {
        QTest::addColumn<bool>("logout");
        QTest::newRow("reset") << false;
        QTest::newRow("logout") << true;
    }
    void lateAnswerForAGoneAccountChangesNothing() {
        QFETCH(bool, logout);
        m_env.open();
        m_env.waitForSignInSync();
        auto* store = CollectEnv::store();
        answerKinds({{1, {11}}, {2, {21}}}, 400);
        auto sync = store->syncFromRemote();
        QTest::qWait(50); // the five requests are out
        if (logout) {
            // The guest's favourites go, and the next guest's own sync (answered empty) follows.
            await(UserStore::to()->logout());
        } else {
            store->reset();
        }
        await(std::move(sync));
        QVERIFY(store->allCollects().isEmpty());
        QVERIFY(store->collects(CollectType::movie).isEmpty());
        QCOMPARE(store->model(CollectType::movie)->count(), 0);
    }

    void guestReloadEmptiesTheKind() {
        m_env.open(false);
        answerKinds({{1, {11}}, {2, {21}}});
        await(CollectEnv::store()->syncFromRemote());
        m_env.server().clearRequests();
        await(CollectEnv::store()->reloadCollectDataByType(CollectType::movie));
        QCOMPARE(m_env.listedKinds(), QList<int>{});
        QVERIFY(CollectEnv::store()->collects(CollectType::movie).isEmpty());
        QVERIFY(CollectEnv::store()->allCollects().isEmpty());
    }
};

std::unique_ptr<QObject> makeCollectStoreTest() {
    return std::make_unique<TestCollectStore>();
}

} // namespace vesnor::test

#include "test_collect_store.moc"
