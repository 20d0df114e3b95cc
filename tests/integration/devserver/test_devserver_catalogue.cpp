/*
 * Checks the lists that the backend builds from its generated catalogue: channels, category pages,
 * ranks, search, short dramas and configuration. Most tests post through api(), check the JSON
 * types of a record with VERIFY_SHAPE, and then use ids from one answer to ask for the next, so
 * that a list never points at something the backend cannot open. Types matter here because the
 * same key can be text in one answer and a number in another. The last test skips the server and
 * compares generated catalogues directly.
 */
#include "devserver_test.h"
#include "shape_check.h"

#include <QDateTime>
#include <QSet>

namespace vesnor::test {

using namespace vesnor::devserver;
using T = QJsonValue::Type;

// Collects the channel types seen while checking each record, then compares the set at the end.
// The second half does the same kind of check for the sub-channels of short dramas.
void TestDevServer::sideBarChannels()
{
    const Answer answer = api(QStringLiteral("/Index/indexPid"), {{"app_id", 1}, {"type", 1}, {"phone_type", 5}});
    QCOMPARE(answer.httpStatus, 200);
    QCOMPARE(answer.code(), 200);
    QVERIFY(answer.json.value("msg").isString());
    // A channel without a type adds the empty string, which is why the expected set below contains
    // QString().
    QSet<QString> kinds;
    bool shortDrama = false;
    for (const QJsonValue& v : answer.list()) {
        const QJsonObject c = v.toObject();
        VERIFY_SHAPE(c, {{"pid", T::Double}, {"t_id", T::Double}, {"is_show_mirel", T::Double}, {"name", T::String}});
        const QString type = c.value("type").toString();
        kinds.insert(type);
        shortDrama |= c.value("pid").toInt() == 16;
        if (type == QLatin1String("game"))
            VERIFY_SHAPE(c, {{"extra", T::String}, {"one_guide_pic", T::String}});
        // The key extra depends on the type: text for "game", but an object with a list of rules
        // for "oneGame".
        if (type == QLatin1String("oneGame")) {
            const QJsonArray rules = c.value("extra").toObject().value("webCodeRules").toArray();
            QVERIFY(rules.size() >= 2);
            VERIFY_SHAPE(rules.first().toObject(), {{"domain", T::String}, {"codeRules", T::String}});
        }
    }
    QVERIFY(shortDrama);
    // Comparing sets fails on a type that is missing and also on one that is not expected,
    // whatever the order or number of channels.
    QCOMPARE(kinds, (QSet<QString>{QString(), QStringLiteral("game"), QStringLiteral("oneGame")}));

    const Answer micro = api(QStringLiteral("/Resource/ShortDramaChannel/showList"), {{"phone_type", 5}});
    QVERIFY(micro.list().size() >= 2);
    bool withoutButtonText = false;
    for (const QJsonValue& v : micro.list()) {
        const QJsonObject c = v.toObject();
        VERIFY_SHAPE(c, {{"channel_name", T::String}, {"related_types", T::Object}});
        // The shape check cannot tell 1 from 1.5, as JSON has a single number type.
        QVERIFY(isWholeNumber(c.value("related_types").toObject().value("micro_type")));
        // The key has to be absent; an empty text would not count.
        withoutButtonText |= !c.contains("jump_button_text");
    }
    QVERIFY2(withoutButtonText, "one sub-channel leaves the button text to the client's default");
}

void TestDevServer::categoryPages_data()
{
    QTest::addColumn<int>("pid");
    for (int pid : {1, 2, 3, 4, 16})
        QTest::addRow("pid %d", pid) << pid;
}

// Runs once for each pid of the data table. It follows the banners to what they open, then checks
// the sections and their cards.
void TestDevServer::categoryPages()
{
    QFETCH(int, pid);
    const Answer answer = api(QStringLiteral("/Index/CategoryList"), {{"pid", pid}});
    QCOMPARE(answer.code(), 200);
    const QJsonObject data = answer.data();
    QSet<int> bannerTypes;
    for (const QJsonValue& v : data.value("banner").toArray()) {
        const QJsonObject b = v.toObject();
        VERIFY_SHAPE(b, {{"pid", T::Double}, {"title", T::String}, {"slide_pic", T::String}, {"type", T::Double}});
        bannerTypes.insert(b.value("type").toInt());
        // A banner of type 1 opens a title, so its vod_id must lead to a record. It is a number
        // here and is turned into text for GetVodInfo. The other types carry a web address, which
        // must stay on the local backend.
        if (b.value("type").toInt() == 1) {
            const Answer info = api(QStringLiteral("/Resource/GetVodInfo"),
                                    {{"vod_id", QString::number(b.value("vod_id").toInteger())}});
            QCOMPARE(info.code(), 200);
        } else {
            QVERIFY(b.value("web_url").toString().startsWith(QLatin1String("http://127.0.0.1:")));
        }
    }
    // Each category page has to show all five banner types, so that none is left out on some
    // pages.
    QCOMPARE(bannerTypes, (QSet<int>{1, 3, 13, 21, 103}));

    const QJsonArray sessions = data.value("list").toArray();
    QVERIFY(sessions.size() >= 3);
    // The first section is a choice list (no module ids), the others are modules.
    QCOMPARE(sessions.first().toObject().value("show_id").toString(), QString());
    QVERIFY(!sessions.at(1).toObject().value("show_id").toString().isEmpty());
    QVERIFY(!sessions.at(1).toObject().value("show_pid").toString().isEmpty());
    // Read after the answer has arrived, so a card stamped during the request cannot seem to lie
    // in the future.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QJsonValue& sv : sessions) {
        const QJsonObject s = sv.toObject();
        VERIFY_SHAPE(s, {{"pid", T::String}, {"type", T::String}, {"show_pid", T::String}, {"show_id", T::String},
                         {"list", T::Array}});
        for (const QJsonValue& cv : s.value("list").toArray()) {
            const QJsonObject card = cv.toObject();
            VERIFY_SHAPE(card, {{"vod_id", T::String}, {"vod_name", T::String}, {"vod_pic", T::String},
                                {"vod_scroe", T::String}, {"vod_continu", T::String}, {"d_type", T::Double},
                                {"is_end", T::Bool}, {"tags", T::Array}, {"update_time", T::Double}});
            const QDateTime updated = QDateTime::fromSecsSinceEpoch(card.value("update_time").toInteger());
            // Update times have to be recent relative to the clock: less than 15 days old and not
            // ahead of now.
            QVERIFY(updated <= now && updated > now.addDays(-15));
        }
    }
    const QJsonObject time = data.value("time").toObject();
    // ok turns false for an empty text or one with other characters, and also when time.start is a
    // number, since toString() then gives an empty text.
    bool ok = false;
    time.value("start").toString().toLongLong(&ok);
    QVERIFY2(ok, "time.start is a text of milliseconds");
}

