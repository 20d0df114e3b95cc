/*
 * Checks the favourites' records and the request bodies that go with them. A page is decoded,
 * compared field by field and written back to the very same bytes; wrong types must throw, while
 * missing keys read as absent. The remaining tests cover the mapping from type texts to kinds, the
 * order of the kinds and the bodies that CollectClient builds, all without sending anything.
 */
#include "clients/collect_client.h"
#include "core/errors.h"
#include "models/collection.h"

#include "models_fixture.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace vesnor;
using test::object;

// The favourites' records as "/UserCollect/newIndex" sends them, the kinds they are kept under, and
// the bodies of the favourites' calls.
class TestCollectionRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageOfFavouritesReadAndWrittenBack() {
        // This text is also the expected output, so it must stay compact and keep its key order:
        // toJsonText() is compared with it byte for byte. Adjacent literals are joined by the
        // compiler, including the two halves of the address.
        const QByteArray text = "{\"total\":2,\"total_page\":1,\"list\":[{\"id\":7,\"vod_id\":12,"
                                "\"addtime\":1700000000,\"vod_pic\":\"https:/" "/img.example/p.jpg\","
                                "\"vod_name\":\"长路\",\"vod_total\":24,\"vod_scroe\":\"8.5\",\"vod_continu\":12,"
                                "\"d_type\":2,\"new_continue\":\"更新至12集\",\"t_id\":2,\"is_end\":false}],"
                                "\"page\":1,\"page_size\":10000}";
        const Collection page = Collection::fromJson(object(QString::fromUtf8(text)));
        QCOMPARE(page.total, 2);
        QCOMPARE(page.pageSize, 10000);
        QCOMPARE(page.list.size(), 1);
        const CollectionList& item = page.list.first();
        QCOMPARE(item.id, 7);
        QCOMPARE(item.vodId, 12);
        QCOMPARE(item.vodScroe, QStringLiteral("8.5"));
        QCOMPARE(item.newContinue, QStringLiteral("更新至12集"));
        QCOMPARE(item.isEnd, false);
        // Written back with the same keys in the same order, and read back to the same record.
        QCOMPARE(page.toJsonText(), text);
        QCOMPARE(Collection::fromJson(page.toJson()), page);
        QVERIFY(page.toString().startsWith(QStringLiteral("Collection(total: 2,totalPage: 1,list: [")));
        QVERIFY(page.toString().endsWith(QStringLiteral(",page: 1,pageSize: 10000)")));
    }

    // An absent list gives an empty one, and an absent scalar gives an empty optional, not 0 or an
    // empty text.
    void missingKeysAreAbsent() {
        const Collection page = Collection::fromJson(object(R"({"total": 0})"));
        QVERIFY(page.list.isEmpty());
        QCOMPARE(page.page, std::nullopt);
        const CollectionList item = CollectionList::fromJson(object(R"({"vod_id": 5})"));
        QCOMPARE(item.id, std::nullopt);
        QCOMPARE(item.vodName, std::nullopt);
        // Absent values are written as null under their keys.
        QCOMPARE(item.toJson().value("id"), QJsonValue(QJsonValue::Null));
        // The key count does not depend on the input: one key was read, yet all 12 are written.
        QCOMPARE(item.toJson().size(), 12);
    }

    // These records convert nothing, unlike the channel page's cards: an id in quotes or a name
    // sent as a number is an error. Each row holds one such value, and a bad list item fails the
    // whole page.
    void strictTypes_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("id as text") << R"({"list": [{"id": "7"}]})";
        QTest::newRow("vod_id as text") << R"({"list": [{"vod_id": "12"}]})";
        // A fraction is refused and not cut down to 12.
        QTest::newRow("vod_id with a fraction") << R"({"list": [{"vod_id": 12.5}]})";
        QTest::newRow("name as number") << R"({"list": [{"vod_name": 3}]})";
        QTest::newRow("is_end as number") << R"({"list": [{"is_end": 1}]})";
        QTest::newRow("list not a list") << R"({"list": {"id": 7}})";
        QTest::newRow("list element not an object") << R"({"list": [7]})";
        QTest::newRow("total as text") << R"({"total": "2"})";
    }
    void strictTypes() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, Collection::fromJson(object(json)));
    }

    // An https address is kept as it is, while file and javascript addresses read as absent. The
    // record itself still decodes, so one bad poster does not lose the favourite.
    void posterOnlyFromTheWeb() {
        const auto read = [](const char* pic) {
            return CollectionList::fromJson(QJsonObject{{"vod_pic", QString::fromLatin1(pic)}}).vodPic;
        };
        QCOMPARE(read("https:/" "/img.example/p.jpg"), QStringLiteral("https:/" "/img.example/p.jpg"));
        QCOMPARE(read("file:/" "//etc/passwd"), std::nullopt);
        QCOMPARE(read("javascript:alert(1)"), std::nullopt);
    }

    // The text has to match a kind exactly: "01" finds nothing, although as a number it would
    // equal 1.
    void kindOfTypeText_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::newRow("films") << std::optional<QString>("1") << int(CollectType::movie);
        QTest::newRow("short dramas") << std::optional<QString>("64") << int(CollectType::playlet);
        QTest::newRow("leading zero") << std::optional<QString>("01") << -1;
        QTest::newRow("no such kind") << std::optional<QString>("5") << -1;
        QTest::newRow("short drama catalogue id") << std::optional<QString>("16") << -1;
        QTest::newRow("none") << std::optional<QString>() << -1;
    }
    void kindOfTypeText() {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, kind);
        const auto found = collectTypeOfText(text);
        // The optional is flattened to an int so that one column can hold both outcomes; -1 works
        // as the mark for none as long as no kind has that value.
        QCOMPARE(found ? int(*found) : -1, kind);
    }

    void kindsInTabOrder() {
        QList<int> ids;
        for (const CollectKind& kind : kCollectKinds)
            ids << kind.tId;
        // The comparison covers order as well as content, so a kind added to or moved within the
        // table must be changed here too.
        QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 64}));
    }

    void bodies_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("expected");
        // Adds the two fields that each body carries, so the rows spell out only what is
        // particular to their call.
        const auto client = [](QJsonObject body) {
            body.insert("app_id", 1);
            body.insert("phone_type", 5);
            return body;
        };
        // The list is asked for as a single page of up to 10000 entries.
        QTest::newRow("list of a kind") << CollectClient::newIndexBody(64)
                                        << client({{"t_id", 64}, {"page", 1}, {"page_size", 10000}});
        // The kind travels as the text "2" but the video's id as the number 12; swapping either
        // type breaks the comparison.
        QTest::newRow("add with a kind") << CollectClient::addBody(QStringLiteral("2"), 12)
                                         << client({{"vod_id", 12}, {"type", "2"}});
        // Without a kind the key is still sent, with null as its value.
        QTest::newRow("add without a kind") << CollectClient::addBody(std::nullopt, 12)
                                            << client({{"vod_id", 12}, {"type", QJsonValue::Null}});
        // The id is wrapped as a list but sent as text: 7 becomes the string "[7]".
        QTest::newRow("delete") << CollectClient::removeBody(7) << client({{"ids", "[7]"}});
    }
    void bodies() {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, expected);
        QCOMPARE(body, expected);
        // Integers go as JSON integers, never as text; the delete's ids as text, never as a list.
        for (const char* key : {"vod_id", "t_id", "page", "page_size", "app_id", "phone_type"}) {
            // The rows carry different keys, so those that are not there are skipped. Qt reports
            // integers as isDouble() too, and the key serves as the failure message.
            if (body.contains(key))
                QVERIFY2(body.value(key).isDouble(), key);
        }
        if (body.contains("ids"))
            QVERIFY(body.value("ids").isString());
    }
};

// Ownership passes to the caller, who sees only a QObject.
std::unique_ptr<QObject> makeCollectionRecordTests() {
    return std::make_unique<TestCollectionRecords>();
}

#include "test_collection_records.moc"
