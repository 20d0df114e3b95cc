/*
 * Checks how feedback and message records are read from JSON and how the clients fetch them,
 * against a local server owned by one FeedbackEnv. The env is started once and brought back to a
 * known state before each test function and data row, so counts of recorded requests start afresh.
 * Record tests work on literal JSON alone, parsing it, writing it out and parsing it again. Client
 * tests wait for an answer, then look both at the records returned and at the request the server
 * noted.
 */
#include "feedback_env.h"

#include "api/api_paths.h"
#include "clients/config_client.h"
#include "clients/feedback_client.h"
#include "clients/message_client.h"
#include "clients/report_client.h"
#include "models/feedback.h"
#include "models/message.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace vesnor::test {

namespace {

// Text that does not parse, or whose top level is no object, yields an empty object here, so a
// typo in a literal shows up as absent fields and not as a parse error.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// The feedback and message records and their clients against the local backend.
class TestFeedbackRecords : public QObject {
    Q_OBJECT

    FeedbackEnv m_env;

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions, so they may take a running
    // backend for granted.
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    // Qt Test calls this before every data row as well, which is why a row may expect an exact
    // number of requests.
    void init() {
        m_env.fresh();
        m_env.prepare();
    }
    void cleanup() { Registry::clear(); }

    // The same moment as a number or as a text shows the same time; what holds no whole number is
    // no time, and the message itself still reads.
    void messageTime_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("hasTime");
        QTest::newRow("integer") << QString("{\"sys_time\": 1700000000}") << true;
        QTest::newRow("numeric text") << QString("{\"sys_time\": \"1700000000\"}") << true;
        QTest::newRow("text with spaces") << QString("{\"sys_time\": \" 1700000000 \"}") << true;
        QTest::newRow("absent") << QString("{\"sys_title\": \"t\"}") << false;
        QTest::newRow("null") << QString("{\"sys_time\": null}") << false;
        // The wrongly typed is_user sits beside the bad time to show that two unreadable members
        // still leave a message that survives the round trip.
        QTest::newRow("a word") << QString("{\"sys_time\": \"soon\", \"is_user\": \"x\"}") << false;
        QTest::newRow("a fraction") << QString("{\"sys_time\": 1700000000.5}") << false;
        QTest::newRow("an object") << QString("{\"sys_time\": {\"s\": 1}}") << false;
    }
    void messageTime() {
        QFETCH(QString, json);
        QFETCH(bool, hasTime);
        const Message message = Message::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        // The expected text is computed in the machine's own zone, so the test holds anywhere: the
        // same second reads 22:13 at UTC and 06:13 at UTC+8.
        const QString expected =
            QDateTime::fromSecsSinceEpoch(1700000000).toLocalTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
        QCOMPARE(message.sysTimeStr(), hasTime ? std::optional<QString>(expected) : std::nullopt);
        // Its written form reads back as itself.
        QCOMPARE(Message::fromJson(message.toJson()), message);
    }

    void recordsKeepTheirKeysAndReadBack() {
        const FeedbackList feedback = FeedbackList::fromJson(
            object("{\"feed_back\": \"\", \"id\": 7, \"tag_name\": \"其他\", \"feed_cont\": \"<b>卡</b>\", \"user_id\": \"9\"}"));
        QCOMPARE(feedback.id, std::optional<QString>("7")); // a number where a text is documented
        QVERIFY(!feedback.isReplied());                     // an empty reply is no reply
        QCOMPARE(feedback.feedCont, std::optional<QString>("<b>卡</b>")); // kept as it came
        // Pins the key order and the writing of an absent status as null. QJsonObject sorts its
        // keys, which would put feed_cont first, so this text has to come from the record's own
        // ordering.
        QVERIFY(feedback.toJsonText().startsWith("{\"id\":\"7\",\"user_id\":\"9\",\"status\":null,\"tag_name\":\"其他\""));
        QCOMPARE(FeedbackList::fromJson(feedback.toJson()), feedback);

        const Message message = Message::fromJson(
            object("{\"id\": 12, \"other_id\": \"4\", \"related_app_user_id\": 100001, \"sys_end_url\": \"javascript:x\"}"));
        QCOMPARE(message.id, std::optional<QString>("12"));
        // The conversion runs both ways: the numeric id 12 became the text "12", while the text
        // "4" becomes the number 4.
        QCOMPARE(message.otherId, std::optional<qint64>(4));
        QVERIFY(message.toJsonText().startsWith("{\"id\":\"12\",\"sys_time\":null,\"sys_title\":null"));
        QCOMPARE(Message::fromJson(message.toJson()), message);

        const FeedbackTag tag = FeedbackTag::fromJson(object("{\"id\": \"3\", \"tag_name\": \"广告问题\"}"));
        QCOMPARE(tag.toJsonText(), QByteArray("{\"id\":\"3\",\"tag_name\":\"广告问题\"}"));
    }

