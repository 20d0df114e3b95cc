/*
 * Drives the player page's actions and the favourites page's controller against the local backend,
 * checking the requests sent, the toasts shown and the state left behind. A test signs in first,
 * through open() as a guest or phoneUser() as a phone user; where it needs a player, openTitle()
 * comes after that, since it takes the favourites store the sign-in step created. Requests are
 * cleared ahead of the steps under test so that the counts cover those steps.
 */
#include "collect_env.h"

#include "api/api_paths.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "pages/auth/auth_page.h"
#include "pages/collection/collection_controller.h"
#include "pages/player_core/player_actions.h"
#include "pages/root/root_controller.h"
#include "platform/video_engine.h"
#include "player/playback_controller.h"
#include "player/player_core.h"
#include "player/title_state.h"
#include "player/video_title_source.h"
#include "stores/collect_store.h"

#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

// What the viewer does on the player page besides watching (the favourite button, the comment input)
// and the favourites page, over the real store and backend.
class TestCollectPages : public QObject {
    Q_OBJECT

    CollectEnv m_env;
    // Built anew by openTitle(). m_actions works on this core's title and playback, so the core
    // has to outlive it.
    std::unique_ptr<PlayerCore> m_core;
    std::unique_ptr<PlayerActions> m_actions;

    // A player with the title open (details, comments and episodes loaded) and its actions.
    void openTitle(const devserver::Title& title) {
        PlayerServices services;
        services.favourites = CollectEnv::store();
        m_core = std::make_unique<PlayerCore>(std::make_unique<VideoTitleSource>(nullptr), services);
        m_actions = std::make_unique<PlayerActions>(m_core->title(), m_core->playback(), services.favourites);
        PlayRequest request;
        request.vodId = QString::number(title.id);
        request.name = title.name;
        request.entrance = QStringLiteral("频道页");
        // Opening is awaited to its end because the actions need the loaded details, which the
        // next check confirms.
        await(m_core->playback().open(request));
        QVERIFY(m_core->title().videoInfo().has_value());
    }
    // A phone user with the sign-in's sync of favourites over.
    void phoneUser() {
        m_env.open();
        m_env.becomePhoneUser();
        m_env.waitForSignInSync();
        // Lets the event loop run a little longer, so that leftovers of the sign-in are handled
        // before the request log is cleared and do not show up in a test's counts.
        QTest::qWait(50);
        m_env.server().clearRequests();
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        // Set as defaults before the first PlayerCore is built, as openTitle() passes no engine
        // options of its own.
        VideoEngine::Options engine;
        engine.headless = true;
        VideoEngine::setDefaultOptions(engine);
    }
    void init() { m_env.fresh(); }
    void cleanup() {
        // Reverse order of creation: the actions refer to the core, and both were given the
        // favourites store, which goes with the registry.
        m_actions.reset();
        m_core.reset();
        Registry::clear();
    }

