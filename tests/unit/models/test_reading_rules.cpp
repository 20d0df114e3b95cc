/*
 * Runs the JSON reading rules against a table of small inputs and compares what each one yields as
 * text. Each row names a rule, gives the JSON value to store under one key and states the expected
 * text. readWith builds the object, picks the rule by name and folds the three possible outcomes,
 * a value, no value or a decoding failure, into one string, so a single comparison serves rules
 * with different return types. The rows show where the rules differ: some convert between types,
 * some fall back to zero or empty, and some throw.
 */
#include "models/json_rules.h"
#include "models/search.h"

#include "models_fixture.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace vesnor;

namespace {

// What a rule made of {"k": value}: its text form, "<absent>", or "<error>" when decoding failed.
QString readWith(const QString& rule, const QString& value) {
    // The value is pasted in as raw JSON, so a text value must bring its own quotes: 5 gives {"k":
    // 5}, while "5" with quotes gives a string. An empty argument produces an object without the
    // key, which is a different case from null.
    const QJsonObject o =
        test::object(value.isEmpty() ? QStringLiteral("{}") : QStringLiteral("{\"k\": %1}").arg(value));
    const QString k = QStringLiteral("k");
    // Rules return either an optional or a plain value. The check for has_value() at compile time
    // picks the branch, so a plain result can never turn into "<absent>", and an absent result
    // stays distinct from an empty string.
    auto shown = [](const auto& v) {
        if constexpr (requires { v.has_value(); })
            return v ? rules::show(*v) : QStringLiteral("<absent>");
        else
            return rules::show(v);
    };
    // The lambdas hold o, k and shown by reference. That works because the chosen one runs before
    // this function returns, so the map must not outlive the call.
    const std::map<QString, std::function<QString()>> rulesByName{
        {QStringLiteral("text"), [&] { return shown(rules::text(o, k)); }},
        {QStringLiteral("text-or-empty"), [&] { return shown(rules::textOrEmpty(o, k)); }},
        {QStringLiteral("opt-string"), [&] { return shown(rules::optString(o, k)); }},
        {QStringLiteral("req-string"), [&] { return shown(rules::reqString(o, k)); }},
        {QStringLiteral("int"), [&] { return shown(rules::integer(o, k)); }},
        {QStringLiteral("opt-int"), [&] { return shown(rules::optInteger(o, k)); }},
        {QStringLiteral("req-int"), [&] { return shown(rules::reqInteger(o, k)); }},
        {QStringLiteral("opt-bool"), [&] { return shown(rules::optBool(o, k)); }},
        {QStringLiteral("double"), [&] { return shown(rules::number(o, k)); }},
        {QStringLiteral("list"), [&] { return shown(rules::list<SearchConditionItem>(o, k)); }},
        {QStringLiteral("picture"), [&] { return shown(rules::picture(rules::optString)(o, k)); }},
        {QStringLiteral("picture-or-empty"), [&] { return shown(rules::picture(rules::textOrEmpty)(o, k)); }},
    };
    // Only DecodeError becomes "<error>". A misspelled rule name makes at() throw
    // std::out_of_range, which passes through, so a typo in a row cannot satisfy a row that
    // expects a decoding failure.
    try {
        return rulesByName.at(rule)();
    } catch (const DecodeError&) {
        return QStringLiteral("<error>");
    }
}

} // namespace

// Qt Test pairs the slot rule with rule_data by name, so renaming one without the other would
// leave the test without its rows.
class TestReadingRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rule_data() {
        // Columns must exist before the first row is added, and each row streams its cells in this
        // order. Qt turns the streamed literals into QString, which matches the column type that
        // QFETCH asks for.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value"); // JSON text; "" leaves the key out
        QTest::addColumn<QString>("expected");

        QTest::newRow("text: string") << "text"
                                      << "\"a b\""
                                      << "a b";
        // This rule accepts scalars of other types and gives their text form, so 12, 8.5 and false
        // all succeed here, while the other string rules fail on a number or a boolean.
        QTest::newRow("text: number") << "text"
                                      << "12"
                                      << "12";
        QTest::newRow("text: real") << "text"
                                    << "8.5"
                                    << "8.5";
        QTest::newRow("text: boolean") << "text"
                                       << "false"
                                       << "false";
        // The cell holds two quote characters, so the key is present with an empty string. The
        // rule still reports no value, the same result as for null and for a missing key.
        QTest::newRow("text: empty is absent") << "text"
                                               << "\"\""
                                               << "<absent>";
        QTest::newRow("text: null") << "text"
                                    << "null"
                                    << "<absent>";
        QTest::newRow("text: missing") << "text"
                                       << ""
                                       << "<absent>";