// Pages through one module of a category: the first page, the last, and the one after it. Then it
// reads the choice list and tries a module under the wrong parent.
void TestDevServer::moreListsPage()
{
    const QJsonArray sessions = api(QStringLiteral("/Index/CategoryList"), {{"pid", 2}}).data().value("list").toArray();
    // Index 1, because the first section is the choice list and has no ids to ask with.
    const QJsonObject module = sessions.at(1).toObject();
    const Answer first = api(QStringLiteral("/Category/GetModuleList"),
                             {{"show_id", module.value("show_id")}, {"show_pid", module.value("show_pid")}, {"page", 1}, {"pageSize", 10}});
    QCOMPARE(first.code(), 200);
    const int total = first.data().value("total").toInt();
    // More than ten entries make sure that the first page is full and that a second one exists.
    QVERIFY(total > 10);
    QCOMPARE(first.data().value("list").toArray().size(), 10);
    VERIFY_SHAPE(first.data().value("list").toArray().first().toObject(),
                 {{"vod_id", T::String}, {"d_type", T::String}, {"t_id", T::Double}, {"is_end", T::Bool},
                  {"vod_directed", T::String}, {"new_continue", T::String}, {"tags", T::Array}});
    // Rounds up. With a total of 25 this gives 34 / 10 = 3 and leaves 25 - 20 = 5 for the last
    // page; with 30 it gives 3 and a full page of 10.
    const int lastPage = (total + 9) / 10;
    const Answer last = api(QStringLiteral("/Category/GetModuleList"),
                            {{"show_id", module.value("show_id")}, {"show_pid", module.value("show_pid")}, {"page", lastPage}, {"pageSize", 10}});
    QCOMPARE(last.data().value("list").toArray().size(), total - (lastPage - 1) * 10);
    // Paging past the end is not an error: the answer is a 200 with an empty list.
    const Answer beyond = api(QStringLiteral("/Category/GetModuleList"),
                              {{"show_id", module.value("show_id")}, {"show_pid", module.value("show_pid")}, {"page", lastPage + 1}, {"pageSize", 10}});
    QCOMPARE(beyond.code(), 200);
    QVERIFY(beyond.data().value("list").toArray().isEmpty());

    const Answer choice = api(QStringLiteral("/Category/GetChoiceList"), {{"pid", "2"}, {"page", 1}, {"pageSize", 10}});
    QCOMPARE(choice.code(), 200);
    QCOMPARE(choice.data().value("pageSize").toInt(), 10);
    QVERIFY(choice.data().value("total").toInt() >= 10);

    // The show_id is a real one, so the 404 shows that the parent is checked as well.
    const Answer wrongParent = api(QStringLiteral("/Category/GetModuleList"),
                                   {{"show_id", module.value("show_id")}, {"show_pid", "3"}, {"page", 1}, {"pageSize", 10}});
    QCOMPARE(wrongParent.code(), 404);
}

