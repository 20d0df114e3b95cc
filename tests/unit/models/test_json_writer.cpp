/*
 * Checks the JSON writer against QJsonDocument and against literal stored text. Single values are
 * compared with what QJsonDocument writes for them, in UTF-8 and UTF-16. Records are compared in
 * two ways: with the exact bytes expected in storage, also after being read back, and with the
 * text of their ordered description. awkwardHistory and awkwardConfigs feed several of these
 * tests, so a change to them also changes the literal texts and the rows that pick entries by
 * index.
 */
#include "models/custom_video_config.h"
#include "models/json_rules.h"
#include "models/json_writer.h"
#include "models/history.h"
#include "models/message.h"
#include "models/skip_tag.h"
#include "models/video_comment.h"
#include "models/video_play_list.h"
#include "models/video_history.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace vesnor;
using namespace std::chrono_literals;

namespace {

// What the document writer makes of one value: a one-element array, brackets cut off.
QByteArray documentText(const QJsonValue& v) {
    // A QJsonDocument holds only an array or an object at its top, so the value needs a wrapper.
    // For 5 the compact text is [5], three bytes, and mid(1, 1) leaves 5.
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Takes raw UTF-16 code units, so a test can build text that is not valid Unicode, such as half of
// a surrogate pair.
QString units(std::initializer_list<char16_t> codes) {
    QString s;
    for (char16_t c : codes)
        s.append(QChar(c));
    return s;
}

// Times built in the local zone, so their stored text does not depend on the machine's zone.
QDateTime localAt(int day, int ms) {
    // ms stays below 1000 in the calls here, so only the fraction changes: localAt(15, 345) is
    // 2026-12-15 21:05:09.345.
    return QDateTime(QDate(2026, 12, day), QTime(21, 5, 9).addMSecs(ms));
}

// Records with the values that are awkward to write: every kind of escape, non-BMP text, absent
// fields, nested records, a position past 2^53.
QList<VideoHistory> awkwardHistory() {
    VodUploader uploader;
    uploader.username = QStringLiteral("up\"loader\\");
    uploader.vip = 3;

    VodInfo full;
    full.vodTitle = QStringLiteral("A \"quoted\" title\n第二行 😀");
    full.vodId = QStringLiteral("1001");
    full.vodYear = QStringLiteral("2024");
    full.vodName = QStringLiteral("back\\slash/slash");
    full.vodScroe = QStringLiteral("9.5");
    // Must come out as "" in the stored text, whereas fields left unset, such as cid, come out as
    // null.
    full.vodAddtime = QString(); // present but empty
    full.vodArea = QStringLiteral("大陆");
    full.vodActor = QStringLiteral("tab\there\r\b\f");
    // The space after \x1f is needed: c is a hexadecimal digit, so without it the escape would run
    // on into the word. The stored text escapes the three control characters but keeps 7f as a raw
    // byte.
    full.vodDirector = QString(QChar(0)) + QStringLiteral("\x01\x1f ctl\x7f");
    full.vodDuration = 5400;
    // Characters a writer may be tempted to escape or drop, then the edges of the UTF-8 lengths:
    // 7ff is the last two-byte character and 800 the first three-byte one. All of them are stored
    // unescaped.
    full.vodDoubanName = units({0x2028, 0x2029, 0xfeff, 0xffff, 0x80, 0x7ff, 0x800});
    full.pic = QStringLiteral("https://img.example.com/p/1.jpg?a=1&b=%3C2%3E");
    full.tId = QStringLiteral("2");
    full.videoTag = {QStringLiteral("剧情"), QStringLiteral("\"q\""), QStringLiteral("𝄞")};
    full.vodContinu = QStringLiteral("更新至40集");
    full.vodUseContent = QStringLiteral("é ü ß");
    full.defaultPlayName = QStringLiteral("第1集");
    full.defaultPlayUrl = QStringLiteral("m/1.m3u8?b=<2>"); // a picture would refuse the brackets
    full.uploader = uploader;

    VideoHistory first;
    first.vodInfo = full;
    // 9007199254740993 is the first whole number a double cannot hold; a detour through double
    // would store a number ending in 992.
    first.vurlId = (qint64(1) << 53) + 1;
    first.vurlName = QStringLiteral("第1集");
    first.lastWatchTime = localAt(15, 345);
    first.playPosition = 1234;
    first.saveTime = localAt(14, 0);

    VideoHistory bare; // every field absent
    VodInfo minimal;
    minimal.vodId = QStringLiteral("7");
    VideoHistory small;
    small.vodInfo = minimal;
    // Zero is a present value and must be written as 0, not as null like the absent id of the
    // record before.
    small.vurlId = 0;
    small.playPosition = -1;
    small.lastWatchTime = localAt(1, 999);
    return {first, bare, small};
}

// The second entry pairs a zero opening with an ending of 2^53 + 1 seconds, and an id that needs
// both escapes and a two-byte character.
QList<CustomVideoConfig> awkwardConfigs() {
    return {CustomVideoConfig{QStringLiteral("1001"), SkipTag{90s, 1380s}},
            CustomVideoConfig{QStringLiteral("é\"\n"), SkipTag{0s, std::chrono::seconds((qint64(1) << 53) + 1)}}};
}

} // namespace

class TestJsonWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesAreWrittenAsTheDocumentWriterWritesThem_data() {
        QTest::addColumn<QJsonValue>("value");
        const double inf = std::numeric_limits<double>::infinity();
        // A null QString still makes a JSON string, so the expected text is a pair of quotes, not
        // null.
        QTest::newRow("empty text") << QJsonValue(QString());
        QTest::newRow("quotes, backslash, slash") << QJsonValue(QStringLiteral("\"a\\b/c\""));
        QTest::newRow("every control character")
            << QJsonValue([] {
                   QString s;
                   for (char16_t c = 0; c < 0x20; ++c)
                       s.append(QChar(c));
                   return s + QChar(0x7f);
               }());
        QTest::newRow("two- and three-byte forms") << QJsonValue(units({0x80, 0xe9, 0x7ff, 0x800, 0x4e2d, 0xfffd, 0xffff}));
        QTest::newRow("line and paragraph separators") << QJsonValue(units({0x2028, 'x', 0x2029}));
        QTest::newRow("non-BMP") << QJsonValue(QStringLiteral("😀𝄞\U0010FFFF"));
        // The next rows hold surrogates without their partner, which have no UTF-8 encoding. The
        // test fixes no spelling for them; it asks for the same one QJsonDocument uses.
        QTest::newRow("lone high surrogate at the end") << QJsonValue(units({'a', 0xd83d}));
        QTest::newRow("lone low surrogate") << QJsonValue(units({0xde00, 'b'}));
        // After the unmatched high half, the letter c must still be written, not swallowed as the
        // second half of a pair. The text then ends in a lone low half.
        QTest::newRow("high surrogate before a letter") << QJsonValue(units({0xdbff, 'c', 0xdc00}));
        QTest::newRow("pair in the wrong order") << QJsonValue(units({0xde00, 0xd83d}));
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("negative integer") << QJsonValue(-5);
        // QJsonValue keeps a qint64 as an integer, so the digits must be exact here and at both
        // ends of the 64-bit range.
        QTest::newRow("2^53 + 1") << QJsonValue((qint64(1) << 53) + 1);
        QTest::newRow("largest integer") << QJsonValue(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest integer") << QJsonValue(std::numeric_limits<qint64>::min());
        QTest::newRow("whole double") << QJsonValue(3.0);
        QTest::newRow("-0.0") << QJsonValue(-0.0);
        QTest::newRow("0.1") << QJsonValue(0.1);
        QTest::newRow("-123456.789") << QJsonValue(-123456.789);
        // These doubles surround the limit of a 64-bit integer, about 9.22e18: 1e18, 2^60 and
        // -2^63 fit, 9.3e18 does not. A writer that converts whole doubles to integers has to
        // check the range first.
        QTest::newRow("1e18 as a double") << QJsonValue(1e18);
        QTest::newRow("2^60 as a double") << QJsonValue(double(qint64(1) << 60));
        QTest::newRow("-2^63 as a double") << QJsonValue(-9223372036854775808.0);
        QTest::newRow("9.3e18") << QJsonValue(9.3e18);
        QTest::newRow("largest double") << QJsonValue(std::numeric_limits<double>::max());
        QTest::newRow("smallest subnormal") << QJsonValue(std::numeric_limits<double>::denorm_min());
        QTest::newRow("-1e-300") << QJsonValue(-1e-300);
        QTest::newRow("1e-5") << QJsonValue(1e-5);
        // JSON has no form for infinities or NaN; QJsonDocument writes null for them, and the
        // writer must do the same.
        QTest::newRow("infinity") << QJsonValue(-inf);
        QTest::newRow("not a number") << QJsonValue(std::nan(""));
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        // The expected text is null. The ordered record must therefore write {"k":null}, whereas a
        // QJsonObject would drop an undefined member.
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("empty array") << QJsonValue(QJsonArray());
        QTest::newRow("empty object") << QJsonValue(QJsonObject());
        QTest::newRow("nested") << QJsonValue(QJsonArray{
            QJsonArray{}, QJsonObject{{"b", QJsonObject{{"a", QJsonArray{1, "x", 0.5, QJsonValue::Null}}}}}});
        // Keys need the same escaping as values. An empty key is legal and must be kept.
        QTest::newRow("awkward keys") << QJsonValue(QJsonObject{
            {QStringLiteral("\"k\n"), 1}, {QStringLiteral("é"), 2}, {QStringLiteral("😀"), QJsonArray{}}, {QString(), true}});
    }
    void valuesAreWrittenAsTheDocumentWriterWritesThem() {
        QFETCH(QJsonValue, value);
        // Every form below is checked against this one text, so the writer is not compared with
        // itself.
        const QByteArray expected = documentText(value);
        QCOMPARE(json::compactText(value), expected);
        // The same value as a member of an ordered record, also when it is held as text.
        QCOMPARE(rules::OrderedObject().add("k", value).toText(), "{\"k\":" + expected + '}');
        // A string can also be added as an optional QString instead of a QJsonValue; both ways
        // must give the same text.
        if (value.isString()) {
            QCOMPARE(rules::OrderedObject().add("k", std::optional<QString>(value.toString())).toText(),
                     "{\"k\":" + expected + '}');
        }
        // Text written after other text lands after it, whatever the buffer held.
        QByteArray out("[1,");
        json::appendValue(out, value);
        QCOMPARE(out, "[1," + expected);
        // The same as UTF-16.
        QString text = QStringLiteral("[1,");
        json::appendValue(text, value);
        QCOMPARE(text, QStringLiteral("[1,") + QString::fromUtf8(expected));
        // Keys are written from Latin-1 literals.
        const QJsonObject object = value.toObject();
        // toObject() is empty for values that are not objects, so the loop has work only in rows
        // holding an object with keys.
        for (const QString& name : object.keys()) {
            const QByteArray latin1 = name.toLatin1();
            // A key outside Latin-1 does not survive the conversion and cannot be written this
            // way. Of the awkward keys, the emoji is skipped, while é, the quoted key and the
            // empty one are checked.
            if (QString::fromLatin1(latin1) != name)
                continue;
            QString key;
            json::appendString(key, QLatin1StringView(latin1));
            QCOMPARE(key, QString::fromUtf8(json::compactText(name)));
        }
    }

