// Answers are read straight from their bytes (json::parse); stored values and callers holding a
// QJsonObject read through QJsonDocument. Both must give the same values, the same records and the
// same refusals, and a text json::parse does not read itself must reach QJsonDocument unchanged.
#include "core/errors.h"
#include "models/category.h"
#include "models/history.h"
#include "models/json_rules.h"
#include "models/message.h"
#include "models/video_history.h"
#include "models/video_info.h"

#include "json_compare.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <memory>

using namespace vesnor;

namespace {

// A record family read both ways; the result is the record's text form or the refusal's message.
struct Outcome {
    QString text;
    // Told apart from text because a refusal message and a record's text form are both plain
    // strings. The record test compares this flag first, then the text.
    bool refused = false;
};

// Runs read and turns either ending into a value that can be compared. Only DecodeError counts as
// a refusal; another exception passes through and fails the test. The text joins toString() and
// the compact JSON, so a field that differs in just one of the two forms still shows. Both forms
// are made inside the try, so a DecodeError thrown while writing would also be recorded as a
// refusal.
template <class R> Outcome outcomeOf(const std::function<R()>& read) {
    try {
        const R record = read();
        return {record.toString() + QLatin1Char('\n') +
                    QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)),
                false};
    } catch (const DecodeError& e) {
        return {QString::fromStdString(e.what()), true};
    }
}

// The first outcome comes from QJsonDocument, the second from json::parse, and the record test
// unpacks them in that order. object() gives an empty object when the text does not parse or is
// not an object at the top, so a row must hold a well-formed object for the comparison to mean
// something.
template <class R> std::pair<Outcome, Outcome> bothWays(const QByteArray& bytes) {
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const json::Value parsed = json::parse(bytes);
    // The reads are passed as lambdas so that they run inside the try of outcomeOf; called here
    // directly, a refusal would escape before it could be recorded.
    return {outcomeOf<R>([&] { return R::fromJson(object); }),
            outcomeOf<R>([&] { return rules::readRecord<R>(parsed); })};
}

using Family = std::pair<Outcome, Outcome> (*)(const QByteArray&);

} // namespace

// A test data column needs a metatype for its type, and a function pointer has none by itself. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Family)