// Opens each rank card of the first group and then each of its sub-ranks, so that no cate_id
// handed out leads nowhere.
void TestDevServer::discoverAndRanks()
{
    const QJsonObject discover = api(QStringLiteral("/Discover/GetIndex")).data();
    const QJsonArray sections = discover.value("section").toArray();
    const QJsonArray ranks = discover.value("rank").toArray();
    QVERIFY(!sections.isEmpty() && !ranks.isEmpty());
    const QJsonObject card = ranks.first().toObject().value("list").toArray().first().toObject();
    VERIFY_SHAPE(card, {{"cate_id", T::Double}, {"name", T::String}, {"pic", T::String}, {"list_vod", T::Array}});
    VERIFY_SHAPE(card.value("list_vod").toArray().first().toObject(),
                 {{"vod_id", T::Double}, {"t_id", T::Double}, {"name", T::String}, {"vod_pic", T::String}});

    bool sawSubRanks = false;
    for (const QJsonValue& v : ranks.first().toObject().value("list").toArray()) {
        const int cateId = v.toObject().value("cate_id").toInt();
        const Answer page = api(QStringLiteral("/Discover/GetList"), {{"page", 1}, {"pageSize", 6}, {"cateId", cateId}});
        QCOMPARE(page.code(), 200);
        const QJsonObject data = page.data();
        VERIFY_SHAPE(data, {{"cate_id", T::Double}, {"name", T::String}, {"total", T::Double}, {"page_size", T::Double},
                            {"is_more", T::Bool}, {"list", T::Array}});
        // A list shorter than a page comes back whole: a total of 4 gives 4 entries, a total of 20
        // gives 6.
        QCOMPARE(data.value("list").toArray().size(), std::min(6, data.value("total").toInt()));
        const QJsonObject item = data.value("list").toArray().first().toObject();
        VERIFY_SHAPE(item, {{"vod_id", T::Double}, {"t_id", T::Double}, {"title", T::String}, {"score", T::Double},
                            {"pic", T::String}, {"vod_year", T::String}});
        // Despite its name, vod_year holds a full ISO date here, not only a year.
        QVERIFY(QDate::fromString(item.value("vod_year").toString(), Qt::ISODate).isValid());
        const Answer subs = api(QStringLiteral("/Discover/GetSubCateList"), {{"page", 1}, {"pageSize", 6}, {"cateId", cateId}});
        QCOMPARE(subs.code(), 200);
        QVERIFY(subs.data().value("name").isString());
        // is_more has to agree with the sub-rank list: true exactly when that list has entries.
        QCOMPARE(subs.data().value("list").toArray().isEmpty(), !data.value("is_more").toBool());
        for (const QJsonValue& sub : subs.data().value("list").toArray()) {
            sawSubRanks = true;
            const Answer subPage = api(QStringLiteral("/Discover/GetList"),
                                       {{"page", 1}, {"pageSize", 6}, {"cateId", sub.toObject().value("cate_id")}});
            QCOMPARE(subPage.code(), 200);
        }
    }
    // Without this the inner loop could run zero times and the test would still pass.
    QVERIFY(sawSubRanks);
    QCOMPARE(api(QStringLiteral("/Discover/GetList"), {{"page", 1}, {"pageSize", 6}, {"cateId", 999999}}).code(), 404);
}

// Each row names the filter to send, its value, and the field of a result that must then hold that
// value. The names differ: tid filters on t_id.
void TestDevServer::searchFilters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("resultKey");
    QTest::newRow("type") << "tid" << "2" << "t_id";
    QTest::newRow("area") << "area" << "香港" << "vod_area";
    // Relative to the clock, so the catalogue needs titles from last year whenever the test runs.
    QTest::newRow("year") << "year" << QString::number(QDate::currentDate().year() - 1) << "vod_year";
}

