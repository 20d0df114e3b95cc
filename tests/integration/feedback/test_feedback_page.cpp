/*
 * Drives the feedback dialog through its page and form controllers, then compares what the local
 * backend received with what the form and the shared loading indicator show. Each case gets a
 * fresh backend session, a newly registered page and a fake file dialog, so picking a picture
 * needs no window. Most cases sign in as a user, open the dialog and wait for the categories
 * before they touch the form. Faults and delays set on the backend by path then steer an upload or
 * a submission into failure or hold it mid-way.
 */
#include "feedback_env.h"

#include "api/api_paths.h"
#include "pages/auth/auth_page.h"
#include "pages/feedback/feedback_page.h"
#include "platform/open_file_dialog.h"
#include "services/config_service.h"
#include "utils/loading.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace vesnor::test {

namespace {

// The file dialog answering with the file the test chose, or cancelled (no file).
class FakeOpenDialog final : public OpenFileDialog {
public:
    // Stands in for the native dialog: it answers without suspending and keeps the filters it was
    // given, so a case can check which file types were offered.
    QCoro::Task<std::optional<QString>> chooseOpenFile(QStringList nameFilters) override {
        filters = nameFilters;
        ++asked;
        co_return std::optional<QString>(answer); // a copy: QCoro moves from a returned member
    }
    void cancel() override { ++cancelled; }
    // Left unset, this is a cancelled dialog. Since init makes a new picker for each case, a
    // choice never carries over.
    std::optional<QString> answer;
    QStringList filters;
    int asked = 0;
    int cancelled = 0;
};

} // namespace

// The feedback dialog's two tabs against the local backend: what a feedback sends, pictures that
// could not be uploaded, the button while sending, closing mid-way, and the history with replies.
class TestFeedbackPage : public QObject {
    Q_OBJECT

    FeedbackEnv m_env;
    // Shared with the page, so a case can set the answer after the page has been built.
    std::shared_ptr<FakeOpenDialog> m_picker;

    static FeedbackPage* page() { return FeedbackPage::to(); }
    // Looked up on every call because the controller lives only as long as the dialog is open; it
    // is null for a guest and after close.
    static NewFeedbackController* form() { return FeedbackPage::to()->newFeedback(); }
    static const LoadingState* loading() { return LoadingState::instance(); }

    // A user's dialog with its categories loaded.
    void openAsUser() {
        // The account must be a user before show(), which turns a guest away to the sign-in.
        m_env.becomeUser();
        QVERIFY(page()->show());
        QVERIFY(form());
        QTRY_VERIFY(!form()->tagsLoading());
        // Drops the requests made by signing in and loading categories, so the counts in a case
        // cover only its own steps.
        m_env.server().clearRequests();
    }