        QTest::newRow("text-or-empty: string") << "text-or-empty"
                                               << "\"x\""
                                               << "x";
        // The expected cell is an empty string and not "<absent>": the fallback is a real value,
        // so callers of this rule have no missing case to handle.
        QTest::newRow("text-or-empty: missing") << "text-or-empty"
                                                << ""
                                                << "";
        QTest::newRow("text-or-empty: null") << "text-or-empty"
                                             << "null"
                                             << "";
        // The fallback covers a missing key and null, not a wrong type. A number is neither
        // converted nor replaced by an empty string.
        QTest::newRow("text-or-empty: number fails") << "text-or-empty"
                                                     << "5"
                                                     << "<error>";

        QTest::newRow("opt-string: string") << "opt-string"
                                            << "\"x\""
                                            << "x";
        QTest::newRow("opt-string: empty is absent") << "opt-string"
                                                     << "\"\""
                                                     << "<absent>";
        QTest::newRow("opt-string: null") << "opt-string"
                                          << "null"
                                          << "<absent>";
        QTest::newRow("opt-string: boolean fails") << "opt-string"
                                                   << "true"
                                                   << "<error>";

        // An empty string satisfies a required key, unlike the optional rule above, which treats
        // it as absent. Only a missing key, null or a wrong type fails in these rows.
        QTest::newRow("req-string: string") << "req-string"
                                            << "\"\""
                                            << "";
        QTest::newRow("req-string: missing fails") << "req-string"
                                                   << ""
                                                   << "<error>";
        QTest::newRow("req-string: null fails") << "req-string"
                                                << "null"
                                                << "<error>";
        QTest::newRow("req-string: number fails") << "req-string"
                                                  << "1"
                                                  << "<error>";

        QTest::newRow("int: integer") << "int"
                                      << "-4"
                                      << "-4";
        QTest::newRow("int: decimal text") << "int"
                                           << "\"12\""
                                           << "12";
        // This is 2^53 + 1, which a double cannot hold. A rule that went through double would give
        // 9007199254740992, so the row proves that large integers keep their last digit.
        QTest::newRow("int: beyond double precision") << "int"
                                                      << "9007199254740993"
                                                      << "9007199254740993";
        // A fraction is not rounded or cut to 3; the whole value is rejected and becomes 0.
        QTest::newRow("int: fraction gives 0") << "int"
                                               << "3.5"
                                               << "0";
        // Text must be written as an integer. "3.0" gives 0 even though its value is whole.
        QTest::newRow("int: fraction text gives 0") << "int"
                                                    << "\"3.0\""
                                                    << "0";
        // The entire text has to parse, so the leading 12 is not salvaged.
        QTest::newRow("int: garbage gives 0") << "int"
                                              << "\"12abc\""
                                              << "0";
        QTest::newRow("int: boolean gives 0") << "int"
                                              << "true"
                                              << "0";
        QTest::newRow("int: missing gives 0") << "int"
                                              << ""
                                              << "0";

        QTest::newRow("opt-int: missing") << "opt-int"
                                          << ""
                                          << "<absent>";
        QTest::newRow("opt-int: null") << "opt-int"
                                       << "null"
                                       << "<absent>";
        QTest::newRow("opt-int: text") << "opt-int"
                                       << "\"7\""
                                       << "7";
        // Absence is kept for a missing key or null. Text that is present but unreadable gives 0,
        // so a caller cannot take an empty optional as a sign of bad data.
        QTest::newRow("opt-int: unparsable gives 0") << "opt-int"
                                                     << "\"x\""
                                                     << "0";

        QTest::newRow("req-int: integer") << "req-int"
                                          << "42"
                                          << "42";
        // The required form does no conversion from text, so "42" fails here although the lenient
        // integer rules would read such text as a number.
        QTest::newRow("req-int: text fails") << "req-int"
                                             << "\"42\""
                                             << "<error>";
        QTest::newRow("req-int: fraction fails") << "req-int"
                                                 << "4.5"
                                                 << "<error>";
        // 1e20 is a whole number but exceeds the signed 64-bit maximum of about 9.2e18, so it must
        // fail and not wrap or saturate.
        QTest::newRow("req-int: too large fails") << "req-int"
                                                  << "1e20"
                                                  << "<error>";
        QTest::newRow("req-int: missing fails") << "req-int"
                                                << ""
                                                << "<error>";

        QTest::newRow("opt-bool: true") << "opt-bool"
                                        << "true"
                                        << "true";
        QTest::newRow("opt-bool: null") << "opt-bool"
                                        << "null"
                                        << "<absent>";
        // Truthy values are not accepted: neither 1 nor the text "true" stands in for a JSON
        // boolean.
        QTest::newRow("opt-bool: 1 fails") << "opt-bool"
                                           << "1"
                                           << "<error>";
        QTest::newRow("opt-bool: text fails") << "opt-bool"
                                              << "\"true\""
                                              << "<error>";

