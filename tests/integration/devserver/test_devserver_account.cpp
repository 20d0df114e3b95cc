/*
 * Checks the answers that depend on a title's player data or on who is signed in. The tests pick a
 * title from the catalogue with findTitle(), post to the backend through api(), and compare the
 * answer with the title's own fields. Account state hangs on the token from guestToken(), so each
 * test that needs one signs up its own device id, and a second device shows that state is not
 * shared. Checks run in order, since later ones read what earlier calls stored. The restart test
 * runs servers of its own on a separate data directory.
 */
#include "devserver_test.h"
#include "shape_check.h"

namespace vesnor::test {

using namespace vesnor::devserver;
using T = QJsonValue::Type;

// Walks the calls a player makes for one series, feeding ids from one answer into the next: the
// title's record, its play list, then the detail and resolutions of one episode. Mismatched,
// unknown and preview-only titles follow.
void TestDevServer::playerRecords()
{
    // Three episodes guarantee that entries 0 and 1 of the play list, both used below, exist.
    const Title* series = findTitle([](const Title& t) { return t.typeId == Series && t.episodes.size() >= 3 && t.hasPreview; });
    QVERIFY(series);
    const QString vodId = QString::number(series->id);
    const QJsonObject info = api(QStringLiteral("/Resource/GetVodInfo"), {{"vod_id", vodId}}).data();
    const QJsonObject vod = info.value("vodInfo").toObject();
    // Text fields must be JSON strings: the client treats a number there as a malformed record.
    VERIFY_SHAPE(vod, {{"vod_id", T::String}, {"vod_name", T::String}, {"vod_scroe", T::String}, {"t_id", T::String},
                       {"vod_duration", T::Double}, {"videoTag", T::Array}, {"pre_video", T::String},
                       {"vod_use_content", T::String}, {"uploader", T::Object}, {"cid", T::String}});
    QCOMPARE(vod.value("vod_id").toString(), vodId);
    QVERIFY(!info.value("recommendVod").toArray().isEmpty());
    // The same key changes type between answers: t_id is text in vodInfo but a number in a
    // recommendation.
    VERIFY_SHAPE(info.value("recommendVod").toArray().first().toObject(),
                 {{"vod_id", T::String}, {"is_end", T::Bool}, {"t_id", T::Double}});

    // A page of 2000 is meant to hold the whole series, so the number of urls can be compared with
    // the catalogue's episode count. The paging values are sent as numbers and come back as text.
    const QJsonObject list = api(QStringLiteral("/Resource/GetOnePlayList"), {{"vod_id", vodId}, {"pageSize", 2000}, {"page", 1}}).data();
    VERIFY_SHAPE(list, {{"page", T::String}, {"page_size", T::String}, {"total_vod_vurl", T::String}, {"urls", T::Array}});
    const QJsonArray urls = list.value("urls").toArray();
    QCOMPARE(urls.size(), series->episodes.size());
    const QJsonObject second = urls.at(1).toObject();
    VERIFY_SHAPE(second, {{"name", T::String}, {"vurl_id", T::Double}, {"url", T::String}, {"isApp", T::Bool}});

    // The play list gives vurl_id as a number and it is sent back unchanged, yet this answer
    // carries it as text.
    const QJsonObject detail = api(QStringLiteral("/Resource/VurlDetail/showOne"),
                                   {{"vod_id", vodId}, {"vurl_id", second.value("vurl_id")}}).data();
    VERIFY_SHAPE(detail, {{"vurl_id", T::String}, {"show_start_end_button", T::Bool}, {"time_source", T::Double},
                          {"start_at", T::Double}, {"end_at", T::Double}});
    const QJsonArray resolutions = api(QStringLiteral("/Resource/vurlDetail"), {{"vurl_id", second.value("vurl_id")}}).list();
    QVERIFY(resolutions.size() >= 2);
    VERIFY_SHAPE(resolutions.last().toObject(), {{"id", T::Double}, {"resolution", T::String}, {"url", T::String}, {"name", T::String}});
    // Resolution ids are the same on every episode, so a chosen resolution carries over.
    const QJsonArray other = api(QStringLiteral("/Resource/vurlDetail"), {{"vurl_id", urls.at(0).toObject().value("vurl_id")}}).list();
    // Comparing the last entries also requires both episodes to list their resolutions in the same
    // order.
    QCOMPARE(other.last().toObject().value("id"), resolutions.last().toObject().value("id"));

    // An episode of another title is not part of this one.
    const Title* film = findTitle([](const Title& t) { return t.typeId == Film && !t.episodes.isEmpty(); });
    // The episode id is a real one that belongs to a film, so the 404 comes from the pairing with
    // this series and not from an unknown id.
    QCOMPARE(api(QStringLiteral("/Resource/VurlDetail/showOne"), {{"vod_id", vodId}, {"vurl_id", film->episodes.first().vurlId}}).code(), 404);
    QCOMPARE(api(QStringLiteral("/Resource/GetVodInfo"), {{"vod_id", "99999999"}}).code(), 404);

    const Title* trailer = findTitle([](const Title& t) { return t.previewOnly(); });
    QVERIFY(trailer);
    const QString trailerId = QString::number(trailer->id);
    // A preview-only title has nothing in its play list, and its record must still offer a stream
    // in pre_video.
    QVERIFY(api(QStringLiteral("/Resource/GetOnePlayList"), {{"vod_id", trailerId}, {"pageSize", 2000}, {"page", 1}}).data().value("urls").toArray().isEmpty());
    QVERIFY(!api(QStringLiteral("/Resource/GetVodInfo"), {{"vod_id", trailerId}}).data().value("vodInfo").toObject().value("pre_video").toString().isEmpty());

    const QJsonObject comments = api(QStringLiteral("/Resource/VodComment"), {{"vod_id", vodId}, {"pageSize", 500}, {"page", 1}}).data();
    QCOMPARE(comments.value("total").toInt(), series->comments.size());
    // The catalogue may give a series no comments, and first() must not be called on an empty
    // array.
    if (!series->comments.isEmpty())
        VERIFY_SHAPE(comments.value("list").toArray().first().toObject(),
                     {{"id", T::String}, {"content", T::String}, {"like", T::String}, {"add_date", T::String}, {"app_user", T::Object}});
}

// time_source tells where an episode's skip points come from: 1 for points the catalogue holds, 2
// for points the viewer saved, 0 for none. The second title goes through 0, 2 and back to 0 as
// points are saved and cleared.
void TestDevServer::skipPointTimeSources()
{
    const QByteArray token = guestToken(QStringLiteral("skip-device"));
    // Asks about a title's first episode under the first device's token, which is why the check
    // with the second account below spells its request out.
    auto detailOf = [&](const Title* t) {
        return api(QStringLiteral("/Resource/VurlDetail/showOne"),
                   {{"vod_id", QString::number(t->id)}, {"vurl_id", t->episodes.first().vurlId}}, token).data();
    };
    const Title* withPoints = findTitle([](const Title& t) { return !t.episodes.isEmpty() && t.episodes.first().openingAt > 0; });
    QVERIFY(withPoints);
    const QJsonObject own = detailOf(withPoints);
    QCOMPARE(own.value("time_source").toInt(), 1);
    QCOMPARE(own.value("start_at").toInt(), withPoints->episodes.first().openingAt);
    // The closing point has to fall before the end of the episode, not on it.
    QVERIFY(own.value("end_at").toInt() < withPoints->episodes.first().seconds);

    // The title must have no opening point of its own, or the answer could not start out at
    // time_source 0.
    const Title* plain = findTitle([](const Title& t) {
        return t.typeId == Series && t.episodes.size() > 1 && t.episodes.first().openingAt == 0;
    });
    QVERIFY(plain);
    QCOMPARE(detailOf(plain).value("time_source").toInt(), 0);
    const QString vodId = QString::number(plain->id);
    const QString path = QStringLiteral("/Resource/UserVod/editOrAddOne");
    // Each call sets one side and sends 0 for the other; the other side is kept.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"start_at", 30}, {"end_at", 0}}, token).code(), 200);
    // After the first call the stored pair is 30 and 0. This one sends 0 and 50 and must leave 30
    // and 50; if a 0 overwrote the stored side, start_at would read 0 below.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"start_at", 0}, {"end_at", 50}}, token).code(), 200);
    const QJsonObject viewer = detailOf(plain);
    QCOMPARE(viewer.value("time_source").toInt(), 2);
    QCOMPARE(viewer.value("start_at").toInt(), 30);
    QCOMPARE(viewer.value("end_at").toInt(), 50);
    // The points are the viewer's: another account does not see them.
    const QByteArray other = guestToken(QStringLiteral("skip-device-2"));
    QCOMPARE(api(QStringLiteral("/Resource/VurlDetail/showOne"),
                 {{"vod_id", vodId}, {"vurl_id", plain->episodes.first().vurlId}}, other).data().value("time_source").toInt(), 0);
    // Zero on both sides is the exception to keeping the other side: it clears the saved points,
    // and the episode falls back to time_source 0.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"start_at", 0}, {"end_at", 0}}, token).code(), 200);
    QCOMPARE(detailOf(plain).value("time_source").toInt(), 0);
    // The body is a valid one, so the missing token alone causes the 401.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"start_at", 10}, {"end_at", 0}}).code(), 401);
}

// Sign-in works only once the device has an account, so the refusal has to be checked before
// guestToken() is called with the same uid. Signing in again issues a new token for the existing
// account, and the earlier token keeps working.
void TestDevServer::deviceSignInAndProfile()
{
    const QString signIn = QStringLiteral("/Authentication/Device/signIn");
    const QJsonObject device{{"phone_type", 5}, {"uid", "A1B2-C3D4"}};
    QCOMPARE(api(signIn, device).code(), 403); // no account for this device yet
    const QByteArray first = guestToken(QStringLiteral("A1B2-C3D4"));
    QVERIFY(!first.isEmpty());
    const Answer again = api(signIn, device);
    QCOMPARE(again.code(), 200);
    const QByteArray second = again.data().value("token").toString().toLatin1();
    QVERIFY(!second.isEmpty() && second != first);

    const QJsonObject a = api(QStringLiteral("/AppUser/showOne"), {}, first).data();
    const QJsonObject b = api(QStringLiteral("/AppUser/showOne"), {}, second).data();
    QCOMPARE(a.value("id"), b.value("id")); // both tokens belong to the device's one guest account
    // An exact field count catches a field that is added or dropped, which the shape check below
    // would not notice if the field is not listed there.
    QCOMPARE(a.size(), 24);
    VERIFY_SHAPE(a, {{"id", T::String}, {"username", T::String}, {"mobile", T::String}, {"pic", T::String},
                     {"vipType", T::Double}, {"vip", T::Double}, {"add_datetime", T::String}, {"code", T::String}});
    QCOMPARE(a.value("mobile").toString(), QString()); // a guest
    QCOMPARE(api(QStringLiteral("/AppUser/showOne")).code(), 401);
    // An unknown token gets the same 401 as no token at all.
    QCOMPARE(api(QStringLiteral("/AppUser/showOne"), {}, "not-a-token").code(), 401);
}

// Follows auto_play_next from its default "1" through an accepted change to "0" and then a refused
// one.
void TestDevServer::userConfigRoundTrip()
{
    const QByteArray token = guestToken(QStringLiteral("config-device"));
    const QJsonObject initial = api(QStringLiteral("/Config/getUserConfig"), {}, token).data();
    // Compares the whole object, so an extra key fails as well as a wrong default. The switches
    // are the texts "0" and "1", not booleans.
    QCOMPARE(initial, (QJsonObject{{"auto_skip_intro_outro", "1"}, {"auto_play_next", "1"}}));
    QCOMPARE(api(QStringLiteral("/Config/setUserConfig"), {{"configs", QJsonObject{{"auto_skip_intro_outro", "1"}, {"auto_play_next", "0"}}}}, token).code(), 200);
    QCOMPARE(api(QStringLiteral("/Config/getUserConfig"), {}, token).data().value("auto_play_next").toString(), QStringLiteral("0"));
    const Answer bad = api(QStringLiteral("/Config/setUserConfig"), {{"configs", QJsonObject{{"auto_play_next", "maybe"}}}}, token);
    QCOMPARE(bad.code(), 400);
    // The stored value differs from the default "1" by now, so reading "0" shows that the refused
    // call neither changed the setting nor reset it.
    QCOMPARE(api(QStringLiteral("/Config/getUserConfig"), {}, token).data().value("auto_play_next").toString(), QStringLiteral("0"));
}

// Adds the series, then the film, then the series again at its second episode. Three calls must
// leave two records, with the series back at the front and carrying its latest episode and
// position.
void TestDevServer::historyKeepsOneRecordPerTitle()
{
    const QByteArray token = guestToken(QStringLiteral("history-device"));
    const Title* a = findTitle([](const Title& t) { return t.typeId == Series && t.episodes.size() >= 2; });
    const Title* b = findTitle([](const Title& t) { return t.typeId == Film && !t.episodes.isEmpty(); });
    // Takes name, length and vurl_id from the same catalogue episode, so the record sent is
    // consistent. The index must exist, hence the search for a series with at least two episodes.
    auto add = [&](const Title* t, int episode, int position) {
        const Episode& e = t->episodes.at(episode);
        return api(QStringLiteral("/UserHistory/add"),
                   {{"app_id", 1}, {"phone_type", 5}, {"vod_id", QString::number(t->id)}, {"play_title", t->tagline},
                    {"totaltime", e.seconds}, {"nowtime", position}, {"episode", e.name}, {"vurl_id", e.vurlId},
                    {"play_url", "http://127.0.0.1/x.m3u8"}}, token);
    };
    QCOMPARE(add(a, 0, 12).code(), 200);
    QCOMPARE(add(b, 0, 40).code(), 200);
    QCOMPARE(add(a, 1, 33).code(), 200);
    const QJsonArray list = api(QStringLiteral("/UserHistory/index"), {{"page", 1}, {"limit", 20}, {"app_id", 1}, {"phone_type", 5}}, token)
                                .data().value("list").toArray();
    QCOMPARE(list.size(), 2);
    const QJsonObject newest = list.first().toObject();
    VERIFY_SHAPE(newest, {{"id", T::String}, {"vod_id", T::String}, {"nowtime", T::String}, {"totaltime", T::String},
                          {"episode", T::String}, {"vurl_id", T::Double}, {"vod_type", T::Double}, {"vod", T::Object}});
    VERIFY_SHAPE(newest.value("vod").toObject(), {{"d_id", T::Double}, {"d_name", T::String}, {"vod_continu", T::Double}, {"new_continue", T::String}});
    QCOMPARE(newest.value("vod_id").toString(), QString::number(a->id));
    QCOMPARE(newest.value("episode").toString(), a->episodes.at(1).name);
    // The position went out as the number 33 and comes back as text.
    QCOMPARE(newest.value("nowtime").toString(), QStringLiteral("33"));

    const QString id = newest.value("id").toString();
    // ids is one text holding a bracketed list. For a record id of 12, "12" is refused and "[12]"
    // is accepted.
    QCOMPARE(api(QStringLiteral("/UserHistory/delete"), {{"app_id", 1}, {"phone_type", 5}, {"ids", id}}, token).code(), 400);
    QCOMPARE(api(QStringLiteral("/UserHistory/delete"), {{"app_id", 1}, {"phone_type", 5}, {"ids", "[" + id + "]"}}, token).code(), 200);
    QCOMPARE(api(QStringLiteral("/UserHistory/index"), {{"page", 1}, {"limit", 20}, {"app_id", 1}, {"phone_type", 5}}, token)
                 .data().value("list").toArray().size(), 1);
    // Another account's history is its own.
    QCOMPARE(api(QStringLiteral("/UserHistory/index"), {{"page", 1}, {"limit", 20}, {"app_id", 1}, {"phone_type", 5}},
                 guestToken(QStringLiteral("history-device-2"))).data().value("list").toArray().size(), 0);
    // The token is valid here, so the 404 is about the title, which the catalogue does not have.
    QCOMPARE(api(QStringLiteral("/UserHistory/add"),
                 {{"app_id", 1}, {"phone_type", 5}, {"vod_id", "99999999"}, {"totaltime", 1}, {"nowtime", 1},
                  {"episode", "x"}, {"vurl_id", 1}}, token).code(), 404);
}

// Adds one comment and reads the list back without a token, as reading needs no account. Then come
// the contents that are refused and the call without a sign-in.
void TestDevServer::commentsAdd()
{
    const QByteArray token = guestToken(QStringLiteral("comment-device"));
    const Title* t = findTitle([](const Title& t) { return t.typeId == Animation; });
    const QString vodId = QString::number(t->id);
    const QString path = QStringLiteral("/Resource/VodComment/add");
    QCOMPARE(api(path, {{"vod_id", vodId}, {"content", "第一条评论"}, {"phone_type", 5}}, token).code(), 200);
    const QJsonObject list = api(QStringLiteral("/Resource/VodComment"), {{"vod_id", vodId}, {"pageSize", 500}, {"page", 1}}).data();
    // The total covers the catalogue's own comments plus the one just added. The new one must also
    // come first, as the next check reads entry 0.
    QCOMPARE(list.value("total").toInt(), t->comments.size() + 1);
    QCOMPARE(list.value("list").toArray().first().toObject().value("content").toString(), QStringLiteral("第一条评论"));
    // Text of nothing but spaces counts as empty.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"content", "   "}, {"phone_type", 5}}, token).code(), 400);
    // 301 characters are already too many, although the text is otherwise valid.
    QCOMPARE(api(path, {{"vod_id", vodId}, {"content", QString(301, QLatin1Char('x'))}, {"phone_type", 5}}, token).code(), 400);
    QCOMPARE(api(path, {{"vod_id", vodId}, {"content", "匿名"}, {"phone_type", 5}}).code(), 401);
}

// Runs the same add call before and after a phone number is bound to the account, then checks how
// favourites are split by kind, which field types are accepted and how records are removed.
void TestDevServer::favouritesByKindForPhoneUsers()
{
    const QByteArray token = guestToken(QStringLiteral("favourites-device"));
    const Title* film = findTitle([](const Title& t) { return t.typeId == Film; });
    const Title* drama = findTitle([](const Title& t) { return t.typeId == ShortDrama; });
    // Takes type as a raw JSON value so that text, null and a number can be sent through the same
    // call.
    const auto add = [&](const Title* t, const QJsonValue& type) {
        return api(QStringLiteral("/UserCollect/add"), {{"app_id", 1}, {"phone_type", 5}, {"vod_id", t->id}, {"type", type}},
                   token);
    };
    const auto list = [&](int tId, int pageSize = 10000) {
        return api(QStringLiteral("/UserCollect/newIndex"),
                   {{"app_id", 1}, {"phone_type", 5}, {"t_id", tId}, {"page", 1}, {"page_size", pageSize}}, token);
    };
    // A guest lists nothing and may not add.
    QCOMPARE(list(1).code(), 200);
    QCOMPARE(list(1).data().value("list").toArray().size(), 0);
    // The token is valid, so this is a 403 and not a 401: the account is known but has no phone
    // number yet. The message must not be empty.
    const Answer refused = add(film, "1");
    QCOMPARE(refused.code(), 403);
    QVERIFY(!refused.json.value("msg").toString().isEmpty());

    // The profile gives the account id as text, while bindPhone() takes a number.
    const qint64 accountId = api(QStringLiteral("/AppUser/showOne"), {}, token).data().value("id").toString().toLongLong();
    QVERIFY(m_server->bindPhone(accountId, QStringLiteral("86"), QStringLiteral("13800138000")));
    // No account has the id -1, and bindPhone() reports that by returning false.
    QVERIFY(!m_server->bindPhone(-1, QStringLiteral("86"), QStringLiteral("13800138000")));
    QCOMPARE(add(film, "1").code(), 200);
    QCOMPARE(add(film, "1").code(), 200); // once per title
    QCOMPARE(add(drama, QJsonValue::Null).code(), 200);
    QCOMPARE(add(film, 1).code(), 400);                                        // "type" is text or null
    QCOMPARE(api(QStringLiteral("/UserCollect/add"), {{"app_id", 1}, {"phone_type", 5}, {"vod_id", QString::number(film->id)},
                                                      {"type", "1"}}, token).code(), 400); // "vod_id" is an integer

    const Answer films = list(1);
    const QJsonArray filmList = films.data().value("list").toArray();
    // Both adds of the film returned 200, yet only one entry may exist. The short drama must not
    // appear here either.
    QCOMPARE(filmList.size(), 1);
    VERIFY_SHAPE(films.data(), {{"total", T::Double}, {"total_page", T::Double}, {"list", T::Array}, {"page", T::Double},
                                {"page_size", T::Double}});
    const QJsonObject entry = filmList.first().toObject();
    VERIFY_SHAPE(entry, {{"id", T::Double}, {"vod_id", T::Double}, {"addtime", T::Double}, {"vod_pic", T::String},
                         {"vod_name", T::String}, {"vod_total", T::Double}, {"vod_scroe", T::String},
                         {"vod_continu", T::Double}, {"d_type", T::Double}, {"new_continue", T::String},
                         {"t_id", T::Double}, {"is_end", T::Bool}});
    QCOMPARE(entry.value("vod_id").toInteger(), film->id);
    // Short dramas are kept under their own favourites kind.
    QCOMPARE(list(64).data().value("list").toArray().first().toObject().value("vod_id").toInteger(), drama->id);
    // The other calls ask for 10000 entries and succeed, so 10000 is the largest page size and
    // 10001 the first one refused.
    QCOMPARE(list(1, 10001).code(), 400);

    // Deleting goes by the id of the favourites record, not by the vod_id of the title.
    const QString id = QString::number(entry.value("id").toInteger());
    const auto remove = [&](const QJsonValue& ids) {
        return api(QStringLiteral("/UserCollect/delete"), {{"app_id", 1}, {"phone_type", 5}, {"ids", ids}}, token);
    };
    QCOMPARE(remove(id).code(), 400);
    // A real JSON array is refused just like the bare id; only the bracketed text below is
    // accepted.
    QCOMPARE(remove(QJsonArray{entry.value("id")}).code(), 400);
    QCOMPARE(remove("[" + id + "]").code(), 200);
    QCOMPARE(list(1).data().value("list").toArray().size(), 0);
    // Removing the film's record must leave the short drama in its own list.
    QCOMPARE(list(64).data().value("list").toArray().size(), 1);
}

// Fills one server with a history record and a favourite, ends it, and starts a second one on the
// same directory. The same token must then still reach both.
void TestDevServer::stateSurvivesRestart()
{
    QTemporaryDir dir;
    DevServerOptions options;
    options.dataDir = dir.path();
    options.media = false;
    QByteArray token;
    // The title comes from findTitle() and not from the servers started below, so its ids must
    // exist in their catalogues too; otherwise the add calls would not return 200.
    const Title* t = findTitle([](const Title& t) { return t.typeId == Film && !t.episodes.isEmpty(); });
    const QJsonObject history{{"app_id", 1}, {"phone_type", 5}, {"vod_id", QString::number(t->id)}, {"totaltime", 60},
                              {"nowtime", 21}, {"episode", t->episodes.first().name}, {"vurl_id", t->episodes.first().vurlId}};
    {
        // The enclosing block destroys this server before state.json is read and before the second
        // one starts, so the second can only know what the first has stored.
        DevServer first(options);
        QVERIFY(first.start());
        LoopbackClient client(first.caFile());
        const QUrl base = first.apiBaseUrl();
        token = client.post(QUrl(base.toString() + "/Pc/Authentication/Device/signUp"), {{"phone_type", 5}, {"uid", "restart"}})
                    .data().value("token").toString().toLatin1();
        QCOMPARE(client.post(QUrl(base.toString() + "/Pc/UserHistory/add"), history, token).code(), 200);
        const qint64 accountId = client.post(QUrl(base.toString() + "/Pc/AppUser/showOne"), {}, token)
                                     .data().value("id").toString().toLongLong();
        // Without a bound phone number the favourite below would be refused with 403.
        QVERIFY(first.bindPhone(accountId, QStringLiteral("86"), QStringLiteral("13800138000")));
        QCOMPARE(client.post(QUrl(base.toString() + "/Pc/UserCollect/add"),
                             {{"app_id", 1}, {"phone_type", 5}, {"vod_id", t->id}, {"type", "1"}}, token).code(), 200);
    }
    // The token never reaches the state file in the clear.
    QFile state(dir.filePath(QStringLiteral("state.json")));
    QVERIFY(state.open(QIODevice::ReadOnly));
    QVERIFY(!state.readAll().contains(token));

    DevServer second(options);
    QVERIFY(second.start());
    LoopbackClient client(second.caFile());
    // Uses the token issued by the first server. The second must recognise it even though the
    // state file does not contain its text.
    const Answer list = client.post(QUrl(second.apiBaseUrl().toString() + "/Pc/UserHistory/index"),
                                    {{"page", 1}, {"limit", 20}, {"app_id", 1}, {"phone_type", 5}}, token);
    QCOMPARE(list.code(), 200);
    QCOMPARE(list.data().value("list").toArray().first().toObject().value("nowtime").toString(), QStringLiteral("21"));
    const Answer favourites = client.post(QUrl(second.apiBaseUrl().toString() + "/Pc/UserCollect/newIndex"),
                                          {{"app_id", 1}, {"phone_type", 5}, {"t_id", 1}, {"page", 1}, {"page_size", 20}}, token);
    QCOMPARE(favourites.data().value("list").toArray().first().toObject().value("vod_id").toInteger(), t->id);
}

} // namespace vesnor::test
