/*
 * Drives the invite store against a test backend: the account's invite info, and the binding of a
 * pending code kept in storage. A test prepares the environment, signs devices in where it needs
 * to, opens the store, then judges the outcome by the store's getters and by the requests the
 * backend recorded. The registry is cleared after each test, so a store pointer lasts only until
 * then, or until the test itself clears the registry.
 */
#include "invite_env.h"

#include "api/api_paths.h"
#include "storage/storage_service.h"

#include <QTest>

namespace vesnor::test {

// The account's invitation standing and the one automatic binding of the code found at first start.
class TestInviteStore : public QObject {
    Q_OBJECT

    InviteEnv m_env;

    // A failed QVERIFY returns from this helper only; the calling test runs on, already marked as
    // failed.
    static void writePending(const QString& code) {
        QVERIFY(await(StorageService::to()->setString(StorageKeys::pendingInviteCode, code)));
    }
    int binds() const { return m_env.requestCount(ApiPaths::resourceAppUserBindParentCode); }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    void init() { m_env.fresh(); }
    void cleanup() { Registry::clear(); }

    void infoFollowsTheAccount() {
        m_env.prepare();
        InviteStore* store = m_env.open();
        // The guest's sign-in synced the info through the session.
        QVERIFY(QTest::qWaitFor([&] { return store->hasInviteInfo(); }, 5000));
        QCOMPARE(store->inviteCode(), InviteEnv::codeOfAccount(100001));
        QVERIFY(store->shareUrl().endsWith(QStringLiteral("?vninviteCode=") + store->inviteCode()));
        QVERIFY(store->inviteAdFreeEnabled());
        QVERIFY(!store->sharePosterUrl().isEmpty());
        QCOMPARE(store->shareText(), QStringLiteral("Vesnor邀您加入免费看剧！我的邀请码 ") + store->inviteCode() +
                                         QStringLiteral("，点击 ") + store->shareUrl());
        // A refusal clears it.
        m_env.failWith(ApiPaths::resourceAppUserInviteInfo, 500);
        QVERIFY(!await(store->fetchInviteInfo()));
        QVERIFY(!store->hasInviteInfo());
        QVERIFY(!store->inviteAdFreeEnabled());
    }

    void pendingCodeIsBoundOnceAcrossStartUpFetches() {
        m_env.prepare();
        // The order decides the ids: were this device's guest signed in first, it would take
        // 100001 and the pending code would be its own.
        m_env.signUpDevice(m_env.nextDeviceId()); // the inviting account, 100001
        m_env.signInDevice();                      // this device's guest, stored as from an earlier run
        InviteStore* store = m_env.open(false);
        writePending(InviteEnv::codeOfAccount(100001));
        // Both fetches are begun before either is awaited, so that they overlap and each could try
        // to bind the code.
        auto first = store->fetchInviteInfo();
        auto second = store->fetchInviteInfo();
        QVERIFY(await(std::move(first)));
        QVERIFY(await(std::move(second)));
        QVERIFY(QTest::qWaitFor([&] { return binds() >= 1; }, 5000));
        QTest::qWait(300); // time for a second binding to go out, were there one
        QCOMPARE(binds(), 1);
        QCOMPARE(m_env.requests(ApiPaths::resourceAppUserBindParentCode).first().jsonBody(),
                 QJsonObject({{"parent_code", InviteEnv::codeOfAccount(100001)}}));
        // The code is used up by the binding, so a later start finds nothing to bind.
        QVERIFY(StorageService::to()->getString(StorageKeys::pendingInviteCode).isEmpty());
    }

    void failedBindingIsNotRetriedAtTheNextStart() {
        m_env.prepare();
        m_env.signInDevice();
        InviteStore* store = m_env.open(false);
        writePending(QStringLiteral("NOSUCHCODE"));
        QVERIFY(await(store->fetchInviteInfo()));
        QVERIFY(QTest::qWaitFor([&] { return binds() == 1; }, 5000));
        // The next start, on the same profile.
        Registry::clear();
        // The profile is not renewed between the two starts, so the count of 1 checked at the end
        // spans both of them.
        m_env.prepare();
        store = m_env.open(false);
        QVERIFY(await(store->fetchInviteInfo()));
        QTest::qWait(300);
        QCOMPARE(binds(), 1);
    }

    void lateInfoForAnEarlierTokenIsDropped() {
        m_env.prepare();
        m_env.signInDevice();
        InviteStore* store = m_env.open(false);
        // The second account's token is only kept aside here; it becomes the current one once the
        // fetch is under way.
        const QString other = m_env.signUpDevice(m_env.nextDeviceId());
        // The 400 ms leave time to change the token between the request and its answer.
        m_env.delay(ApiPaths::resourceAppUserInviteInfo, 400);
        auto fetching = store->fetchInviteInfo();
        QVERIFY(await(StorageStone::setToken(other)));
        QVERIFY(!await(std::move(fetching)));
        QVERIFY(!store->hasInviteInfo());
    }
};

std::unique_ptr<QObject> makeInviteStoreTest() {
    return std::make_unique<TestInviteStore>();
}

} // namespace vesnor::test

#include "test_invite_store.moc"