    // What the local backend answers reads as records, and the request bodies are the documented ones.
    void clientsReadTheBackendsAnswers() {
        m_env.becomeUser();
        const auto tags = await(FeedbackClient().feedTags()).take();
        // A failed check returns from the function at once, so the dereferences below it are not
        // reached without a list.
        QVERIFY(tags);
        QCOMPARE(tags->size(), 6);
        QCOMPARE(tags->first().tagName, std::optional<QString>("播放问题"));

        const auto types = await(ReportClient().vodTypes()).take();
        QVERIFY(types && types->size() == 5);
        QCOMPARE(types->at(1).tId, std::optional<qint64>(2));
        QCOMPARE(m_env.requests(ApiPaths::appUserReportVodType).last().jsonBody(), QJsonObject({{"t_pid", 0}}));

        // The backend holds 23 messages for this user, so pages of 20 split them into 20 and 3.
        const auto first = await(MessageClient().systemMessages(1, 20)).take();
        const auto second = await(MessageClient().systemMessages(2, 20)).take();
        QVERIFY(first && second);
        QCOMPARE(first->size(), 20);
        QCOMPARE(second->size(), 3);
        // The call passed just the page and the limit; app_id and phone_type are added on the way.
        // Comparing objects ignores key order.
        QCOMPARE(m_env.requests(ApiPaths::userInfoGetUserSys).last().jsonBody(),
                 QJsonObject({{"app_id", 1}, {"phone_type", 5}, {"page", 2}, {"limit", 20}}));
        QVERIFY(first->at(1).sysTimeStr());  // given as a text
        QVERIFY(!first->at(3).sysTimeStr()); // given without one
        QVERIFY(first->at(0).sysTimeStr());  // given as a number

        // One odd member does not lose the page.
        m_env.answerWith(ApiPaths::userInfoGetUserSys,
                         QJsonObject{{"list", QJsonArray{QJsonObject{{"sys_title", "a"}, {"sys_time", 1700000000}},
                                                         QJsonObject{{"sys_title", "b"}, {"sys_time", "soon"},
                                                                     {"is_user", "x"}, {"other_id", 1.5}}}}},
                         1);
        const auto odd = await(MessageClient().systemMessages(1, 20)).take();
        QVERIFY(odd && odd->size() == 2);
        // The second record lost its three unreadable members (a word as time, "x" as flag, 1.5 as
        // whole number), yet the size of 2 shows that the record itself was kept.
        QVERIFY(!odd->at(1).sysTime && !odd->at(1).isUser && !odd->at(1).otherId);
    }

    // The backend keeps what is a picture within 5 MB and serves it back; anything else gives no
    // address.
    void uploadTakesPicturesOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a picture") << QStringLiteral("picture") << true;
        QTest::newRow("words named .png") << QStringLiteral("words") << false;
        QTest::newRow("a picture grown past 5 MB") << QStringLiteral("large") << false;
    }
    void uploadTakesPicturesOnly() {
        QFETCH(QString, kind);
        QFETCH(bool, stored);
        QString path = m_env.picture(QStringLiteral("up.png"));
        if (kind != QLatin1String("picture")) {
            // A separate file is written so that the picture stays intact; leaving this block
            // closes it, which flushes the bytes before the upload reads them.
            QFile file(m_env.file(QStringLiteral("other.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The lambda is called on the spot, while path still names the real picture; path is
            // switched to the new file further down.
            file.write(kind == QLatin1String("words") ? QByteArray("just words\n") : [&] {
                QFile picture(path);
                return picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
            }());
            // Growing a real picture to 5242881 bytes, one past the limit, keeps its genuine
            // header, so the refusal comes from the size and not from the content.
            if (kind == QLatin1String("large"))
                QVERIFY(file.resize(5 * 1024 * 1024 + 1));
            path = file.fileName();
        }
        const QString address = await(ConfigClient().uploadPicture(path));
        QCOMPARE(!address.isEmpty(), stored);
        // Refused files are sent too: the verdict is the backend's, and a refusal is not followed
        // by a second try.
        QCOMPARE(m_env.requestCount(ApiPaths::feedInfoUpload), 1);
        if (stored) {
            QFile picture(path);
            QVERIFY(picture.open(QIODevice::ReadOnly));
            // The stored picture has to come back byte for byte, so a re-encoded copy would fail
            // here.
            QCOMPARE(FeedbackEnv::fetch(address), picture.readAll());
        }
    }
};

std::unique_ptr<QObject> makeFeedbackRecordsTest() {
    return std::make_unique<TestFeedbackRecords>();
}

} // namespace vesnor::test

#include "test_feedback_records.moc"