class TestReadingFromBytes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The second column states only who reads the text, not whether the text is valid: the
    // expected error and value are taken from QJsonDocument in the test itself.
    void valuesAreTheDocumentsValues_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readFromBytes"); // false: handed to QJsonDocument whole

        QTest::newRow("plain object") << QByteArray("{\"a\":1,\"b\":\"x\",\"c\":[true,false,null],\"d\":{}}") << true;
        QTest::newRow("spaces everywhere") << QByteArray(" \r\n\t[ 1 , { \"a\" : [ ] } ]\n ") << true;
        QTest::newRow("nested nulls") << QByteArray("{\"a\":null,\"b\":[null,[null]],\"c\":{\"d\":null}}") << true;
        // Backslashes are doubled for C++, so the parser receives the JSON escapes themselves,
        // such as a backslash followed by u00e9.
        QTest::newRow("escapes") << QByteArray("[\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\", \"\\u00e9\\u4e2d\"]") << true;
        // A hex escape in a C++ literal runs on over following hex digits. In these rows a
        // backslash, quote or bracket ends each run of bytes; a digit or a letter from a to f
        // placed there would change the byte.
        QTest::newRow("escape beside UTF-8") << QByteArray("[\"\xe4\xb8\xad\\n\xe6\x96\x87\"]") << true;
        // The two escapes are one character: 0x10000 + 0x3D * 0x400 + 0x200 is U+1F600, the same
        // one the four-byte UTF-8 row spells in bytes.
        QTest::newRow("surrogate pair escaped") << QByteArray("[\"\\ud83d\\ude00\"]") << true;
        QTest::newRow("lone high surrogate") << QByteArray("[\"x\\ud800y\"]") << true;
        QTest::newRow("lone low surrogate") << QByteArray("[\"\\udc00\"]") << true;
        // The literal holds the six characters of the escape and no real zero byte, so QByteArray
        // takes it whole. The decoded text has three characters and must not end at the nul.
        QTest::newRow("escaped nul") << QByteArray("[\"a\\u0000b\"]") << true;
        QTest::newRow("four-byte UTF-8") << QByteArray("[\"\xf0\x9f\x98\x80\"]") << true;
        QTest::newRow("exponent") << QByteArray("[1e3,1E3,1e+3,2.5e-1,-1e0]") << true;
        // Written with a point or an exponent, yet whole in value: 0.1e1 is 1 and 4.0e15 is
        // 4000000000000000.
        QTest::newRow("whole fractions") << QByteArray("[1.0,-0.0,0.1e1,4.0e15]") << true;
        QTest::newRow("negative zero") << QByteArray("[-0]") << true;
        QTest::newRow("fractions") << QByteArray("[1.5,-0.25,3.141592653589793]") << true;
        // These are 2^63 - 1 and -2^63. The next row goes one past each end, where the number no
        // longer fits an int64 but is still read from the bytes.
        QTest::newRow("int64 limits") << QByteArray("[9223372036854775807,-9223372036854775808]") << true;
        QTest::newRow("beyond int64") << QByteArray("[9223372036854775808,-9223372036854775809]") << true;
        QTest::newRow("huge integer") << QByteArray("[123456789012345678901234567890]") << true;
        // This is 2^53 + 1, the first positive integer a double cannot hold; a detour through
        // double would turn it into 9007199254740992.
        QTest::newRow("beyond double precision") << QByteArray("[9007199254740993]") << true;
        QTest::newRow("duplicate keys: last wins") << QByteArray("{\"a\":1,\"b\":2,\"a\":3}") << true;
        // The later value replaces the earlier one whole and the two objects are not merged, so
        // "a" ends as {"x":"3","y":4}.
        QTest::newRow("duplicate keys, nested") << QByteArray("{\"a\":{\"x\":1,\"x\":[2]},\"a\":{\"x\":\"3\",\"y\":4}}") << true;
        QTest::newRow("non-ASCII key") << QByteArray("{\"\xe5\x90\x8d\":1,\"a\":2}") << true;
        QTest::newRow("empty key") << QByteArray("{\"\":1}") << true;

        QTest::newRow("escaped key") << QByteArray("{\"vod\\u005fid\":1,\"vod_id\":2}") << true;
        QTest::newRow("unknown escape") << QByteArray("[\"\\q\"]") << false;
        QTest::newRow("raw control character") << QByteArray("[\"a\x01\"]") << false;
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[1]") << false;
        QTest::newRow("number with a bare point") << QByteArray("[1.]") << false;
        // The largest double is about 1.8e308 and the smallest above zero about 4.9e-324, so
        // neither this number nor the next row's fits.
        QTest::newRow("number overflowing a double") << QByteArray("[1e400]") << false;
        QTest::newRow("number underflowing a double") << QByteArray("[1e-400]") << false;
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("lone minus") << QByteArray("[-]") << false;
        // These bytes encode U+FFFF. The rows after it hold U+D800 put directly into UTF-8, a nul
        // spread over two bytes, U+110000, which is one past the last code point, and a three-byte
        // character cut off by the closing quote.
        QTest::newRow("noncharacter") << QByteArray("[\"\xef\xbf\xbf\"]") << false;
        QTest::newRow("UTF-8 surrogate") << QByteArray("[\"\xed\xa0\x80\"]") << false;
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\x80\"]") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]") << false;
        QTest::newRow("truncated UTF-8") << QByteArray("[\"\xe4\xb8\"]") << false;
        QTest::newRow("truncated object") << QByteArray("{\"a\":[1,2") << false;
        QTest::newRow("truncated text") << QByteArray("{\"a\":\"abc") << false;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << false;
        QTest::newRow("garbage after") << QByteArray("{} x") << false;
        QTest::newRow("two documents") << QByteArray("[1][2]") << false;
        QTest::newRow("top-level scalar") << QByteArray("\"text\"") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("misspelt literal") << QByteArray("[nul]") << false;
        // The brackets balance, so this is well-formed JSON; nesting of 300 levels is left to
        // QJsonDocument.
        QTest::newRow("deep nesting") << QByteArray(300, '[') + QByteArray(300, ']') << false;
    }
    void valuesAreTheDocumentsValues() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readFromBytes);

        // Both error structs start zeroed, which means NoError at offset 0, so the comparisons
        // below never look at undefined values.
        QJsonParseError expectedError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &expectedError);
        QJsonParseError error{};
        const json::Value value = json::parse(bytes, &error);

        // A tape exists only when json::parse read the bytes itself. Without this check a row
        // could silently take the other route and still pass.
        QCOMPARE(value.tape() != nullptr, readFromBytes);
        QCOMPARE(error.error, expectedError.error);
        QCOMPARE(error.offset, expectedError.offset);
        // A failed document is neither an object nor an array, so the reference is Undefined, and
        // json::parse must answer a refused text in the same way.
        const QJsonValue reference = document.isObject()  ? QJsonValue(document.object())
                                     : document.isArray() ? QJsonValue(document.array())
                                                          : QJsonValue(QJsonValue::Undefined);
        // The difference is compared first because its text is printed on failure, whereas the ==
        // below can only report false.
        QCOMPARE(test::jsonDifference(value, reference), QString());
        QVERIFY(value == reference);
    }

    // Every value read the other way round: a QJsonValue turned into json::Value answers as itself.
    void heldValuesAnswerAsThemselves() {
        const QJsonValue held(QJsonObject{{"a", QJsonArray{1, "x", QJsonValue::Null}}});
        const json::Value value(held);
        // A value made from a QJsonValue has no tape, so the checks below exercise the held form
        // and not the one read from bytes.
        QVERIFY(value.tape() == nullptr);
        QCOMPARE(test::jsonDifference(value, held), QString());
        // The null counts as an element, giving 3 and not 2.
        QCOMPARE(value.member(QStringLiteral("a")).elements().size(), 3);
        // A missing member is Undefined, as a default-made value is, and not null.
        QVERIFY(value.member(QStringLiteral("b")).isUndefined());
        QVERIFY(json::Value().isUndefined());
    }

    void recordsAreTheSameEitherWay_data() {
        QTest::addColumn<Family>("family");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");

        // Naming the type here picks the instance of bothWays, so one test function without
        // templates can serve all five record types.
        const Family category = &bothWays<Category>;
        const Family card = &bothWays<CategoryVideo>;
        const Family video = &bothWays<VideoInfo>;
        const Family history = &bothWays<VideoHistory>;
        const Family message = &bothWays<Message>;

        // The odd values here must be accepted: pid is a text in one place and a number in
        // another, one list is null, tags mix several types, and the window's end is a text with a
        // fraction.
        QTest::newRow("channel page") << category << QByteArray("{\"banner\":[{\"pid\":\"1\",\"title\":\"t\",\"slide_pic\":\"https:\\/\\/img.example\\/b.jpg\",\"vod_id\":\"101\",\"type\":1,\"web_url\":\"\"}],\n            \"list\":[{\"pid\":1,\"type\":\"热门\",\"show_id\":12,\"list\":[{\"vod_id\":101,\"vod_name\":\"长路\\n第二行\",\"vod_pic\":\"\\/\\/img.example\\/p.jpg\",\"vod_year\":2023,\"d_type\":\"2\",\"is_end\":true,\"tags\":[\"剧情\",null,2023,1.5,{\"k\":[1]}],\"update_time\":\"1700000000\"}]},{\"type\":\"综艺\",\"list\":null}],\n            \"time\":{\"start\":\"1700000000000\",\"end\":\"1700086400000.7\"}}") << false;
        QTest::newRow("card with every odd value") << card << QByteArray("{\"vod_id\":-0,\"c_name\":\"\",\"cf_name\":null,\"vod_name\":\"a\\u0000b\",\"vod_scroe\":8.50,\"vod_year\":1e3,\n            \"id\":9223372036854775808,\"t_id\":true,\"vod_actor\":[\"x\"],\"vod_use_content\":{\"a\":1},\"d_type\":\"12abc\",\"is_end\":false,\"update_time\":1.7e9,\"vod_pic\":\"file:\\/\\/\\/etc\\/passwd\"}") << false;
        QTest::newRow("card with duplicate keys") << card << QByteArray("{\"vod_name\":\"first\",\"vod_id\":1,\"vod_name\":\"last\",\"update_time\":0,\"update_time\":\"1700000000\"}") << false;
        QTest::newRow("card with escaped keys") << card << QByteArray("{\"vod\\u005fname\":\"escaped\",\"vod_id\":1}") << false;
        // Two fields are wrong at once. Since the messages are compared, both ways must check the
        // fields in the same order.
        QTest::newRow("wrong type: first failing field named") << card << QByteArray("{\"tags\":\"x\",\"is_end\":\"yes\"}") << true;
        QTest::newRow("wrong type: a card that is not an object") << category << QByteArray("{\"list\":[{\"list\":[1]}]}") << true;
        QTest::newRow("wrong type: list not a list") << category << QByteArray("{\"banner\":{\"a\":1}}") << true;
        QTest::newRow("wrong type: nested record") << category << QByteArray("{\"time\":[1]}") << true;
        QTest::newRow("wrong type: window text") << category << QByteArray("{\"time\":{\"start\":\"later\"}}") << true;
        QTest::newRow("video") << video << QByteArray("{\"vodInfo\":{\"vod_id\":\"7\",\"vod_name\":\"x\",\"vod_duration\":12.0,\"default_play_url\":{\"default_play_url\":\"https:\\/\\/v.example\\/a.m3u8\"},\n            \"videoTag\":[\"a\",\"b\"],\"uploader\":{\"username\":\"u\",\"vip\":2}},\"recommendVod\":[{\"vod_id\":\"8\",\"t_id\":\"3\",\"is_end\":true},{\"t_id\":2.5}]}") << false;
        // Strictness depends on the field: vip refuses 1.5, while the row above accepts 2.5 for
        // t_id and 12.0 for vod_duration.
        QTest::newRow("video with a fraction where an integer must be") << video << QByteArray("{\"vodInfo\":{\"uploader\":{\"vip\":1.5}}}") << true;
        // A number among videoTag is refused, although the tags of a card may hold one, as in the
        // channel page row.
        QTest::newRow("video with a tag that is not a text") << video << QByteArray("{\"vodInfo\":{\"videoTag\":[\"a\",1]}}") << true;
        QTest::newRow("watch history") << history << QByteArray("{\"vodInfo\":{\"vod_id\":\"5\",\"vod_name\":\"片\"},\"vurlId\":3,\"vurlName\":\"第1集\",\"lastWatchTime\":null,\"playPosition\":-0}") << false;
        QTest::newRow("watch history with a bad time") << history << QByteArray("{\"vurlId\":3,\"saveTime\":\"yesterday\"}") << true;
        QTest::newRow("message with loose types") << message << QByteArray("{\"id\":12,\"sys_time\":\"1700000000\",\"sys_title\":3.5,\"is_user\":\"1\",\"other_id\":1.5,\"type\":null,\"sys_end_url\":[1,{\"a\":\"b\"}]}") << false;
    }
    void recordsAreTheSameEitherWay() {
        QFETCH(Family, family);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);

        // Each row must be one that json::parse reads itself; otherwise both sides would come from
        // QJsonDocument and their agreement would prove nothing.
        QVERIFY(json::parse(bytes).tape() != nullptr);
        const auto [fromDocument, fromBytes] = family(bytes);
        // The fixed expectation is needed because two ways that wrongly refuse, or wrongly accept,
        // in the same manner would still agree with each other.
        QCOMPARE(fromDocument.refused, refused);
        QCOMPARE(fromBytes.refused, fromDocument.refused);
        QCOMPARE(fromBytes.text, fromDocument.text);
    }

    // A stored list reads the same from its text as from its document, and refuses the same way.
    void storedListsReadFromTheirText() {
        const QList<CategoryVideo> cards{CategoryVideo::fromJson(QJsonObject{{"vod_id", "1"}, {"vod_name", "甲"}}),
                                         CategoryVideo::fromJson(QJsonObject{{"vod_id", 2}, {"tags", QJsonArray{"x"}}})};
        const QByteArray text = QJsonDocument(rules::toJsonArray(cards)).toJson(QJsonDocument::Compact);
        QCOMPARE(rules::listFromJsonText<CategoryVideo>(text), cards);
        // One text for each kind of failure: broken syntax, a document that is no list, and a list
        // whose element is no object. The expected message is chosen in that order.
        for (const QByteArray& bad : {QByteArray("[{\"vod_id\":1},"), QByteArray("{}"), QByteArray("[1]")}) {
            // Declared outside the try because the handler compares against it.
            QString expected;
            try {
                QJsonParseError error{};
                const QJsonDocument document = QJsonDocument::fromJson(bad, &error);
                expected = error.error != QJsonParseError::NoError ? error.errorString()
                           : !document.isArray()                   ? QStringLiteral("the stored text is not a list")
                                                                   : QStringLiteral("\"<list>\" is not a list of objects");
                (void)rules::listFromJsonText<CategoryVideo>(bad);
                // Reached only when nothing was thrown.
                QFAIL("a bad stored list was read");
            } catch (const DecodeError& e) {
                QCOMPARE(QString::fromStdString(e.what()), expected);
            }
        }
    }
};

// Callers get the test as a plain QObject, which is what QTest::qExec takes, and own it.
std::unique_ptr<QObject> makeReadingFromBytesTests() {
    return std::make_unique<TestReadingFromBytes>();
}

#include "test_reading_from_bytes.moc"