    // Stored records keep the bytes they were written with before this writer, and read back as they were.
    void storedRecordsKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("readBackWritten");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray history = VideoHistory::listToJsonText(awkwardHistory());
        // Compares the records as values; the row below compares the same round trip as bytes. A
        // failure here returns before the rows are added.
        QCOMPARE(VideoHistory::listFromJsonText(history), awkwardHistory());
        // The expected text is spelled out rather than computed, so a change of key order, null
        // handling or date format shows up even if reading and writing change together. Dates
        // carry six decimals: 345 ms is stored as .345000.
        QTest::newRow("watch history") << history
                                       << VideoHistory::listToJsonText(VideoHistory::listFromJsonText(history))
                                       << QByteArray(
            "[{\"vodInfo\":{\"vod_title\":\"A \\\"quoted\\\" title\\n第二行 😀\",\"vod_id\":\"1001\","
            "\"vod_year\":\"2024\",\"vod_name\":\"back\\\\slash/slash\",\"vod_scroe\":\"9.5\","
            "\"vod_addtime\":\"\",\"vod_area\":\"大陆\",\"vod_actor\":\"tab\\there\\r\\b\\f\","
            "\"vod_director\":\"\\u0000\\u0001\\u001f ctl\177\",\"vod_duration\":5400,"
            "\"vod_douban_name\":\"\342\200\250\342\200\251\357\273\277\357\277\277\302\200߿ࠀ\","
            "\"pic\":\"https://img.example.com/p/1.jpg?a=1&b=%3C2%3E\",\"cid\":null,\"t_id\":\"2\","
            "\"videoTag\":[\"剧情\",\"\\\"q\\\"\",\"𝄞\"],\"vod_continu\":\"更新至40集\",\"vod_total\":null,"
            "\"vod_use_content\":\"é ü ß\",\"default_play_name\":\"第1集\",\"default_play_url\":\"m/1.m3u8?b=<2>\","
            "\"pre_video\":null,\"uploader\":{\"username\":\"up\\\"loader\\\\\",\"pic\":null,\"vip\":3}},"
            "\"vurlId\":9007199254740993,\"vurlName\":\"第1集\","
            "\"lastWatchTime\":\"2026-12-15 21:05:09.345000\",\"playPosition\":1234,"
            "\"saveTime\":\"2026-12-14 21:05:09.000000\"},{\"vodInfo\":null,\"vurlId\":null,\"vurlName\":null,"
            "\"lastWatchTime\":null,\"playPosition\":null,\"saveTime\":null},{\"vodInfo\":{\"vod_title\":null,"
            "\"vod_id\":\"7\",\"vod_year\":null,\"vod_name\":null,\"vod_scroe\":null,\"vod_addtime\":null,"
            "\"vod_area\":null,\"vod_actor\":null,\"vod_director\":null,\"vod_duration\":null,"
            "\"vod_douban_name\":null,\"pic\":null,\"cid\":null,\"t_id\":null,\"videoTag\":[],"
            "\"vod_continu\":null,\"vod_total\":null,\"vod_use_content\":null,\"default_play_name\":null,"
            "\"default_play_url\":null,\"pre_video\":null,\"uploader\":null},\"vurlId\":0,\"vurlName\":null,"
            "\"lastWatchTime\":\"2026-12-01 21:05:09.999000\",\"playPosition\":-1,\"saveTime\":null}]");
        // Durations are stored as whole seconds, and a zero ending is written out, not left off.
        const QByteArray skip = SkipTag{90s, 0s}.toJsonText();
        QTest::newRow("skip points") << skip << SkipTag::fromJson(QJsonDocument::fromJson(skip).object()).toJsonText()
                                     << QByteArray("{\"opening\":90,\"ending\":0}");
        const QByteArray configs = CustomVideoConfig::listToJsonText(awkwardConfigs());
        QCOMPARE(CustomVideoConfig::listFromJsonText(configs), awkwardConfigs());
        // The ending of 9007199254740993 must also survive the read, so the reading side has to
        // keep it as an integer.
        QTest::newRow("custom video configs")
            << configs << CustomVideoConfig::listToJsonText(CustomVideoConfig::listFromJsonText(configs))
            << QByteArray(
            "[{\"vod_id\":\"1001\",\"skip_tag\":{\"opening\":90,\"ending\":1380}},{\"vod_id\":\"é\\\"\\n\","
            "\"skip_tag\":{\"opening\":0,\"ending\":9007199254740993}}]");
    }
    // Stored records are written straight from their tables, as bytes and as a QString; both are the
    // text their ordered description writes.
    void recordsWrittenFromTheirTablesMatchTheirDescription_data() {
        QTest::addColumn<QByteArray>("direct");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<QByteArray>("described");
        // Works for any record type with writeJsonTo, toJsonText and toOrdered, and fills one row
        // with the output of all three.
        const auto row = [](const char* name, const auto& record) {
            QString asString;
            record.writeJsonTo(asString);
            QTest::newRow(name) << record.toJsonText() << asString << record.toOrdered().toText();
        };
        const QList<VideoHistory> history = awkwardHistory();
        row("watch history, every awkward text", history.at(0));
        row("watch history, all absent", history.at(1));
        row("watch history, sparse", history.at(2));
        // Entry 0 has its vodInfo set; entry 1 has none and could not be dereferenced like this.
        row("title", *history.at(0).vodInfo);
        row("skip points past 2^53", awkwardConfigs().at(1));

        VideoPlayUrlDetail detail;
        detail.vurlId = QStringLiteral("12");
        detail.enableCustomOpeningEnding = true;
        detail.timeSource = -7;
        detail.startAt = std::chrono::seconds(95);
        VideoPlayUrls episode;
        episode.name = QStringLiteral("第1集\t\"HD\"");
        episode.vurlId = 0;
        episode.isApp = false;
        // One complete resource is followed by a default one, so the array shows filled and empty
        // elements side by side. The list of episodes below does the same.
        episode.resources = {VideoPlayUrlResource{1, QStringLiteral("1080P"), QStringLiteral("https://m.example.com/a.m3u8"), {}},
                             VideoPlayUrlResource{}};
        episode.detail = detail;
        VideoPlayList playList;
        playList.page = QStringLiteral("1");
        playList.urls = {episode, VideoPlayUrls{}};
        row("episodes with resources and details", playList);
        row("episodes, empty", VideoPlayList{});

        VideoCommentList comment;
        // A lone high surrogate right before a character that needs escaping. UTF-16 output could
        // copy it unchanged while UTF-8 cannot encode it, so this row makes the two writers agree.
        comment.content = units({'a', 0xd83d, '\n', 0x2028});
        comment.appUser = VideoCommentUser{QStringLiteral("3"), QStringLiteral("名字"), {}, {}, {}};
        row("comments", VideoComment{{comment, VideoCommentList{}}});

        Message message;
        // The smallest 64-bit integer has no positive counterpart, so code that negates a number
        // before writing its digits would overflow on it.
        message.sysTime = std::numeric_limits<qint64>::min();
        message.sysContent = QString(QChar(0)) + QStringLiteral("\\");
        row("message", message);
        row("remote history, all absent", History{});
    }
    void recordsWrittenFromTheirTablesMatchTheirDescription() {
        QFETCH(QByteArray, direct);
        QFETCH(QString, asString);
        QFETCH(QByteArray, described);
        QCOMPARE(direct, described);
        // The description is the reference for both forms; decoding it lets the UTF-16 writer be
        // compared character by character.
        QCOMPARE(asString, QString::fromUtf8(described));
    }