    void guestGetsTheSignInDialog_data() {
        QTest::addColumn<bool>("comment");
        QTest::newRow("favourite") << false;
        QTest::newRow("comment") << true;
    }
    void guestGetsTheSignInDialog() {
        QFETCH(bool, comment);
        m_env.open();
        openTitle(m_env.titleOfKind(devserver::Film));
        m_env.server().clearRequests();
        QVERIFY(!AuthPage::instance()->isOpen());
        // Set in both rows, since the last comparison expects the text to survive either press. It
        // is not blank, so the comment row is not a case of empty input.
        m_actions->setCommentInput(QStringLiteral("好看"));
        if (comment)
            await(m_actions->onSendComment());
        else
            await(m_actions->onCollect());
        QVERIFY(AuthPage::instance()->isOpen());
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectAdd), 0);
        QCOMPARE(m_env.requestCount(ApiPaths::resourceVodCommentAdd), 0);
        QCOMPARE(m_actions->commentInput(), QStringLiteral("好看"));
        // The second row starts by requiring a closed dialog.
        AuthPage::instance()->close();
    }

    void favouriteButtonTogglesAndFollowsTheStore() {
        phoneUser();
        const auto& film = m_env.titleOfKind(devserver::Film);
        openTitle(film);
        QVERIFY(!m_actions->isCollected());
        // Attached before the first press, so the count of 2 below means one signal for adding and
        // one for removing, with none extra from the reloads.
        QSignalSpy collectedChanged(m_actions.get(), &PlayerActions::isCollectedChanged);

        m_actions->collect();
        QTRY_VERIFY(m_actions->isCollected());
        QVERIFY(!m_actions->collectBusy());
        const auto adds = m_env.requests(ApiPaths::userCollectAdd);
        QCOMPARE(adds.size(), 1);
        // The comparison is by JSON type too: the video id goes out as a number, the type as text.
        QCOMPARE(adds.first().jsonBody().value("vod_id"), QJsonValue(film.id));
        QCOMPARE(adds.first().jsonBody().value("type"), QJsonValue(QStringLiteral("1")));

        m_actions->collect();
        QTRY_VERIFY(!m_actions->isCollected());
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectDelete), 1);
        QCOMPARE(collectedChanged.count(), 2);
        QCOMPARE(m_env.toasts, (QStringList{QStringLiteral("已添加收藏"), QStringLiteral("已移除收藏")}));
    }

    void aPressWhileTheLastIsUnderWayDoesNothing() {
        phoneUser();
        openTitle(m_env.titleOfKind(devserver::Film));
        // Holds the first add unanswered for 300 ms, so the two further presses fall while it is
        // still under way.
        m_env.delay(ApiPaths::userCollectAdd, 300);
        m_actions->collect();
        QVERIFY(m_actions->collectBusy());
        m_actions->collect();
        m_actions->collect();
        // The button's state and the busy flag are waited for separately, so the test does not
        // depend on which changes first.
        QTRY_VERIFY(m_actions->isCollected());
        QTRY_VERIFY(!m_actions->collectBusy());
        // A second press let through would show up here, as another add or as a delete.
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectAdd), 1);
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectDelete), 0);
    }

    void emptyCommentIsNotSent_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << "";
        // Spaces and a line break alone count as empty and give the same toast.
        QTest::newRow("blank") << "  \n ";
    }
    void emptyCommentIsNotSent() {
        QFETCH(QString, input);
        phoneUser();
        openTitle(m_env.titleOfKind(devserver::Film));
        m_actions->setCommentInput(input);
        await(m_actions->onSendComment());
        QCOMPARE(m_env.toasts, QStringList{QStringLiteral("请输入评论内容")});
        QCOMPARE(m_env.requestCount(ApiPaths::resourceVodCommentAdd), 0);
    }

    void sentCommentAppearsAndTheInputEmpties() {
        phoneUser();
        const auto& film = m_env.titleOfKind(devserver::Film);
        openTitle(film);
        // The title may already have comments, so the check below is relative to this total.
        const qint64 totalBefore = m_core->title().videoComment().total;
        m_actions->setCommentInput(QStringLiteral("第三集的配乐很好"));
        await(m_actions->onSendComment());
        QCOMPARE(m_actions->commentInput(), QString());
        const auto sent = m_env.requests(ApiPaths::resourceVodCommentAdd);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().jsonBody();
        // Here the video id is sent as text, unlike the favourite's add, which sends a number.
        QCOMPARE(body.value("vod_id"), QJsonValue(QString::number(film.id)));
        QCOMPARE(body.value("content"), QJsonValue(QStringLiteral("第三集的配乐很好")));
        QCOMPARE(body.value("phone_type"), QJsonValue(5));
        // The comments load again with it on top.
        QTRY_COMPARE(m_core->title().videoComment().total, totalBefore + 1);
        QCOMPARE(m_core->title().videoComment().list.first().content, QStringLiteral("第三集的配乐很好"));
    }

    void refusedCommentKeepsTheInput() {
        phoneUser();
        openTitle(m_env.titleOfKind(devserver::Film));
        // 301 characters, one more than the 300 the message allows.
        const QString tooLong(301, QChar(u'好'));
        m_actions->setCommentInput(tooLong);
        await(m_actions->onSendComment());
        QCOMPARE(m_actions->commentInput(), tooLong);
        QCOMPARE(m_env.toasts, QStringList{QStringLiteral("评论内容不能超过300个字")});
        // The flag must clear after a refusal as well, or the viewer could not shorten the text
        // and send again.
        QVERIFY(!m_actions->sendBusy());
    }

    void favouritesPageShowsAKindOpensAndRemoves() {
        phoneUser();
        auto* store = CollectEnv::store();
        const auto& film = m_env.titleOfKind(devserver::Film);
        const auto& series = m_env.titleOfKind(devserver::Series);
        // One favourite in each of two kinds, so that removing the series later can be seen to
        // leave the film alone.
        QVERIFY(await(store->addCollect(QStringLiteral("1"), film.id)));
        QVERIFY(await(store->addCollect(QStringLiteral("2"), series.id)));

        auto* root = Registry::put(std::make_unique<RootController>(nullptr));
        // Takes the player page's place and keeps the arguments it is entered with, so the
        // navigation is checked without a real player.
        struct Player : ContentPage {
            QVariant opened;
            void enterPage(const QVariant& args) override { opened = args; }
        } player;
        root->setPage(RootPageIndex::videoPlayer, &player);
        CollectionController controller(*store);
        QCOMPARE(controller.currentTab(), CollectType::movie);
        QCOMPARE(controller.currentCollectModel()->count(), 1);

        QSignalSpy tabChanged(&controller, &CollectionController::currentTabChanged);
        // Tab 0, the starting one, is the films; tab 1 is the series.
        controller.onSelectTab(1);
        controller.onSelectTab(1); // the same tab again changes nothing
        QCOMPARE(tabChanged.count(), 1);
        // Compares pointers: the page shows the store's own model, not a copy, so a reload in the
        // store reaches it directly.
        QCOMPARE(controller.currentCollectModel(), store->model(CollectType::tv));
        QCOMPARE(controller.currentCollectModel()->data(controller.currentCollectModel()->index(0), Qt::UserRole + 1),
                 QVariant(QString::number(series.id)));

        controller.onPlayCollect(0);
        QCOMPARE(root->currentIndex(), int(RootPageIndex::videoPlayer));
        const QVariantMap args = player.opened.toMap();
        QCOMPARE(args.value("id").toString(), QString::number(series.id));
        QCOMPARE(args.value("name").toString(), series.name);
        QCOMPARE(args.value("entrance").toString(), QStringLiteral("我的收藏"));

        // Adding the two favourites fetched lists as well; they are dropped here so that only the
        // reload after the removal is counted.
        m_env.server().clearRequests();
        controller.onRemoveCollect(0);
        QTRY_COMPARE(controller.currentCollectModel()->count(), 0);
        // The series alone are fetched again; the film stays.
        QCOMPARE(m_env.listedKinds(), QList<int>{2});
        QVERIFY(store->isCollected(QString::number(film.id)));
        // The list is empty by now, so row 5 is out of range, and the one delete counted below is
        // that of the series.
        controller.onRemoveCollect(5); // no such row: nothing
        QCOMPARE(m_env.requestCount(ApiPaths::userCollectDelete), 1);
    }
};

// The class is defined in this source file, so the test main gets it as a plain QObject through
// this function.
std::unique_ptr<QObject> makeCollectPagesTest() {
    return std::make_unique<TestCollectPages>();
}

} // namespace vesnor::test

#include "test_collect_pages.moc"
