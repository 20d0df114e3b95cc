#include "feedback_env.h"

#include "api/api_paths.h"
#include "fake_platform.h"
#include "pages/account/account_controller.h"
#include "pages/auth/auth_page.h"
#include "pages/message/message_controller.h"
#include "pages/movie_seek/movie_seek_controller.h"
#include "pages/root/root_controller.h"
#include "utils/loading.h"

#include <QJsonArray>
#include <QTest>

namespace vesnor::test {

// The account page's movie-request and message tabs against the local backend.
class TestRequestsMessages : public QObject {
    Q_OBJECT

    FeedbackEnv m_env;
    std::shared_ptr<RecordingUrlOpener> m_opener;

    static MovieSeekController* form() { return MovieSeekController::to(); }
    static MessageController* messages() { return MessageController::to(); }
    static const LoadingState* loading() { return LoadingState::instance(); }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    void init() {
        m_env.fresh();
        m_env.prepare();
        Registry::put(std::make_unique<RootController>(nullptr));
        Registry::put(std::make_unique<MovieSeekController>(nullptr));
        Registry::put(std::make_unique<MessageController>(nullptr));
        Registry::put(std::make_unique<AccountController>(nullptr));
        m_opener = std::make_shared<RecordingUrlOpener>();
        messages()->setUrlOpener(m_opener);
        Loading::reset();
    }
    void cleanup() {
        AuthPage::instance()->close();
        Registry::clear();
    }

    // ---- movie requests ----