    // Fills in what a submission needs, with the second category chosen: index 1 here is the one
    // sent as tag_id "2".
    void fillIn(int pictures) {
        form()->setDescription(QStringLiteral("播放到一半卡住"));
        form()->onSelectTag(1);
        // The sides are 20, 30 and 40 pixels, so the files differ in content and an uploaded
        // picture can be told from the others by its bytes.
        for (int i = 0; i < pictures; ++i)
            QVERIFY(form()->addImage(m_env.picture(QStringLiteral("p%1.png").arg(i), 20 + 10 * i)));
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    // Storage, configuration and the guest session come first, then the page, which has to be
    // registered again because cleanup empties the registry. The loading indicator is reset so
    // that a message from the previous case cannot satisfy a check in this one.
    void init() {
        m_env.fresh();
        m_env.prepare();
        m_picker = std::make_shared<FakeOpenDialog>();
        Registry::put(std::make_unique<FeedbackPage>(m_picker));
        Loading::reset();
    }
    // The guest case leaves the sign-in page open; closing it here keeps the next case from
    // finding it that way.
    void cleanup() {
        AuthPage::instance()->close();
        Registry::clear();
    }

    // prepare() signs in as a guest and nothing here binds a phone, so show() must return false,
    // create no form and ask the backend for no categories.
    void guestGetsTheSignInInstead() {
        QVERIFY(!page()->show());
        QVERIFY(!page()->isOpen());
        QVERIFY(!form());
        QVERIFY(AuthPage::instance()->isOpen());
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoFeedTag), 0);
    }

    // Every picture is uploaded, the first one's address is the feedback's picture, and a sent form
    // is emptied.
    void feedbackBody_data() {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("contact");
        QTest::newRow("no pictures, no contact") << 0 << QString();
        QTest::newRow("one picture") << 1 << QStringLiteral("微信 vesnor_fan");
        QTest::newRow("three pictures") << 3 << QStringLiteral("13800138000");
    }
    // Awaiting submit() covers the uploads and the sending, so the requests can be counted
    // straight afterwards without polling.
    void feedbackBody() {
        QFETCH(int, pictures);
        QFETCH(QString, contact);
        openAsUser();
        fillIn(pictures);
        form()->setContact(contact);
        await(form()->submit());

        QCOMPARE(loading()->kind(), LoadingState::Kind::Success);
        QCOMPARE(loading()->text(), QStringLiteral("反馈成功"));
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoUpload), pictures);
        const auto sent = m_env.requests(ApiPaths::feedInfoAddInfo);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().jsonBody();
        // The id travels as a string, and the category's name is sent beside it.
        QCOMPARE(body.value("tag_id"), QJsonValue("2"));
        QCOMPARE(body.value("tag"), QJsonValue("画质问题"));
        QCOMPARE(body.value("feed_cont"), QJsonValue("播放到一半卡住"));
        QCOMPARE(body.value("contact_number"), QJsonValue(contact)); // "" when none
        QCOMPARE(body.value("version_id"), QJsonValue(ConfigService::to()->version()));
        QCOMPARE(body.value("app_name"), QJsonValue("Vesnor"));
        // Without pictures the key is absent altogether, not present with an empty value.
        QCOMPARE(body.contains("feed_pic"), pictures > 0);
        if (pictures > 0) {
            // The address sent is the first picture's, whichever upload answered first.
            QFile first(m_env.file(QStringLiteral("p0.png")));
            QVERIFY(first.open(QIODevice::ReadOnly));
            // Addresses are chosen by the backend, so the picture is identified by downloading it
            // and comparing it with p0.png byte for byte.
            QCOMPARE(FeedbackEnv::fetch(body.value("feed_pic").toString()), first.readAll());
            QVERIFY(m_env.requests(ApiPaths::feedInfoUpload).first().header("content-type").startsWith("multipart/form-data"));
        }
        QVERIFY(form()->description().isEmpty());
        QVERIFY(form()->contact().isEmpty());
        QVERIFY(form()->images().isEmpty());
        // -1 means no category is chosen; the next feedback has to pick one again.
        QCOMPARE(form()->selectedTag(), -1);
        QVERIFY(!form()->tagNames().isEmpty()); // the categories stay
        QVERIFY(!form()->canSubmit());
    }

    // Pictures that did not go up: nothing is sent, the form says so and keeps everything; once the
    // backend takes them, the same form goes out.
    void failedUploadKeepsTheForm_data() {
        // "failed" counts the pictures that did not go up, not the requests. With one of three
        // refused it is 1, and the two that succeeded still do not let the feedback out.
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("failed");
        QTest::newRow("the only picture refused") << 1 << QStringLiteral("status") << 1;
        QTest::newRow("one of three refused") << 3 << QStringLiteral("once") << 1;
        QTest::newRow("every upload dropped") << 3 << QStringLiteral("drop") << 3;
        // A successful answer is not enough: one with no address, or with an address that is not a
        // web one, counts as a failed upload too.
        QTest::newRow("answered without an address") << 1 << QStringLiteral("no address") << 1;
        QTest::newRow("answered with a file address") << 1 << QStringLiteral("file address") << 1;
    }
    // Submits once against the fault and once after it is lifted, without refilling the form in
    // between, which shows that the kept state is complete enough to send.
    void failedUploadKeepsTheForm() {
        QFETCH(int, pictures);
        QFETCH(QString, fault);
        QFETCH(int, failed);
        openAsUser();
        fillIn(pictures);
        form()->setContact(QStringLiteral("qq 12345"));
        if (fault == QLatin1String("status"))
            m_env.failWith(ApiPaths::feedInfoUpload, 500);
        else if (fault == QLatin1String("once"))
            m_env.failWith(ApiPaths::feedInfoUpload, 400, 0, 1);
        else if (fault == QLatin1String("drop"))
            m_env.addFault(ApiPaths::feedInfoUpload, devserver::Fault{.drop = true});
        else if (fault == QLatin1String("no address"))
            m_env.answerWith(ApiPaths::feedInfoUpload, QJsonObject{});
        else
            m_env.answerWith(ApiPaths::feedInfoUpload, QJsonObject{{"url_pic", "file:///etc/passwd"}});
        await(form()->submit());

        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoAddInfo), 0);
        QCOMPARE(loading()->kind(), LoadingState::Kind::Error);
        QCOMPARE(form()->failedImages().size(), failed);
        // The notice opens with the number of failed pictures, for example 3 when every upload was
        // dropped, and the loading message repeats the same text.
        QVERIFY(form()->notice().startsWith(QString::number(failed)));
        QCOMPARE(loading()->text(), form()->notice());
        QCOMPARE(form()->description(), QStringLiteral("播放到一半卡住"));
        QCOMPARE(form()->contact(), QStringLiteral("qq 12345"));
        QCOMPARE(form()->images().size(), pictures);
        QCOMPARE(form()->selectedTag(), 1);
        QVERIFY(form()->canSubmit());

        m_env.server().clearFaults();
        await(form()->submit());
        QCOMPARE(loading()->text(), QStringLiteral("反馈成功"));
        // One in total over both attempts, since the first stopped before sending.
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoAddInfo), 1);
        QVERIFY(form()->notice().isEmpty());
        QVERIFY(form()->failedImages().isEmpty());
    }

    // The button depends on the description alone; a missing category is only reported on submit,
    // with a message.
    void submitNeedsADescriptionAndACategory() {
        openAsUser();
        QVERIFY(!form()->canSubmit());
        form()->setDescription(QStringLiteral("x"));
        QVERIFY(form()->canSubmit());
        form()->setDescription(QString());
        QVERIFY(!form()->canSubmit());
        // Text over the limit is cut to kMaxDescription, not refused: 200 characters go in and the
        // maximum stays.
        form()->setDescription(QString(200, QLatin1Char('a')));
        QCOMPARE(form()->description().size(), NewFeedbackController::kMaxDescription);

        // The picture is there to prove the order: with no category chosen, submit() must stop
        // before uploading anything, so both counts stay at 0.
        QVERIFY(form()->addImage(m_env.picture(QStringLiteral("a.png"))));
        await(form()->submit());
        QCOMPARE(loading()->text(), QStringLiteral("请选择反馈类型"));
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoUpload), 0);
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoAddInfo), 0);
    }

    // "提交" takes no second press while a feedback is on its way.
    void submitIsDisabledWhileSubmitting() {
        openAsUser();
        fillIn(1);
        // Holding back the answer keeps the form in its submitting state long enough for a second
        // press to fall inside it.
        m_env.delay(ApiPaths::feedInfoAddInfo, 300);
        QSignalSpy state(form(), &NewFeedbackController::stateChanged);
        form()->onSubmit();
        // Checked before the event loop runs again, so onSubmit() has to set the flag and show the
        // spinner before it first waits for the network.
        QVERIFY(form()->submitting());
        QVERIFY(!form()->canSubmit());
        QCOMPARE(loading()->kind(), LoadingState::Kind::Spinner);
        form()->onSubmit();
        QTRY_VERIFY(!form()->submitting());
        // One upload and one feedback for two presses: the second was dropped, not queued.
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoUpload), 1);
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoAddInfo), 1);
        QCOMPARE(loading()->text(), QStringLiteral("反馈成功"));
    }

    // Closing the dialog mid-way: its spinner goes at once and nothing follows (no sending after the
    // upload, no message after the answer).
    void closedDialogStopsItsSteps_data() {
        // "sent" is the number of feedbacks that reach the backend. Closed during the upload it is
        // 0; closed during the sending it is 1, as that request has already arrived and cannot be
        // called back.
        QTest::addColumn<QString>("slowPath");
        QTest::addColumn<int>("sent");
        QTest::newRow("while uploading") << ApiPaths::feedInfoUpload << 0;
        QTest::newRow("while sending") << ApiPaths::feedInfoAddInfo << 1;
    }
    void closedDialogStopsItsSteps() {
        QFETCH(QString, slowPath);
        QFETCH(int, sent);
        openAsUser();
        fillIn(1);
        m_env.delay(slowPath, 400);
        // form() gives null once the dialog is closed, so the controller is held by a guarded
        // pointer, which turns null when the object is destroyed.
        QPointer<NewFeedbackController> closing = form();
        closing->onSubmit();
        // Waits until the slowed request has reached the backend; closing any earlier would test a
        // submission that had not got that far.
        QTRY_COMPARE(m_env.requestCount(slowPath), 1);
        page()->close();
        QVERIFY(!page()->isOpen());
        QVERIFY(!loading()->isVisible());
        QVERIFY(!page()->newFeedback());
        // 700 ms outlasts the 400 ms delay, so a late answer has had time to arrive and trigger
        // any step that should not follow.
        QTest::qWait(700);
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoAddInfo), sent);
        QVERIFY(!loading()->isVisible());
        QVERIFY(!closing); // gone with the dialog
        // The next opening starts empty.
        QVERIFY(page()->show());
        QVERIFY(form()->description().isEmpty());
        QVERIFY(form()->images().isEmpty());
    }

    // What the file dialog hands back is read here: only a picture of this machine within the size
    // limit, at most three, each once.
    void picturesAreCheckedWhenChosen_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("a picture") << QStringLiteral("picture") << 1 << QString();
        QTest::newRow("cancelled") << QStringLiteral("cancel") << 0 << QString();
        QTest::newRow("a document named .png") << QStringLiteral("document") << 0 << QStringLiteral("请选择图片文件");
        QTest::newRow("over 5 MB") << QStringLiteral("large") << 0 << QStringLiteral("图片不能超过5MB");
        QTest::newRow("missing file") << QStringLiteral("missing") << 0 << QStringLiteral("无法读取该图片");
        QTest::newRow("the same twice") << QStringLiteral("twice") << 1 << QStringLiteral("该图片已添加");
        QTest::newRow("a fourth") << QStringLiteral("fourth") << 3 << QStringLiteral("最多可上传3张图片");
    }
    // Each choice prepares a file and lets the fake dialog return it; the checks then run inside
    // pickImage(), as they would for a real choice.
    void picturesAreCheckedWhenChosen() {
        QFETCH(QString, choice);
        QFETCH(int, kept);
        QFETCH(QString, message);
        openAsUser();
        const QString picture = m_env.picture(QStringLiteral("chosen.png"));
        if (choice == QLatin1String("picture") || choice == QLatin1String("twice")) {
            m_picker->answer = picture;
        } else if (choice == QLatin1String("document")) {
            // Only the name says picture, so a check of the extension would let it through. The
            // text is on disk by the time it is picked, because the file closes at the end of this
            // block.
            QFile file(m_env.file(QStringLiteral("notes.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture, only words\n");
            m_picker->answer = file.fileName();
        } else if (choice == QLatin1String("large")) {
            QFile file(m_env.file(QStringLiteral("large.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QFile small(picture);
            QVERIFY(small.open(QIODevice::ReadOnly));
            // Starting with a real picture's bytes and growing the file to one byte over the limit
            // leaves its size as the reason for the refusal, not its content.
            file.write(small.readAll());
            QVERIFY(file.resize(NewFeedbackController::kMaxPictureBytes + 1));
            m_picker->answer = file.fileName();
        } else if (choice == QLatin1String("missing")) {
            // The path is never created, as if the file had vanished between being chosen and
            // being read.
            m_picker->answer = m_env.file(QStringLiteral("gone.png"));
        } else if (choice == QLatin1String("fourth")) {
            // Fills the form to its limit directly, so the dialog's choice is the fourth picture.
            for (int i = 0; i < 3; ++i)
                QVERIFY(form()->addImage(m_env.picture(QStringLiteral("f%1.png").arg(i))));
            m_picker->answer = picture;
        }
        // The first pick succeeds; the one below then offers the same path again and must leave a
        // single picture.
        if (choice == QLatin1String("twice"))
            await(form()->pickImage());
        await(form()->pickImage());
        QCOMPARE(form()->images().size(), kept);
        if (!message.isEmpty())
            QCOMPARE(loading()->text(), message);
        if (choice == QLatin1String("fourth"))
            QVERIFY(!form()->canAddImage());
        if (choice == QLatin1String("picture")) {
            QVERIFY(m_picker->filters.first().contains(QStringLiteral("*.png")));
            QCOMPARE(form()->imageUrls().first(), QUrl::fromLocalFile(picture));
            form()->removeImage(0);
            QVERIFY(form()->images().isEmpty());
        }
    }

    // The history: newest first, "已回复" with the staff's reply, "未回复" without one.
    void historyShowsReplies() {
        openAsUser();
        // The category is chosen anew in each round because a sent form is emptied, the selection
        // included.
        for (const char* text : {"第一条反馈", "第二条反馈"}) {
            form()->setDescription(QString::fromUtf8(text));
            form()->onSelectTag(0);
            await(form()->submit());
            QCOMPARE(loading()->text(), QStringLiteral("反馈成功"));
        }
        page()->onSelectTab(FeedbackPage::myFeedbackTab);
        QVERIFY(page()->myFeedback());
        // The list loads after the tab is chosen, so the rows are polled for.
        QTRY_COMPARE(page()->myFeedback()->rows()->count(), 2);
        const FeedbackRow newest = page()->myFeedback()->rows()->row(0);
        QCOMPARE(newest.content, QStringLiteral("第二条反馈"));
        QCOMPARE(newest.statusText, QStringLiteral("未回复"));
        QVERIFY(newest.reply.isEmpty());
        const FeedbackRow oldest = page()->myFeedback()->rows()->row(1);
        // The reply comes from the local backend, which has answered the first feedback but not
        // the second; the case itself writes none.
        QCOMPARE(oldest.statusText, QStringLiteral("已回复"));
        QVERIFY(!oldest.reply.isEmpty());
        QCOMPARE(oldest.tagName, QStringLiteral("播放问题"));
        QVERIFY(!oldest.addTime.isEmpty());
        // Choosing the tab again reloads the list; the current tab is ignored.
        page()->onSelectTab(FeedbackPage::myFeedbackTab);
        // Two selections, one request: the second found the tab already current.
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoFeedHistory), 1);
    }

    // A failed category load keeps the placeholders; returning to the tab loads them again.
    void categoriesLoadAgainAfterAFailure() {
        // Does not use openAsUser(), which waits for the categories to load and would fail on the
        // fault set here.
        m_env.becomeUser();
        m_env.failWith(ApiPaths::feedInfoFeedTag, 500, 0, 1);
        QVERIFY(page()->show());
        QTRY_COMPARE(m_env.requestCount(ApiPaths::feedInfoFeedTag), 1);
        // The request has been counted, but its failure may still be on the way back; the pause
        // lets it arrive before the placeholders are checked.
        QTest::qWait(100);
        // Still true after the failure: the flag means there are no categories to show yet, not
        // that a request is running.
        QVERIFY(form()->tagsLoading());
        QVERIFY(form()->tagNames().isEmpty());
        page()->onSelectTab(FeedbackPage::myFeedbackTab);
        page()->onSelectTab(FeedbackPage::newFeedbackTab);
        QTRY_VERIFY(!form()->tagsLoading());
        QCOMPARE(form()->tagNames().size(), 6);
        // The failed load and the one made on returning; the fault was set for a single request,
        // so the second succeeds.
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoFeedTag), 2);
    }
};

// The test program's main file declares this function itself instead of including a header, so the
// name, namespace and return type must match there.
std::unique_ptr<QObject> makeFeedbackPageTest() {
    return std::make_unique<TestFeedbackPage>();
}

} // namespace vesnor::test

#include "test_feedback_page.moc"