    // The list functions add the brackets and commas around the records, which the single-record
    // rows above do not reach.
    void storedListsAsStringsAreTheirBytes() {
        QCOMPARE(VideoHistory::listToJsonString(awkwardHistory()),
                 QString::fromUtf8(VideoHistory::listToJsonText(awkwardHistory())));
        QCOMPARE(CustomVideoConfig::listToJsonString(awkwardConfigs()),
                 QString::fromUtf8(CustomVideoConfig::listToJsonText(awkwardConfigs())));
        // An empty list is written as [], not as empty text, so what is stored remains valid JSON.
        QCOMPARE(VideoHistory::listToJsonString({}), QStringLiteral("[]"));
    }

    // Its rows come from the _data slot further up; Qt Test pairs the two by name, so they have to
    // be renamed together.
    void storedRecordsKeepTheirBytes() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, readBackWritten);
        QFETCH(QByteArray, expected);
        QCOMPARE(written, expected);
        // Reading and writing again must give the same bytes, so loading and saving a stored list
        // leaves it unchanged.
        QCOMPARE(readBackWritten, expected);
    }
};

// The runner in main.cpp declares this function itself, so its name and signature must match there
// or the link fails.
std::unique_ptr<QObject> makeJsonWriterTests() {
    return std::make_unique<TestJsonWriter>();
}

#include "test_json_writer.moc"
