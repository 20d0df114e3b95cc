/*
 * Checks the rules that need no running session: how a user record converts to and from JSON,
 * which name is displayed, when a profile counts as loading, and which hooks a token change fires.
 * No test here opens the services or registers a store. The table-driven tests take their rows
 * from the matching _data method, which Qt Test runs first.
 */
#include "session_test.h"

#include "core/errors.h"
#include "models/user.h"
#include "stores/token_listener.h"

#include <QJsonDocument>

namespace vesnor::test {

namespace {

// The order is part of the check: the stored text must list its keys in this sequence.
const QStringList kUserKeys{
    "id",
    "vip_time",
    "vip_datetime",
    "username",
    "pic",
    "country_code",
    "mobile",
    "code_number",
    "share_num",
    "share_total_num",
    "follow_num",
    "collect_num",
    "up_num",
    "add_datetime",
    "login_datetime",
    "vipType",
    "vip",
    "code",
    "new_device_id",
    "state",
    "signature",
    "system_message",
    "feedback_message",
    "app_user_mobile",
};

// Text that does not parse gives an empty object, not an error, so a typing slip in a row would
// look like a record with missing keys.
QJsonObject parse(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

void TestSession::userRecordRoundTrip() {
    QJsonObject full;
    // Only "vip" and "vipType" get the number 3; "vip_time" contains an underscore and gets the
    // text "vip_time-v".
    for (const QString& key : kUserKeys)
        full.insert(key, key.startsWith(QLatin1String("vip")) && !key.contains(QLatin1Char('_'))
                             ? QJsonValue(3)
                             : QJsonValue(key + "-v"));
    // Quotes, a backslash, a line break and non-ASCII text have to survive the escaping.
    full["signature"] = QStringLiteral("引号 \" 与 \\ 反斜杠\n换行");
    full["pic"] = QStringLiteral("https://img.example/avatar.png"); // a picture is kept only as a web address
    const User user = User::fromJson(full);
    QCOMPARE(user.vipType, 3);
    QCOMPARE(user.signature, full["signature"].toString());
    QCOMPARE(user.toJson(), full);

    // The stored form keeps the backend's key order and reads back to the same record.
    const QByteArray text = user.toJsonText();
    qsizetype at = 0;
    for (const QString& key : kUserKeys) {
        // Searching from just past the last hit makes a key that is out of order come back as -1
        // and fail. The quotes and colon keep "vip" from matching "vip_time".
        const qsizetype found = text.indexOf('"' + key.toUtf8() + "\":", at);
        QVERIFY2(found >= at, qPrintable(key));
        at = found + 1;
    }
    QCOMPARE(User::fromJson(parse(text)), user);

    // Absent members are written as null, and an empty record has every key.
    const QJsonObject empty = parse(User{}.toJsonText());
    QCOMPARE(empty.size(), 24);
    // A missing key reads as undefined, for which isNull() is false, so this proves the key was
    // written.
    for (const QString& key : kUserKeys)
        QVERIFY2(empty.value(key).isNull(), qPrintable(key));
    QCOMPARE(User::fromJson(empty), User{});
}

// Null and absent members are accepted, but a wrong type is rejected, not converted: the text "1"
// does not pass for a number, nor 1.5 for a whole one.
void TestSession::userRecordTypes_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::newRow("nulls and missing keys") << QByteArray(R"({"id":null,"vip":7})") << true;
    QTest::newRow("numeric id") << QByteArray(R"({"id":42})") << false;
    QTest::newRow("numeric counter") << QByteArray(R"({"share_num":3})") << false;
    QTest::newRow("boolean username") << QByteArray(R"({"username":true})") << false;
    QTest::newRow("vip as text") << QByteArray(R"({"vip":"1"})") << false;
    QTest::newRow("vipType with a fraction") << QByteArray(R"({"vipType":1.5})") << false;
    QTest::newRow("mobile as object") << QByteArray(R"({"mobile":{}})") << false;
}

void TestSession::userRecordTypes() {
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    bool threw = false;
    try {
        (void)User::fromJson(parse(json));
    } catch (const DecodeError&) {
        // Only DecodeError counts as a rejection; another exception would escape this handler.
        threw = true;
    }
    QCOMPARE(threw, !valid);
}

// A non-empty username wins, then the id with its prefix, then nothing. Loading depends on
// presence alone: an empty username or id counts as loaded, a missing one does not.
void TestSession::displayUsernameAndLoading_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("display"); // "<none>" when there is none
    QTest::addColumn<bool>("loading");
    QTest::newRow("username") << QByteArray(R"({"id":"42","username":"阿明"})") << "阿明" << false;
    QTest::newRow("empty username") << QByteArray(R"({"id":"42","username":""})") << "Vesnor-42" << false;
    QTest::newRow("no username yet") << QByteArray(R"({"id":"42"})") << "Vesnor-42" << true;
    QTest::newRow("username without id") << QByteArray(R"({"username":"阿明"})") << "阿明" << true;
    QTest::newRow("empty id") << QByteArray(R"({"id":"","username":""})") << "<none>" << false;
    QTest::newRow("empty profile") << QByteArray("{}") << "<none>" << true;
}

void TestSession::displayUsernameAndLoading() {
    QFETCH(QByteArray, json);
    QFETCH(QString, display);
    const User user = User::fromJson(parse(json));
    QCOMPARE(UserStoreMixin::displayUsernameOf(user).value_or(QStringLiteral("<none>")), display);
    QTEST(UserStoreMixin::isUserLoadingOf(user), "loading");
}

// An empty token means signed out. Each token is compared with the one just before it, so going
// from "a" to "b" and back fires "changed" twice.
void TestSession::tokenTransitions_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("first sign-in") << "" << QStringList{"g1"} << QStringList{"changed"};
    QTest::newRow("phone login") << "g1" << QStringList{"u1"} << QStringList{"changed"};
    QTest::newRow("logout, then the guest")
        << "u1" << QStringList{"", "g1"} << QStringList{"cleared", "changed"};
    QTest::newRow("same token again") << "g1" << QStringList{"g1", "g1"} << QStringList{};
    QTest::newRow("still no token") << "" << QStringList{""} << QStringList{};
    QTest::newRow("back to an earlier token")
        << "a" << QStringList{"b", "a"} << QStringList{"changed", "changed"};
}

void TestSession::tokenTransitions() {
    QFETCH(QString, start);
    QFETCH(QStringList, seen);
    RecordingListener listener;
    listener.see(start);
    // Drops whatever the starting token fired, so only the listed transitions are compared.
    listener.calls.clear();
    for (const QString& token : seen)
        listener.see(token);
    QTEST(listener.calls, "calls");
}

} // namespace vesnor::test
