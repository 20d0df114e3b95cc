/*
 * Checks how loosely typed JSON values and web addresses become plain C++ values, and how two
 * record types are read from JSON and written back. The scalar parsers are expected to be lenient,
 * turning a value they cannot use into 0 or the caller's fallback, while the records must throw
 * DecodeError on a wrong type. The scalar tests take JSON text from their _data slots and pass it
 * through json() to get the QJsonValue to parse.
 */
#include "models/location.h"
#include "models/system_config.h"
#include "utils/parse_utils.h"

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace vesnor;

namespace {

QJsonValue json(const char* text) {
    // Wrap so that scalars parse too.
    const auto doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    // Empty text leaves "[]", an empty array, so the result is Undefined; the "missing" rows rely
    // on this, whereas "null" yields a real Null element. Text that is not valid JSON also ends as
    // an empty array, so a typo in a row would be tested as a missing value.
    return doc.array().isEmpty() ? QJsonValue(QJsonValue::Undefined) : doc.array().first();
}

} // namespace

// Qt Test calls a slot once for each row added by the slot of the same name plus _data, so the two
// must be renamed together.
class TestUtils : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseInt_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "12" << qint64(12);
        QTest::newRow("text integer") << "\"12\"" << qint64(12);
        QTest::newRow("text with blanks") << "\" 7 \"" << qint64(7);
        // Fractions are refused, not cut: the text "1.5" and the number 3.5 both give 0 rather
        // than 1 or 3.
        QTest::newRow("text real") << "\"1.5\"" << qint64(0);
        QTest::newRow("real number") << "3.5" << qint64(0);
        QTest::newRow("negative") << "-4" << qint64(-4);
        // This is 2^53 + 1, the first whole number a double cannot hold. Going through double
        // would give 9007199254740992, so the row demands an integer path.
        QTest::newRow("big id exact") << "9007199254740993" << qint64(9007199254740993LL);
        QTest::newRow("largest integer, as its text reads") << "9223372036854775807" << qint64(9223372036854775807LL);
        // Taken from numeric_limits because 9223372036854775808 would have to fit a qint64 before
        // the minus sign applies, and it does not.
        QTest::newRow("smallest integer") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
        // 1e19 lies above the qint64 maximum of about 9.22e18. Converting such a double to an
        // integer is undefined in C++, so the range matters before the conversion.
        QTest::newRow("whole number beyond the range") << "1e19" << qint64(0);
        QTest::newRow("missing") << "" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("bool") << "true" << qint64(0);
        QTest::newRow("garbage") << "\"12abc\"" << qint64(0);
    }
    void parseInt() {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        // The temporary from toUtf8() lives until the end of the full expression, so the pointer
        // stays valid while json() copies the text.
        QCOMPARE(ParseUtils::parseInt(json(value.toUtf8().constData())), expected);
    }

    void parseDouble_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << "8.5" << 8.5;
        QTest::newRow("integer") << "3" << 3.0;
        QTest::newRow("text") << "\"9.1\"" << 9.1;
        QTest::newRow("garbage") << "\"x\"" << 0.0;
        QTest::newRow("missing") << "" << 0.0;
        QTest::newRow("infinity text") << "\"inf\"" << 0.0;
    }
    void parseDouble() {
        QFETCH(QString, value);
        QFETCH(double, expected);
        QCOMPARE(ParseUtils::parseDouble(json(value.toUtf8().constData())), expected);
    }

    void parseString_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "\"abc\"" << "abc";
        QTest::newRow("integer") << "42" << "42";
        QTest::newRow("real") << "8.5" << "8.5";
        QTest::newRow("bool") << "false" << "false";
        // An object comes back as compact JSON, without blanks or line breaks.
        QTest::newRow("object") << "{\"a\":1}" << "{\"a\":1}";
        QTest::newRow("missing gives fallback") << "" << "fb";
        QTest::newRow("null gives fallback") << "null" << "fb";
    }
    void parseString() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ParseUtils::parseString(json(value.toUtf8().constData()), QStringLiteral("fb")), expected);
    }

    void parseHttpUrl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "" for none
        QTest::newRow("https") << "https://a.b/c.jpg" << "https://a.b/c.jpg";
        QTest::newRow("http kept") << "http://a.b/x" << "http://a.b/x";
        QTest::newRow("protocol relative with blank") << "//img.a.b/my pic.jpg" << "https://img.a.b/my%20pic.jpg";
        QTest::newRow("bare host") << "a.b/p.png" << "https://a.b/p.png";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("surrounding blanks trimmed") << "  https://a.b/x \n" << "https://a.b/x";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://cdn.a.b/v.mp4" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        // "a.b" is itself a well-formed scheme name, so a generic URL parser could take 8080/x for
        // the rest of such an address. The row requires host and port to be recognised.
        QTest::newRow("host with a port, no scheme") << "a.b:8080/x" << "https://a.b:8080/x";
        QTest::newRow("no host") << "https://" << "";
    }
    void parseHttpUrl() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto parsed = ParseUtils::parseHttpUrl(text);
        QCOMPARE(parsed.value_or(QString()), expected);
        // value_or() alone cannot tell "no address" from an address that is an empty string; this
        // second check requires nullopt for the rejected rows.
        QCOMPARE(parsed.has_value(), !expected.isEmpty());
    }

    // Addresses the catalogue sends are recognised without a full URL parse; whatever the quick
    // recognition accepts must be exactly what the full parse accepts.
    void parseHttpUrlAgreesWithFullParsing_data() {
        QTest::addColumn<QString>("text");
        const char* cases[] = {
            "https://img.example.com/upload/vod/2023/1.jpg",
            "http://a.b/x?y=1&z=%E4%B8%AD#frag",
            "https://a.b:8080/p",
            "https://a.b:/p",
            "https://a.b:65536/p",
            "https://a.b:99999999/p",
            "https://a.b:22222222222222/p",
            "https://a.b:80x/p",
            "https://-a.b/p",
            "https://a-.b/p",
            "https://a..b/p",
            "https://.a.b/p",
            "https://a.b./p",
            "https://a_b.c/p",
            "https://A.B/P",
            "https://a.b/p%zz",
            "https://a.b/p%4",
            "https://a.b/p#x#y",
            "https://a.b/[x]",
            "https://a.b/x|y",
            "https://a.b/中文.jpg",
            "https://例子.中国/x.jpg",
            "https://user@a.b/x",
            "https://a.b?x",
            "https://a.b#x",
            "https://a.b",
            "https://1.2.3.4/x",
            "https://[::1]/x",
            "https:///x",
            "https://",
            "http:/a.b",
            "HTTPS://a.b/x",
            "https://a.b/x y",
            "https://a.b/x\ty",
            "https://a.b/x\\y",
            "https://a.b/'x'(1)*!$,;=:@~",
            "https://a.b/x\"y",
        };
        // The address doubles as the row name, so a failure shows which one disagreed.
        for (const char* c : cases)
            QTest::newRow(c) << QString::fromUtf8(c);
        // DNS allows at most 63 characters in a label, so this row and the next sit on either side
        // of the limit.
        QTest::newRow("long label") << (QStringLiteral("https://") + QString(64, u'a') + QStringLiteral(".b/x"));
        QTest::newRow("63-character label") << (QStringLiteral("https://") + QString(63, u'a') + QStringLiteral(".b/x"));
    }
    void parseHttpUrlAgreesWithFullParsing() {
        QFETCH(QString, text);
        // No expected value is stored: two empty results also count as agreement. A new address
        // can therefore be added without deciding whether it is valid.
        QCOMPARE(ParseUtils::parseHttpUrl(text), ParseUtils::parseHttpUrlFully(text));
    }

    void locationRoundTripAndTextForm() {
        const auto doc = QJsonDocument::fromJson(R"({"country":"中国","countryCode":"CN","regionName":"广东","city":"深圳","lat":22.5,"lon":114.06,"as":"AS4134","query":"1.2.3.4"})");
        const Location l = Location::fromJson(doc.object());
        QCOMPARE(l.city, std::optional<QString>(QStringLiteral("深圳")));
        QCOMPARE(l.latitude, std::optional<double>(22.5));
        QCOMPARE(Location::fromJson(l.toJson()), l);
        // The input has regionName but no region, so region must print as null and not borrow the
        // other field.
        QVERIFY(l.toString().startsWith(QStringLiteral("Location(country: 中国, countryCode: CN, region: null")));
        QVERIFY(l.toString().endsWith(QStringLiteral("asNumber: AS4134, ip: 1.2.3.4)")));
        // Guards the round trip above, which would also pass if operator== were true for any two
        // records.
        QVERIFY(!(l == Location{}));
    }

    void recordsRejectWrongTypes_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QByteArray>("systemConfig");
        QTest::newRow("number for text") << QByteArray(R"({"city":5})") << QByteArray(R"({"web_url":1})");
        // Unlike ParseUtils::parseInt, which reads the text "12" as 12, the records do not convert
        // text to numbers.
        QTest::newRow("text for number") << QByteArray(R"({"lat":"22"})")
                                         << QByteArray(R"({"is_international":"1"})");
        QTest::newRow("nested wrong type") << QByteArray(R"({"zip":[]})") << QByteArray(R"({"luo_url":"x"})");
    }
    void recordsRejectWrongTypes() {
        QFETCH(QByteArray, location);
        QFETCH(QByteArray, systemConfig);
        QVERIFY_THROWS_EXCEPTION(DecodeError, Location::fromJson(QJsonDocument::fromJson(location).object()));
        QVERIFY_THROWS_EXCEPTION(DecodeError,
                                 SystemConfig::fromJson(QJsonDocument::fromJson(systemConfig).object()));
    }

    void systemConfigReadsNullAndNested() {
        const auto c = SystemConfig::fromJson(QJsonDocument::fromJson(
            R"({"web_url":"https:\/\/w","is_international":0,"luo_url":{"id":3,"web_url":"https:\/\/l","update_time":"2026-01-02"}})")
                                                  .object());
        // A 0 in the input must arrive as a present 0, distinct from an absent field.
        QCOMPARE(c.isInternational, std::optional<qint64>(0));
        // QVERIFY leaves the test on failure, so the nested record is not dereferenced below when
        // it is absent.
        QVERIFY(c.luoUrl);
        QCOMPARE(c.luoUrl->id, std::optional<qint64>(3));
        QCOMPARE(SystemConfig::fromJson(c.toJson()), c);
        // An explicit null counts as an absent record and does not raise the DecodeError that the
        // text "x" does.
        QVERIFY(!SystemConfig::fromJson(QJsonDocument::fromJson(R"({"luo_url":null})").object()).luoUrl);
    }
};

QTEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