// Takes the total without a filter first, then sets one filter and expects a smaller, matching and
// ordered list. A keyword search follows.
void TestDevServer::searchFilters()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, resultKey);
    const QJsonObject condition = api(QStringLiteral("/Search/GetCondition")).data();
    QVERIFY(condition.value("sort").isObject());
    for (const char* list : {"area", "year", "column"})
        QVERIFY(!condition.value(QLatin1String(list)).toArray().isEmpty());

    // Filters the client has not loaded yet travel as null.
    QJsonObject body{{"keywords", ""}, {"area", QJsonValue::Null}, {"year", QJsonValue::Null}, {"tid", QJsonValue::Null},
                     {"sort", "score"}, {"lang", 0}, {"class", ""}, {"page", 1}, {"pageSize", 10}};
    const int everything = api(QStringLiteral("/Search/GetConditionList"), body).data().value("total").toInt();
    // Replaces the null set above, so exactly one filter is active in each row.
    body.insert(key, value);
    const Answer filtered = api(QStringLiteral("/Search/GetConditionList"), body);
    QCOMPARE(filtered.code(), 200);
    const QJsonArray list = filtered.data().value("list").toArray();
    QVERIFY(!list.isEmpty());
    // Strictly smaller, so a filter that is ignored fails here even if the first page happens to
    // match.
    QVERIFY(filtered.data().value("total").toInt() < everything);
    // Starts at 100 so that the first result has nothing to be out of order with; a score above
    // that would fail.
    double lastScore = 100;
    for (const QJsonValue& v : list) {
        const QJsonObject item = v.toObject();
        const QJsonValue got = item.value(resultKey);
        // t_id may be a number while the filter value is text, so both are compared as text: 2
        // becomes "2".
        QCOMPARE(got.isString() ? got.toString() : QString::number(got.toInteger()), value);
        const double score = item.value("vod_scroe").toString().toDouble();
        QVERIFY2(score <= lastScore, "ordered by score");
        lastScore = score;
    }

    // A keyword finds the title by name.
    const QString name = m_server->catalogue().hotWords.first();
    // Replaces the whole body. The filters and the sort order are now absent instead of null, and
    // the backend must accept that too.
    body = {{"keywords", name}, {"lang", 0}, {"class", ""}, {"page", 1}, {"pageSize", 10}};
    const QJsonArray byName = api(QStringLiteral("/Search/GetConditionList"), body).data().value("list").toArray();
    QVERIFY(!byName.isEmpty());
    QCOMPARE(byName.first().toObject().value("vod_name").toString(), name);
}

// Reads one kind of short drama, opens a title from it in the player, and compares its total with
// that of the list without a kind.
void TestDevServer::shortDramaLists()
{
    const QJsonObject page1 = api(QStringLiteral("/Micro/GetList"), {{"micro_type", 1}, {"pageSize", 2}, {"page", 1}}).data();
    // The numbers of this answer are texts on the wire.
    VERIFY_SHAPE(page1, {{"page", T::String}, {"page_size", T::String}, {"total_micro_vod", T::String}, {"list", T::Array}});
    QCOMPARE(page1.value("list").toArray().size(), 2);
    const QJsonObject drama = page1.value("list").toArray().first().toObject();
    VERIFY_SHAPE(drama, {{"vod_id", T::String}, {"name", T::String}, {"vod_total", T::String}, {"pic_url", T::String},
                         {"default_play_url", T::String}});
    // A short drama opens in the player like any title.
    const Answer list = api(QStringLiteral("/Resource/GetOnePlayList"), {{"vod_id", drama.value("vod_id")}, {"pageSize", 2000}, {"page", 1}});
    QVERIFY(!list.data().value("urls").toArray().isEmpty());
    // Leaving out micro_type asks for every kind, so this total must be larger than the one for
    // kind 1.
    const int all = api(QStringLiteral("/Micro/GetList"), {{"pageSize", 50}, {"page", 1}}).data().value("total_micro_vod").toString().toInt();
    QVERIFY(all > page1.value("total_micro_vod").toString().toInt());
}