        QTest::newRow("double: number") << "double"
                                        << "8.6"
                                        << "8.6";
        QTest::newRow("double: text") << "double"
                                      << "\"9.1\""
                                      << "9.1";
        QTest::newRow("double: garbage gives 0") << "double"
                                                 << "\"n/a\""
                                                 << "0";
        // A boolean is not counted as 1; like garbage text and a missing key it falls back to 0.
        QTest::newRow("double: boolean gives 0") << "double"
                                                 << "true"
                                                 << "0";
        QTest::newRow("double: missing gives 0") << "double"
                                                 << ""
                                                 << "0";

        QTest::newRow("list: missing is empty") << "list"
                                                << ""
                                                << "[]";
        QTest::newRow("list: null is empty") << "list"
                                             << "null"
                                             << "[]";
        // The element leaves out its second member, which shows as null in the text form, so an
        // incomplete object is still a valid element.
        QTest::newRow("list: objects") << "list"
                                       << R"([{"name": "a"}])"
                                       << "[SearchConditionItem(name: a, value: null)]";
        QTest::newRow("list: object fails") << "list"
                                            << R"({"name": "a"})"
                                            << "<error>";
        // One bad element fails the entire list. The good element before it is not returned, and
        // the bad one is not skipped.
        QTest::newRow("list: scalar element fails") << "list"
                                                    << R"([{"name": "a"}, 1])"
                                                    << "<error>";
        QTest::newRow("list: null element fails") << "list"
                                                  << R"([null])"
                                                  << "<error>";
        // The failure starts inside the element's own decoding, where a name must not be a number,
        // and passes out through the list rule unchanged.
        QTest::newRow("list: bad member of an element fails") << "list"
                                                              << R"([{"name": 1}])"
                                                              << "<error>";

        // Picture addresses: only http and https addresses are ever loaded.
        const QList<std::pair<const char*, QString>> pictures{
            {"http", "\"http://img.example/p.jpg\""},
            {"https", "\"https://img.example/p.jpg\""},
            {"file", "\"file:///etc/passwd\""},
            {"qrc", R"("qrc:/assets/images/logo.png")"},
            {"data", R"("data:image/png;base64,iVBORw0KGgo=")"},
            {"javascript", "\"javascript:alert(1)\""},
            {"ftp", "\"ftp://img.example/p.jpg\""},
            {"relative path", R"("img/p.jpg")"},
            {"absolute path", R"("/img/p.jpg")"},
            {"no host", "\"http://\""},
            {"blank", R"("  ")"},
            {"empty", R"("")"},
            {"null", "null"},
            {"absent", ""}};
        // Each entry yields two rows, one per wrapped rule, so both ways of reporting a dropped
        // picture are checked against the same addresses.
        for (const auto& [name, value] : pictures) {
            // The label decides the expectation, not the address. "no host" holds an http address
            // but is expected to be dropped because its label starts differently, so a new entry
            // may start with "http" only if its address should be kept.
            const bool kept = QByteArray(name).startsWith("http");
            // Removing the JSON quotes from the input gives the address expected back unchanged.
            // For a dropped entry this is a null QString, which compares equal to an empty one.
            const QString address = kept ? QString(value).remove(QLatin1Char('"')) : QString();
            // The two rules differ only in how they report a dropped address: the wrapper around
            // optString gives no value, the one around textOrEmpty gives an empty string.
            QTest::addRow("picture: %s", name) << "picture" << value << (kept ? address : "<absent>");
            QTest::addRow("picture-or-empty: %s", name) << "picture-or-empty" << value << address;
        }
        // Three changes happen in one row: the outer spaces go, the missing scheme becomes https,
        // and the inner space is encoded as %20.
        QTest::newRow("picture: scheme-relative gets https") << "picture"
                                                             << "\" //img.example/a b.jpg \""
                                                             << "https://img.example/a%20b.jpg";
        // An unusable address is dropped quietly, but a value of the wrong type still fails,
        // because the wrapped string rule rejects it.
        QTest::newRow("picture: not a text fails") << "picture"
                                                   << "5"
                                                   << "<error>";
    }
    void rule() {
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(readWith(rule, value), expected);
    }
};

// Hands the test object out as a QObject, so the caller can own and run it without seeing the
// class, which is defined only in this source file.
std::unique_ptr<QObject> makeReadingRuleTests() {
    return std::make_unique<TestReadingRules>();
}

#include "test_reading_rules.moc"
