#include "history_env.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "pages/history/history_controller.h"
#include "pages/root/root_controller.h"
#include "services/history_service.h"
#include "stores/history_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

// The page's controller over the real service and backend: what the cards show, opening a title
// and deleting a card.
class TestHistoryController : public QObject {
    Q_OBJECT

    HistoryEnv m_env;

    // Two titles watched (the first one twice), so the server lists two cards.
    void watchTwoTitles() {
        const auto& a = m_env.series(0);
        const auto& b = m_env.series(1);
        auto* service = HistoryService::to();
        await(service->addOrUpdateHistory(80, 5, HistoryEnv::vodInfoOf(a), "u", a.episodes.at(0).vurlId,
                                          a.episodes.at(0).name));
        await(service->addOrUpdateHistory(80, 65, HistoryEnv::vodInfoOf(a), "u", a.episodes.at(1).vurlId,
                                          a.episodes.at(1).name));
        await(service->addOrUpdateHistory(80, 3725, HistoryEnv::vodInfoOf(b), "u", b.episodes.at(0).vurlId,
                                          b.episodes.at(0).name));
    }

    // The page's controller, registered as start-up registers it, once its first load has arrived
    // (null when it did not in time).
    HistoryController* openPage() {
        auto* controller = Registry::put(std::make_unique<HistoryController>(nullptr));
        const bool loaded = QTest::qWaitFor(
            [&] { return controller->refreshController()->footerState() != RefreshController::FooterState::Idle; },
            5000);
        return loaded ? controller : nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    void init() {
        m_env.fresh();
        m_env.open();
        Registry::put(std::make_unique<RootController>(nullptr));
        watchTwoTitles();
        m_env.server().clearRequests();
    }
    void cleanup() { Registry::clear(); }

    void pageShowsTheServerListAndRefreshesTheLocalOne() {
        // Another device moved on in the first title meanwhile: the page brings the position here.
        HistoryStore::to()->clear();
        auto* controller = openPage();
        QVERIFY(controller);
        QCOMPARE(controller->items().size(), 2);
        const HistoryRow card = controller->rows()->row(0);
        QCOMPARE(card.vodName, m_env.series(1).name);
        QCOMPARE(card.episode, m_env.series(1).episodes.at(0).name);
        QCOMPARE(card.nowTimeStr, QStringLiteral("01:02:05"));
        QVERIFY(!card.newContinue.isEmpty());
        QVERIFY(!card.vodPic.isEmpty());
        QCOMPARE(m_env.requests(ApiPaths::userHistoryIndex).first().jsonBody().value("limit").toInt(), 20);
        const auto& a = m_env.series(0);
        QCOMPARE(HistoryService::to()->getEpisodeHistory(QString::number(a.id), a.episodes.at(1).vurlId)->playPosition,
                 65);
    }

    void selectingACardOpensThePlayerFromTheHistory() {
        struct Player : ContentPage {
            QVariant opened;
            void enterPage(const QVariant& args) override { opened = args; }
        } player;
        QVariant& opened = player.opened;
        RootController::to()->setPage(RootPageIndex::videoPlayer, &player);
        auto* controller = openPage();
        QVERIFY(controller);
        const History record = controller->items().at(1);
        controller->onSelectHistory(1);
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::videoPlayer));
        const QVariantMap args = opened.toMap();
        QCOMPARE(args.value("id").toString(), *record.vodId);
        QCOMPARE(args.value("name").toString(), *record.vodName);
        QCOMPARE(args.value("entrance").toString(), QStringLiteral("观看历史"));
        // Read back the way the player core reads it.
        const QVariant history = args.value("history");
        QVERIFY(history.canConvert<History>());
        QCOMPARE(history.value<History>(), record);
        RootController::to()->setPage(RootPageIndex::videoPlayer, nullptr);
    }

    void deletingACard_data() {
        QTest::addColumn<int>("refusal"); // HTTP status of the delete; 0: accepted
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 403;
    }
    void deletingACard() {
        QFETCH(int, refusal);
        auto* controller = openPage();
        QVERIFY(controller);
        const History record = controller->items().at(1);
        if (refusal)
            m_env.failWith(ApiPaths::userHistoryDelete, refusal);
        QSignalSpy overlay(LoadingState::instance(), &LoadingState::changed);
        await(controller->deleteHistory(record));

        QVERIFY(!overlay.isEmpty()); // the spinner showed while waiting
        const auto* loading = LoadingState::instance();
        // Local records of the title are gone either way.
        QVERIFY(!HistoryService::to()->getEpisodeHistory(*record.vodId, m_env.series(0).episodes.at(0).vurlId));
        if (refusal) {
            QCOMPARE(loading->kind(), LoadingState::Kind::Error);
            QVERIFY2(loading->text().startsWith(QStringLiteral("Exception: ")), qPrintable(loading->text()));
            QCOMPARE(controller->items().size(), 2);
        } else {
            QCOMPARE(loading->kind(), LoadingState::Kind::Success);
            QCOMPARE(loading->text(), QStringLiteral("删除成功"));
            QCOMPARE(controller->items().size(), 1);
            QVERIFY(controller->items().first().id != record.id);
        }
    }

    void signingOutEmptiesThePage() {
        auto* controller = openPage();
        QVERIFY(controller);
        QSignalSpy changed(controller, &HistoryController::itemsChanged);
        await(UserStore::to()->logout());
        QVERIFY(controller->isEmpty());
        QVERIFY(!changed.isEmpty());
    }

    // The page follows the account: another account's token loads that account's list (an answer
    // still on its way for the previous account is dropped), a sign-out empties it, and the device's
    // guest signing in again brings the guest's own list back.
    void followsTheSignedInAccount() {
        auto* controller = openPage();
        QVERIFY(controller);
        QCOMPARE(controller->items().size(), 2);
        auto* session = UserStore::to();
        const QString guestToken = session->token();
        const ApiResult signUp = await(ApiProvider::to()->post(
            ApiPaths::authenticationDeviceSignUp, {{"phone_type", 5}, {"uid", "history-other-device"}}));
        const QString otherToken = signUp.dataJson().value("token").toString();
        QVERIFY(!otherToken.isEmpty());
        const auto tokensAsked = [this] {
            QStringList tokens;
            for (const auto& request : m_env.requests(ApiPaths::userHistoryIndex))
                tokens << QString::fromLatin1(request.header("token"));
            return tokens;
        };

        // The guest's list is reloaded slowly; the other account signs in meanwhile.
        m_env.server().clearRequests();
        devserver::Fault slow;
        slow.path = QStringLiteral("/Pc") + ApiPaths::userHistoryIndex;
        slow.delayMs = 600;
        slow.times = 1;
        m_env.server().addFault(slow);
        controller->refreshController()->refresh();
        await(session->login({{"token", otherToken}}));
        QTRY_VERIFY(!controller->hasPendingLoad());
        QCOMPARE(tokensAsked(), (QStringList{guestToken, otherToken}));
        // The other account watched nothing, and the guest's late list is not shown.
        QVERIFY(controller->isEmpty());

        // The other account watches a title: its list has one card.
        const auto& c = m_env.series(2);
        await(HistoryService::to()->addOrUpdateHistory(80, 7, HistoryEnv::vodInfoOf(c), "u",
                                                       c.episodes.at(0).vurlId, c.episodes.at(0).name));
        await(controller->onRefresh());
        QCOMPARE(controller->items().size(), 1);

        // Signed out: emptied at once; the device's guest signs in again and its list comes back.
        m_env.server().clearRequests();
        await(session->logout());
        QVERIFY(controller->isEmpty());
        QTRY_COMPARE(controller->items().size(), 2);
        QCOMPARE(session->token(), tokensAsked().last());
        QCOMPARE(controller->rows()->row(0).vodName, m_env.series(1).name);
    }
};

std::unique_ptr<QObject> makeHistoryControllerTest() {
    return std::make_unique<TestHistoryController>();
}

} // namespace vesnor::test

#include "test_history_controller.moc"