// Checks the plain configuration answers, then reads the ad configuration of one guest before and
// after the account becomes ad-free, and last an override.
void TestDevServer::configAnswers()
{
    const QJsonArray hots = api(QStringLiteral("/Search/ShowHots"), {{"page", 1}, {"limit", 10}}).list();
    QCOMPARE(hots.size(), 10);
    VERIFY_SHAPE(hots.first().toObject(), {{"id", T::String}, {"vod_keyword", T::String}, {"order_num", T::String}});
    QVERIFY(api(QStringLiteral("/Config/getPcPermanentUrl")).data().value("pc_url").toString().startsWith(QLatin1String("http")));
    const QJsonObject system = api(QStringLiteral("/Config/GetList")).data();
    VERIFY_SHAPE(system, {{"web_url", T::String}, {"ios_url", T::String}, {"is_international", T::Double}, {"luo_url", T::Object}});
    VERIFY_SHAPE(system.value("luo_url").toObject(), {{"id", T::Double}, {"web_url", T::String}, {"add_time", T::Double},
                                                      {"update_time", T::String}});
    // The ad configurations follow the account: a guest sees ads of every kind, an account with
    // ad-free days gets their empty shapes; an override answers everyone.
    const QJsonObject adBody{{"phone_type", 5}, {"app_id", 1}};
    const QByteArray guest = guestToken(QStringLiteral("ads-guest"));
    const QJsonObject guestPlay = api(QStringLiteral("/Ad/playAdInfo"), adBody, guest).data();
    QCOMPARE(guestPlay.value("play").toArray().size(), 1);
    QVERIFY(guestPlay.value("card").isObject());
    QCOMPARE(api(QStringLiteral("/Ad/activityInfo"), adBody, guest).data().value("list").toArray().size(), 2);
    // The id is text, and toLongLong() gives 0 if it cannot be read, which the next check rules
    // out.
    const qint64 account = api(QStringLiteral("/AppUser/showOne"), {}, guest).data().value("id").toString().toLongLong();
    QVERIFY(account > 0);
    // From here on the same token must get the empty answers, so the guest's ads have to be read
    // before this call.
    m_server->setAdFree(account, true);
    const QJsonObject play = api(QStringLiteral("/Ad/playAdInfo"), adBody, guest).data();
    for (const char* key : {"vodDetailPopData", "play", "stop", "card"})
        QVERIFY(play.value(QLatin1String(key)).toArray().isEmpty());
    QCOMPARE(api(QStringLiteral("/Ad/activityInfo"), adBody, guest).data().value("list").toArray().size(), 0);
    QCOMPARE(api(QStringLiteral("/Ad/barsPlayAdInfo"), adBody, guest).data().value("ad_info").toObject(), QJsonObject());
    m_server->setAdConfig(QStringLiteral("/Ad/videoSideInfo"), {{"videoSideData", QJsonArray{QJsonObject{{"id", 1}}}}});
    // Sent without a token, to show that an override does not depend on the account.
    QCOMPARE(api(QStringLiteral("/Ad/videoSideInfo"), {{"phone_type", 5}, {"app_id", 1}}).data().value("videoSideData").toArray().size(), 1);
    m_server->reset();
}

// Generates three catalogues that differ in nothing but the seed: two with 7 must agree and one
// with 8 must not.
void TestDevServer::catalogueIsDeterministic()
{
    // One clock reading and one clip plan serve all three calls; with a fresh time for each, a
    // difference could come from the clock and not from the seed.
    const QDateTime now = QDateTime::currentDateTime();
    const auto plan = makeClipPlan();
    const Catalogue a = Catalogue::generate(7, now, plan);
    const Catalogue b = Catalogue::generate(7, now, plan);
    const Catalogue c = Catalogue::generate(8, now, plan);
    QVERIFY(a.titles.size() >= 150);
    QStringList namesA, namesB, namesC;
    for (int i = 0; i < a.titles.size(); ++i) {
        // Joins the name and the number of episodes, so a title called "X" with 12 episodes
        // becomes "X12". The lists are compared by position, so the order of titles has to match
        // too.
        namesA << a.titles.at(i).name + QString::number(a.titles.at(i).episodes.size());
        namesB << b.titles.at(i).name + QString::number(b.titles.at(i).episodes.size());
        namesC << c.titles.at(i).name + QString::number(c.titles.at(i).episodes.size());
    }
    QCOMPARE(namesA, namesB);
    QVERIFY(namesA != namesC);
    // Duplicates collapse in the set, so equal sizes mean that no two titles share the same joined
    // text.
    QCOMPARE(QSet<QString>(namesA.cbegin(), namesA.cend()).size(), namesA.size());
    // Series run from 1 to 40 episodes, each with at least two resolutions; some titles have only a trailer.
    int previewOnly = 0;
    for (const Title& t : a.titles) {
        // Holds for films and preview-only titles as well: episodeTotal is at least 1 even when
        // there is no episode to play.
        QVERIFY(t.episodeTotal >= 1 && t.episodeTotal <= 40);
        previewOnly += t.previewOnly() ? 1 : 0;
    }
    QVERIFY(previewOnly > 0);
}

} // namespace vesnor::test