    // The title goes as typed (only an empty one is refused), with the chosen type's id or 0; a sent
    // form is emptied and the type list stays as it was.
    void requestForm_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("otherId");
        QTest::addColumn<QString>("message");
        QTest::newRow("title only") << QStringLiteral("星际穿越") << -1 << 0 << QStringLiteral("提交成功");
        QTest::newRow("with a type") << QStringLiteral("请回答1988") << 1 << 2 << QStringLiteral("提交成功");
        QTest::newRow("spaces are a title") << QStringLiteral("   ") << 4 << 16 << QStringLiteral("提交成功");
        QTest::newRow("empty title refused") << QString() << 0 << -1 << QStringLiteral("请输入片名");
    }
    void requestForm() {
        QFETCH(QString, title);
        QFETCH(int, type);
        QFETCH(int, otherId);
        QFETCH(QString, message);
        m_env.becomeUser();
        await(form()->fetchTypes());
        QCOMPARE(form()->typeNames(), (QStringList{"电影", "连续剧", "综艺", "动漫", "短剧"}));
        form()->setTitle(title);
        if (type >= 0) {
            form()->onSwitchType();
            QVERIFY(form()->pickerOpen());
            form()->onSelectType(type);
            QVERIFY(!form()->pickerOpen());
            QCOMPARE(form()->selectedTypeName(), form()->typeNames().at(type));
        }
        form()->onSwitchType(); // the list is open when the answer comes
        await(form()->submit());
        QCOMPARE(loading()->text(), message);
        const auto sent = m_env.requests(ApiPaths::appUserReportAdd);
        if (otherId < 0) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonBody(), (QJsonObject{{"content", title}, {"type", "VIDEO"}, {"other_id", otherId},
                                                       {"app_id", 1}, {"phone_type", 5}}));
        QVERIFY(form()->title().isEmpty());
        QCOMPARE(form()->selectedType(), -1);
        QVERIFY(form()->pickerOpen());
        QVERIFY(!form()->submitting());
    }

    void refusedRequestKeepsTheTitle() {
        // The backend takes requests from bound phones only: this guest is refused.
        await(form()->fetchTypes());
        form()->setTitle(QStringLiteral("千与千寻"));
        form()->onSelectType(0);
        await(form()->submit());
        QCOMPARE(loading()->kind(), LoadingState::Kind::Error);
        QCOMPARE(loading()->text(), QStringLiteral("请先绑定手机号"));
        QCOMPARE(form()->title(), QStringLiteral("千与千寻"));
        QCOMPARE(form()->selectedType(), 0);
        // A failed type load hides nothing that was there.
        m_env.failWith(ApiPaths::appUserReportVodType, 500, 0, 1);
        await(form()->fetchTypes());
        QCOMPARE(form()->typeNames().size(), 5);
    }

    // ---- messages ----

    void messagesPageAndShowPlainTexts() {
        m_env.becomeUser();
        await(messages()->onRefresh());
        QCOMPARE(messages()->rows()->count(), 20);
        await(messages()->onLoadMore());
        QCOMPARE(messages()->rows()->count(), 23);
        QCOMPARE(m_env.requests(ApiPaths::userInfoGetUserSys).last().jsonBody().value("page"), QJsonValue(2));
        const MessageRow welcome = messages()->rows()->row(0);
        QVERIFY(welcome.linkOpenable);
        QVERIFY(!welcome.timeText.isEmpty());
        QVERIFY(!messages()->rows()->row(1).linkOpenable); // javascript:
        QCOMPARE(messages()->rows()->row(2).title, QStringLiteral("<b>维护公告</b>")); // as sent, drawn as text
        QVERIFY(messages()->rows()->row(3).timeText.isEmpty());
        // The tab shows the first page again each time it is chosen.
        AccountController::to()->onSelectTab(AccountTab::message);
        QTRY_COMPARE(messages()->rows()->count(), 20);
        QCOMPARE(AccountController::to()->currentTab(), int(AccountTab::message));
    }

    // A page asked for before a refresh answers after it: it is dropped, not appended to (or put in
    // place of) the refreshed list.
    void latePageAfterRefreshIsDropped() {
        m_env.becomeUser();
        await(messages()->onRefresh());
        m_env.server().clearRequests();
        devserver::Fault slow;
        slow.bodyHas = QJsonObject{{"page", 2}};
        slow.delayMs = 400;
        m_env.addFault(ApiPaths::userInfoGetUserSys, slow);
        messages()->refreshController()->loadMore();
        QTRY_COMPARE(m_env.requestCount(ApiPaths::userInfoGetUserSys), 1);
        await(messages()->onRefresh());
        QCOMPARE(messages()->rows()->count(), 20);
        QTest::qWait(600); // the late page has answered
        QCOMPARE(m_env.requestCount(ApiPaths::userInfoGetUserSys), 2);
        QCOMPARE(messages()->rows()->count(), 20);
        QCOMPARE(messages()->rows()->row(0).title, QStringLiteral("欢迎使用 Vesnor"));
        QVERIFY(!messages()->refreshController()->isRefreshing());
    }

    // Only a web address is handed to the browser.
    void messageLinkSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://example.org/news?id=1") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/web/welcome") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://example.org/") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(document.cookie)") << false;
        QTest::newRow("javascript, mixed case") << QStringLiteral("JavaScript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("custom scheme") << QStringLiteral("vesnor://open?x=1") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>") << false;
        QTest::newRow("no scheme") << QStringLiteral("example.org/a") << false;
        QTest::newRow("no host") << QStringLiteral("https://") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void messageLinkSchemes() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        messages()->onOpenUrl(url);
        QCOMPARE(m_opener->opened.size(), opened ? 1 : 0);
        QCOMPARE(MessageController::openableUrl(url).has_value(), opened);
    }

    // A guest's tabs: the list is empty without asking; choosing a tab that needs a phone asks for
    // one after its data was refreshed (the request form emptied) and stays where it was.
    void guestTabs() {
        form()->setTitle(QStringLiteral("草稿"));
        AccountController::to()->onSelectTab(AccountTab::movieSeek);
        QVERIFY(AuthPage::instance()->isOpen());
        QCOMPARE(AccountController::to()->currentTab(), int(AccountTab::history));
        QVERIFY(form()->title().isEmpty());
        AuthPage::instance()->close();
        AccountController::to()->onSelectTab(AccountTab::message);
        QVERIFY(AuthPage::instance()->isOpen());
        QTRY_VERIFY(!messages()->refreshController()->isRefreshing());
        QVERIFY(messages()->isEmpty());
        QCOMPARE(m_env.requestCount(ApiPaths::userInfoGetUserSys), 0);
    }
};

std::unique_ptr<QObject> makeRequestsMessagesTest() {
    return std::make_unique<TestRequestsMessages>();
}

} // namespace vesnor::test

#include "test_requests_messages.moc"
