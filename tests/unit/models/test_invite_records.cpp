/*
 * Checks how invitation data is decoded from JSON, turned into display text and written back as
 * JSON. Slots whose names end in _data fill a table, and QTest then runs the slot of the same base
 * name once per row, so the column names and types must agree between the two. The other slots
 * decode a literal through the fixture's object() and compare fields directly. The slots share no
 * state and can run in any order. A factory function at the end hands the test object to the
 * caller as a plain QObject.
 */
#include "core/errors.h"
#include "models/invite.h"

#include "models_fixture.h"

#include <QTest>

#include <memory>

using namespace vesnor;
using test::object;

// The invitation records as the invite page reads and shows them.
class InviteRecordTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The flags are true for the number 1 and for the text "1"; the number 2 and the text "yes"
    // give false without an error. The count reads "7" as 7 and falls back to 0 for "many".
    void infoReadsFlagsAndCountersLeniently_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("forceBindPhone");
        QTest::addColumn<bool>("adFree");
        QTest::addColumn<qint64>("invitedTotal");
        QTest::newRow("text one is yes") << QString(R"({"force_bind_phone": "1", "ad_free_switch": 1, "invited_total": "7"})")
                                         << true << true << qint64(7);
        QTest::newRow("two is no") << QString(R"({"force_bind_phone": 2, "ad_free_switch": 0, "invited_total": 3})") << false
                                   << false << qint64(3);
        QTest::newRow("missing") << QString(R"({})") << false << false << qint64(0);
        QTest::newRow("unreadable count") << QString(R"({"force_bind_phone": "yes", "invited_total": "many"})") << false << false
                                          << qint64(0);
    }
    void infoReadsFlagsAndCountersLeniently() {
        QFETCH(QString, json);
        const InviteInfo info = InviteInfo::fromJson(object(json.toUtf8()));
        // QTEST compares with the current row's column of the given name. A column renamed in the
        // table alone is noticed at run time, not by the compiler.
        QTEST(info.forceBindPhone, "forceBindPhone");
        QTEST(info.inviteAdFreeEnabled, "adFree");
        QTEST(info.invitedTotal, "invitedTotal");
    }

    // An empty text and a null both leave the field unset, but a number in place of the code
    // throws. The texts are strict where the flags and counters are lenient.
    void infoTextsAreStringsAndEmptyIsAbsent() {
        const InviteInfo info = InviteInfo::fromJson(
            object(R"({"invite_code": "", "share_url": "https:\/\/v.example/i?vninviteCode=AB", "rule_content": null})"));
        QVERIFY(!info.inviteCode);
        QVERIFY(!info.ruleContent);
        QCOMPARE(*info.shareUrl, QStringLiteral("https:\/\/v.example/i?vninviteCode=AB"));
        QVERIFY_THROWS_EXCEPTION(DecodeError, InviteInfo::fromJson(object(R"({"invite_code": 42})")));
    }

    // The input mixes "1", 1 and "4"; the output holds true, true and the number 4. The second
    // decode therefore sees other JSON types than the first and must still give an equal record.
    void infoWritesFlagsAsBooleansAndReadsBack() {
        const InviteInfo info = InviteInfo::fromJson(object(
            R"({"invite_code": "VN1", "invited_total": "4", "force_bind_phone": "1", "ad_free_switch": 1,
                "pc_share_image_url": "http:\/\/h/p.jpg"})"));
        const QJsonObject written = info.toJson();
        QCOMPARE(written.value("force_bind_phone"), QJsonValue(true));
        QCOMPARE(written.value("ad_free_switch"), QJsonValue(true));
        QCOMPARE(written.value("invited_total"), QJsonValue(4));
        QCOMPARE(InviteInfo::fromJson(written), info);
        // Just the start of the text is compared, so what follows invitedTotal is not fixed here.
        QVERIFY(info.toString().startsWith(QStringLiteral("InviteInfo(inviteCode: VN1, invitedTotal: 4")));
    }

    void recordRowTexts_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("rewardText");
        // The empty description counts as none, so the 3 days supply the text. The code is joined
        // to the label with " - ".
        QTest::newRow("success with code, days without description")
            << QString(R"({"record_type": "invite_success", "invite_code": "VN2", "reward_desc": "", "reward_days": 3})")
            << QString("成功邀请 - VN2") << QString("免广告延长3天");
        // Zero days without a description give an empty text, not a line about 0 days.
        QTest::newRow("no days, no line") << QString(R"({"record_type": "invite_failed", "reward_days": 0})") << QString("邀请失败")
                                          << QString("");
        // "pending" gets the same label as a failed invitation. The days may come as text: "2" is
        // shown as 2.
        QTest::newRow("unknown type fails") << QString(R"({"record_type": "pending", "reward_days": "2"})") << QString("邀请失败")
                                            << QString("免广告延长2天");
        // With a description present the 3 days are not mentioned.
        QTest::newRow("description wins") << QString(R"({"record_type": "invite_success", "reward_desc": "送VIP", "reward_days": 3})")
                                          << QString("成功邀请") << QString("送VIP");
        // A record turns a numeric code into text, while InviteInfo throws on one.
        QTest::newRow("numeric code as text") << QString(R"({"record_type": "invite_success", "invite_code": 1234})")
                                              << QString("成功邀请 - 1234") << QString("");
    }
    void recordRowTexts() {
        QFETCH(QString, json);
        const InviteRecord record = InviteRecord::fromJson(object(json.toUtf8()));
        QTEST(record.typeLabel(), "typeLabel");
        QTEST(record.rewardText(), "rewardText");
    }

    void installTimeTextEqualsTheNumber() {
        const InviteRecord asText = InviteRecord::fromJson(object(R"({"install_time": "1700000000"})"));
        const InviteRecord asNumber = InviteRecord::fromJson(object(R"({"install_time": 1700000000})"));
        // QVERIFY leaves the slot when it fails, so createdAt is not dereferenced below while
        // unset.
        QVERIFY(asText.createdAt);
        QCOMPARE(asText.createdAt, asNumber.createdAt);
        QCOMPARE(asText.createdAt->toSecsSinceEpoch(), 1700000000);
        // Both sides convert to local time, so the comparison holds in whatever time zone the
        // machine has.
        QCOMPARE(asText.timeText(), QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd HH:mm"));
        // The JSON has no cumulative count, which is shown as 0.
        QCOMPARE(asText.totalText(), QStringLiteral("累计邀请0人"));
    }

    void recordWritesBackWholeSecondsAndBooleans() {
        const InviteRecord record = InviteRecord::fromJson(object(
            R"({"record_id": "9", "record_type": "invite_success", "install_time": "1700000000",
                "cumulative_invited": 2, "reward_days": 3, "is_rewarded": "1", "invite_code": "VN3"})"));
        // The seconds came in as text and go out as a number, and the "1" goes out as true.
        // Decoding that result must still give the same record.
        const QJsonObject written = record.toJson();
        QCOMPARE(written.value("install_time"), QJsonValue(qint64(1700000000)));
        QCOMPARE(written.value("is_rewarded"), QJsonValue(true));
        QCOMPARE(written.value("record_type"), QJsonValue("invite_success"));
        QCOMPARE(InviteRecord::fromJson(written), record);
    }

    void paginationReadsItsList() {
        const auto page = InviteRecordPagination::fromJson(
            object(R"({"list": [{"record_id": 1}, {"record_id": 2}], "total": "12", "page": 2, "page_size": 10})"));
        // This stops the slot on a short list, before at(1) would index past its end.
        QCOMPARE(page.list.size(), 2);
        QCOMPARE(page.list.at(1).recordId, 2);
        QCOMPARE(page.total, 12);
        QCOMPARE(page.pageSize, 10);
        QVERIFY(InviteRecordPagination::fromJson(object("{}")).list.isEmpty());
        // One element that is not an object fails the whole page, while a missing list is simply
        // empty.
        QVERIFY_THROWS_EXCEPTION(DecodeError, InviteRecordPagination::fromJson(object(R"({"list": [3]})")));
    }
};

// The caller owns the returned object. The class is declared in a .cpp file, so its moc output has
// to be included below for Q_OBJECT to link.
std::unique_ptr<QObject> makeInviteRecordTests() {
    return std::make_unique<InviteRecordTests>();
}

#include "test_invite_records.moc"
