/*
 * Tests the watch history from the service down to the stored JSON text, with a local backend
 * answering the requests. Most tests change the history through the service, then look at three
 * places: the store's list in memory, the text under the storage key, and the requests the backend
 * received. A restart in the middle of a test drops the memory and loads the stored text again,
 * which shows what was really saved. Backend answers are either its own or are replaced per path
 * to refuse, delay or return chosen records.
 */
#include "history_env.h"

#include "api/api_paths.h"
#include "core/detach.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/history_service.h"
#include "storage/storage_service.h"
#include "stores/history_store.h"
#include "stores/user_store.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <vector>

namespace vesnor::test {

namespace {

// Looked up at each call, because a restart registers new objects and a pointer kept from before
// would be stale.
HistoryService* service() {
    return HistoryEnv::service();
}
HistoryStore* store() {
    return HistoryEnv::store();
}

// Fills vodTitle and leaves vodName unset, unlike HistoryEnv::record, which does the opposite.
VodInfo vodInfo(const QString& vodId) {
    VodInfo info;
    info.vodId = vodId;
    info.vodTitle = QStringLiteral("title ") + vodId;
    return info;
}

// Reads the preference store, not the history store's list, so a change that was never saved does
// not show here.
QString stored(const QString& key = StorageKeys::videoHistory) {
    return StorageService::to()->getString(key);
}

// The text of what a task threw, or "" when it completed.
QString thrownBy(QCoro::Task<>&& task) {
    try {
        // A coroutine's exception comes out where its result is awaited, so the await has to be
        // inside the try block.
        await(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Undefined leaves the key out, while a null value is sent as null. The id is the same for each
// record made here, so a merge of several has to tell them apart by title and episode.
QJsonObject serverRecord(const QString& vodId, const QJsonValue& episode, const QJsonValue& nowtime) {
    QJsonObject o{{"id", "900"}, {"vod_id", vodId}, {"vod_name", "server name"}};
    if (!episode.isUndefined())
        o.insert("episode", episode);
    if (!nowtime.isUndefined())
        o.insert("nowtime", nowtime);
    return o;
}

} // namespace

// The backend is started once for the class; init() gives each test a fresh environment and opens
// the client on it.
class TestHistoryService : public QObject {
    Q_OBJECT

    HistoryEnv m_env;

    // Local records preloaded through the store, as a previous run would have left them.
    void preload(const QList<VideoHistory>& list) {
        // Written as text and loaded by a restart, so the records pass through the store's own
        // reading. Storage must already be open, which init() sees to.
        HistoryEnv::writeStored(StorageKeys::videoHistory, QString::fromUtf8(VideoHistory::listToJsonText(list)));
        m_env.restart();
        // Checks that the load dropped nothing before the test relies on the list.
        QCOMPARE(store()->historyList().size(), list.size());
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    void init() {
        m_env.fresh();
        m_env.open();
        // Opening the client signs the guest in, which talks to the backend; those requests must
        // not count in the tests.
        m_env.server().clearRequests();
    }
    // Destroys the registered objects while the environment and its backend are still there.
    void cleanup() { Registry::clear(); }

    // Three updates for two titles give the order 7, 2, 1 by vurlId: a record is identified by
    // title and episode together, and the latest change comes first.
    void localUpdateKeepsOneRecordPerEpisodeNewestFirst() {
        await(service()->updateLocalHistory(10, vodInfo("501"), 1, "第1集"));
        await(service()->updateLocalHistory(20, vodInfo("501"), 2, "第2集"));
        await(service()->updateLocalHistory(30, vodInfo("502"), 7, "第1集"));
        QList<VideoHistory> list = store()->historyList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).vurlId, 7);
        QCOMPARE(list.at(1).vurlId, 2);
        QVERIFY(list.at(2).saveTime);
        // A new record has both times set to the same moment. Updating it later clears saveTime
        // and moves only lastWatchTime, as checked below.
        QCOMPARE(list.at(2).saveTime, list.at(2).lastWatchTime);
        const QDateTime firstWatched = *list.at(2).lastWatchTime;

        // Watching episode 1 again moves it to the front with the new position and title state.
        VodInfo renamed = vodInfo("501");
        renamed.vodTitle = QStringLiteral("renamed");
        await(service()->updateLocalHistory(40, renamed, 1, "第1集"));
        list = store()->historyList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).vurlId, 1);
        QCOMPARE(list.at(0).playPosition, 40);
        QCOMPARE(list.at(0).vodInfo->vodTitle, QStringLiteral("renamed"));
        QVERIFY(!list.at(0).saveTime);
        // Not strictly later, because both updates can fall within the same millisecond.
        QVERIFY(*list.at(0).lastWatchTime >= firstWatched);
        QCOMPARE(list.at(1).vurlId, 7);

        QCOMPARE(service()->getEpisodeHistory("501", 1)->playPosition, 40);
        QCOMPARE(service()->getEpisodeHistory("501", 2)->playPosition, 20);
        // An unknown episode of a known title and a known episode number under an unknown title
        // both find nothing.
        QVERIFY(!service()->getEpisodeHistory("501", 3));
        QVERIFY(!service()->getEpisodeHistory("503", 1));
        // Saved as it changed.
        QCOMPARE(VideoHistory::listFromJsonText(stored().toUtf8()), list);
    }

    // The list starts as titles 1000 to 1099, with 1099 last and so the oldest. Updating 1099
    // moves it to the front and leaves 1098 last; adding 2000 then pushes 1098 out, and 1097 is
    // last.
    void theHundredAndFirstEpisodeDropsTheOldest() {
        QList<VideoHistory> full;
        for (int i = 0; i < HistoryStore::kMaxRecords; ++i)
            full << HistoryEnv::record(QString::number(1000 + i), 1, "第1集", i);
        preload(full);
        // An update of a record already there keeps all hundred.
        await(service()->updateLocalHistory(5, vodInfo("1099"), 1, "第1集"));
        QCOMPARE(store()->historyList().size(), 100);
        QCOMPARE(store()->historyList().last().vodInfo->vodId, QStringLiteral("1098"));

        await(service()->updateLocalHistory(5, vodInfo("2000"), 1, "第1集"));
        const QList<VideoHistory> list = store()->historyList();
        QCOMPARE(list.size(), 100);
        QCOMPARE(list.first().vodInfo->vodId, QStringLiteral("2000"));
        QCOMPARE(list.at(1).vodInfo->vodId, QStringLiteral("1099"));
        QCOMPARE(list.last().vodInfo->vodId, QStringLiteral("1097"));
        QVERIFY(!service()->getEpisodeHistory("1098", 1));
    }

    // The two sides count differently: the local list keeps one record for each episode, here two,
    // while the server keeps one card for the title, showing the episode reported last.
    void watchedEpisodesReachTheServerOneCardPerTitle() {
        const auto& title = m_env.series();
        const VodInfo vod = HistoryEnv::vodInfoOf(title);
        const auto& first = title.episodes.at(0);
        const auto& second = title.episodes.at(1);
        await(service()->addOrUpdateHistory(75, 12, vod, "https://media.example/1.m3u8", first.vurlId, first.name));
        await(service()->addOrUpdateHistory(80, 34, vod, "https://media.example/2.m3u8", second.vurlId, second.name));
        QCOMPARE(store()->historyList().size(), 2);

        const auto adds = m_env.requests(ApiPaths::userHistoryAdd);
        QCOMPARE(adds.size(), 2);
        const QJsonObject body = adds.last().jsonBody();
        QCOMPARE(body.value("app_id").toInt(), 1);
        QCOMPARE(body.value("phone_type").toInt(), 5);
        QCOMPARE(body.value("vod_id").toString(), QString::number(title.id));
        QCOMPARE(body.value("play_title").toString(), title.name);
        QCOMPARE(body.value("totaltime").toInt(), 80);
        QCOMPARE(body.value("nowtime").toInt(), 34);
        QCOMPARE(body.value("episode").toString(), second.name);
        // Read as a 64-bit integer, the width of vurlId; toInt() would give its default for a
        // number outside the int range.
        QCOMPARE(body.value("vurl_id").toInteger(), second.vurlId);
        QCOMPARE(body.value("play_url").toString(), QStringLiteral("https://media.example/2.m3u8"));

        const QList<History> remote = await(service()->fetchHistory());
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote.first().vodId, QString::number(title.id));
        QCOMPARE(remote.first().episode, second.name);
        // 34 seconds are shown as minutes and seconds; the hours appear only for longer positions.
        QCOMPARE(remote.first().nowTimeStr(), QStringLiteral("00:34"));
        QVERIFY(remote.first().vodSummary && remote.first().vodSummary->newContinue);
        // fetchHistory() asks for 100 records, as many as the local list can hold.
        QCOMPARE(m_env.requests(ApiPaths::userHistoryIndex).last().jsonBody().value("limit").toInt(), 100);
    }

    void refusedAddThrowsAfterTheLocalSave() {
        const QString error = thrownBy(service()->addOrUpdateHistory(60, 9, vodInfo("999999999"), "u", 1, "第1集"));
        // The prefix "Exception: " is 11 characters long, so a longer text means that a reason
        // follows it.
        QVERIFY2(error.startsWith(QStringLiteral("Exception: ")) && error.size() > 11, qPrintable(error));
        m_env.restart();
        // The position was stored before the server was asked, so the refusal reaches the caller
        // but does not undo the save.
        QCOMPARE(service()->getEpisodeHistory("999999999", 1)->playPosition, 9);
    }

    // The local position is 30 in each row. The server sends its position as text: a readable
    // number replaces 30 after being limited to the allowed range, an unreadable one leaves 30 as
    // it is, and a missing one counts as 0.
    void mergeOfAKnownEpisode_data() {
        QTest::addColumn<QJsonValue>("nowtime");
        QTest::addColumn<qint64>("position");
        QTest::newRow("a number") << QJsonValue("95") << qint64(95);
        QTest::newRow("not a number keeps the local position") << QJsonValue("1:35") << qint64(30);
        QTest::newRow("absent counts as 0") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        // The largest value a qint64 can hold: it parses, so the upper limit and not the parse
        // failure decides the result.
        QTest::newRow("huge is kept within a video's length")
            << QJsonValue("9223372036854775807") << VideoHistory::kMaxPositionSeconds;
        // The smallest qint64, which also parses and is then raised to 0.
        QTest::newRow("most negative is the start") << QJsonValue("-9223372036854775808") << qint64(0);
        QTest::newRow("negative is the start") << QJsonValue("-40") << qint64(0);
    }
    void mergeOfAKnownEpisode() {
        QFETCH(QJsonValue, nowtime);
        QFETCH(qint64, position);
        const VideoHistory mine = HistoryEnv::record("777", 71, "第3集", 30);
        // The record to be merged is placed second, so its move to the front can be seen.
        preload({HistoryEnv::record("778", 1, "第1集", 5), mine});
        m_env.answerWith(ApiPaths::userHistoryIndex, QJsonObject{{"list", QJsonArray{serverRecord("777", "第3集", nowtime)}}});

        const QList<History> result = await(service()->syncFromRemote(20));
        QCOMPARE(result.size(), 1);
        const QList<VideoHistory> list = store()->historyList();
        QCOMPARE(list.size(), 2);
        // The local title information stays; the name sent by the server does not replace it.
        QCOMPARE(list.first().vodInfo, mine.vodInfo);
        QCOMPARE(list.first().vurlId, 71);
        QCOMPARE(list.first().vurlName, QStringLiteral("第3集"));
        QCOMPARE(list.first().playPosition, position);
        // The preloaded record is a day old, so a strict comparison holds.
        QVERIFY(*list.first().lastWatchTime > *mine.lastWatchTime);
        QVERIFY(!list.first().saveTime);
        // A known episode already has its title and vurlId locally, so the merge needs no further
        // request.
        QVERIFY(m_env.requests(ApiPaths::resourceGetVodInfo).isEmpty());
        QCOMPARE(VideoHistory::listFromJsonText(stored().toUtf8()), list);
    }

    // Qt Test calls this after initTestCase() but before init(), so the catalogue can be read here
    // while the client's services are not yet open.
    void mergeOfAnUnknownRecord_data() {
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QJsonValue>("nowtime");
        QTest::addColumn<QString>("failing"); // an API path that answers 404
        QTest::addColumn<bool>("added");
        QTest::addColumn<std::optional<qint64>>("position");
        const QString second = m_env.series().episodes.at(1).name;
        QTest::newRow("listed episode") << second << QJsonValue("61") << QString() << true << std::optional<qint64>(61);
        // The episode is still added, but without a position: there is no local value to fall back
        // on as there is for a known episode.
        QTest::newRow("position not a number") << second << QJsonValue("abc") << QString() << true
                                               << std::optional<qint64>();
        QTest::newRow("episode no longer listed") << QStringLiteral("第999集") << QJsonValue("61") << QString() << false
                                                  << std::optional<qint64>();
        QTest::newRow("details unavailable") << second << QJsonValue("61") << ApiPaths::resourceGetVodInfo << false
                                             << std::optional<qint64>();
        QTest::newRow("episode list unavailable") << second << QJsonValue("61") << ApiPaths::resourceGetOnePlayList
                                                  << false << std::optional<qint64>();
    }
    // For an episode not known locally the merge asks for the title's details, then for its
    // episode list, and finds the vurlId by the episode's name. When one of these steps gives
    // nothing, the record is left out.
    void mergeOfAnUnknownRecord() {
        QFETCH(QString, episode);
        QFETCH(QJsonValue, nowtime);
        QFETCH(QString, failing);
        QFETCH(bool, added);
        QFETCH(std::optional<qint64>, position);
        const auto& title = m_env.series();
        const QString vodId = QString::number(title.id);
        m_env.answerWith(ApiPaths::userHistoryIndex, QJsonObject{{"list", QJsonArray{serverRecord(vodId, episode, nowtime)}}});
        if (!failing.isEmpty())
            m_env.failWith(failing, 404);

        // The server's records are returned in every row, also when none of them could be merged.
        QCOMPARE(await(service()->syncFromRemote(20)).size(), 1);
        const QList<VideoHistory> list = store()->historyList();
        QCOMPARE(list.size(), added ? 1 : 0);
        if (!added)
            return;
        const VideoHistory& r = list.first();
        QCOMPARE(r.vodInfo->vodId, vodId);
        QCOMPARE(r.vodInfo->vodName, title.name); // from the details, not from the server's record
        QCOMPARE(r.vurlId, title.episodes.at(1).vurlId);
        QCOMPARE(r.vurlName, episode);
        QCOMPARE(r.playPosition, position);
        QVERIFY(r.saveTime);
        const QJsonObject listBody = m_env.requests(ApiPaths::resourceGetOnePlayList).last().jsonBody();
        // The episode list is asked for as one page of 2000 entries, so the name is looked up in a
        // single answer.
        QCOMPARE(listBody.value("pageSize").toInt(), 2000);
        QCOMPARE(listBody.value("page").toInt(), 1);
    }

    // Each merged record goes to the front in turn: 1050, then 1060, then the new title, which
    // gives the order new title, 1060, 1050, 1000. The new title makes 101 records, so 1099 at the
    // end is dropped.
    void mergeMovesEachRecordForwardAndKeepsAHundred() {
        QList<VideoHistory> full;
        for (int i = 0; i < HistoryStore::kMaxRecords; ++i)
            full << HistoryEnv::record(QString::number(1000 + i), 1, "第1集", i);
        preload(full);
        const auto& title = m_env.series();
        m_env.answerWith(ApiPaths::userHistoryIndex,
                         QJsonObject{{"list", QJsonArray{serverRecord("1050", "第1集", "1"), serverRecord("1060", "第1集", "2"),
                                                         serverRecord(QString::number(title.id), title.episodes.at(0).name, "3"),
                                                         serverRecord("1070", QJsonValue(), "4")}}});
        QCOMPARE(await(service()->syncFromRemote(20)).size(), 4);
        const QList<VideoHistory> list = store()->historyList();
        QCOMPARE(list.size(), 100);
        // The server's last merged record ends up first; a record without an episode is skipped.
        QCOMPARE(list.at(0).vodInfo->vodId, QString::number(title.id));
        QCOMPARE(list.at(1).vodInfo->vodId, QStringLiteral("1060"));
        QCOMPARE(list.at(2).vodInfo->vodId, QStringLiteral("1050"));
        QCOMPARE(list.at(3).vodInfo->vodId, QStringLiteral("1000"));
        // Its episode was null, so the position is still the 70 it was preloaded with and not the
        // server's 4.
        QCOMPARE(service()->getEpisodeHistory("1070", 1)->playPosition, 70);
        QVERIFY(!service()->getEpisodeHistory("1099", 1)); // the oldest made room
        QCOMPARE(VideoHistory::listFromJsonText(stored().toUtf8()).size(), 100);
    }

    // A refusal, an empty list and a missing list pass without a warning. A list or record of the
    // wrong type is logged. In the last row vod_id is a number where the other records have text.
    void failedIndexLeavesTheLocalListAlone_data() {
        QTest::addColumn<QJsonValue>("answer"); // undefined: HTTP 404
        QTest::addColumn<bool>("logged");
        QTest::newRow("refused") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("empty list") << QJsonValue(QJsonObject{{"list", QJsonArray()}}) << false;
        QTest::newRow("no list") << QJsonValue(QJsonObject{{"total", 0}}) << false;
        QTest::newRow("list is not a list") << QJsonValue(QJsonObject{{"list", "x"}}) << true;
        QTest::newRow("record of the wrong shape") << QJsonValue(QJsonObject{{"list", QJsonArray{QJsonObject{{"vod_id", 5}}}}})
                                                   << true;
    }
    void failedIndexLeavesTheLocalListAlone() {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, logged);
        preload({HistoryEnv::record("777", 71, "第3集", 30)});
        // The stored text itself is kept for comparison, so a change in its content would show
        // even if the list still looked right.
        const QString before = stored();
        if (answer.isUndefined())
            m_env.failWith(ApiPaths::userHistoryIndex, 404);
        else
            m_env.answerWith(ApiPaths::userHistoryIndex, answer);
        // Only the beginning is matched, since the rest of the message depends on what was wrong.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^syncFromRemote failed: ")));
        // A failure does not throw here: the caller gets an empty list, the same as when the
        // server has no records.
        QVERIFY(await(service()->syncFromRemote(20)).isEmpty());
        QCOMPARE(stored(), before);
        QCOMPARE(store()->historyList().first().playPosition, 30);
    }

    void deleteRemovesEveryEpisodeOfTheTitle() {
        const auto& a = m_env.series(0);
        const auto& b = m_env.series(1);
        // Pointers are listed so that the episodes are not copied into the temporary list.
        for (const auto* episode : {&a.episodes.at(0), &a.episodes.at(1)})
            await(service()->addOrUpdateHistory(60, 5, HistoryEnv::vodInfoOf(a), "u", episode->vurlId, episode->name));
        await(service()->addOrUpdateHistory(60, 5, HistoryEnv::vodInfoOf(b), "u", b.episodes.at(0).vurlId,
                                            b.episodes.at(0).name));
        QList<History> remote = await(service()->fetchHistory());
        QCOMPARE(remote.size(), 2);
        // Title b was watched last and comes first, so the card of title a is the second one.
        const History card = remote.at(1); // title a, naming its second episode only
        QCOMPARE(card.vodId, QString::number(a.id));

        m_env.server().clearRequests();
        await(service()->deleteHistory(*card.id, *card.vodId));
        // The card names one episode, yet both local records of title a are gone, because the
        // removal goes by the title's id.
        QCOMPARE(store()->historyList().size(), 1);
        QCOMPARE(store()->historyList().first().vodInfo->vodId, QString::number(b.id));
        const auto deletes = m_env.requests(ApiPaths::userHistoryDelete);
        QCOMPARE(deletes.size(), 1);
        // The server expects text that looks like a list, for example "[57]", and not a JSON
        // array.
        QCOMPARE(deletes.first().jsonBody().value("ids"), QJsonValue(QStringLiteral("[") + *card.id + "]"));
        QCOMPARE(deletes.first().jsonBody().value("app_id").toInt(), 1);
        remote = await(service()->fetchHistory());
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote.first().vodId, QString::number(b.id));

        // The id goes between the brackets as it is, not quoted.
        await(service()->deleteHistory("57", "no such title"));
        QVERIFY(m_env.requests(ApiPaths::userHistoryDelete).last().body.contains(R"("ids":"[57]")"));

        m_env.restart();
        // The removal was saved too: a reload does not bring the deleted title back.
        QCOMPARE(store()->historyList().size(), 1);
    }

    // The local records are removed and saved before the server is asked. The refusal is thrown to
    // the caller, and neither the list nor the stored text is put back.
    void refusedDeleteKeepsTheLocalRemoval() {
        await(service()->updateLocalHistory(5, vodInfo("31"), 1, "第1集"));
        await(service()->updateLocalHistory(6, vodInfo("31"), 2, "第2集"));
        m_env.failWith(ApiPaths::userHistoryDelete, 403);
        const QString error = thrownBy(service()->deleteHistory("8", "31"));
        QVERIFY2(error.startsWith(QStringLiteral("Exception: ")) && error.size() > 11, qPrintable(error));
        QVERIFY(store()->historyList().isEmpty());
        // An emptied history is stored as an empty list; the key is not removed.
        QCOMPARE(stored(), QStringLiteral("[]"));
    }

    void fetchHistoryNeedsASession() {
        // Gives the server a record to return, so that the empty result below comes from the
        // missing session and not from an empty history.
        await(service()->addOrUpdateHistory(60, 5, HistoryEnv::vodInfoOf(m_env.series()), "u",
                                            m_env.series().episodes.at(0).vurlId, m_env.series().episodes.at(0).name));
        // Opened without a user store, so there is no signed-in account.
        m_env.restart(false);
        m_env.server().clearRequests();
        QVERIFY(await(service()->fetchHistory()).isEmpty());
        QVERIFY(m_env.requests(ApiPaths::userHistoryIndex).isEmpty());
    }

    void signOutClearsTheLocalHistory() {
        await(service()->updateLocalHistory(5, vodInfo("31"), 1, "第1集"));
        await(UserStore::to()->logout());
        // Waits for the list and the stored text in turn, as the clearing may still be under way
        // when logout() returns.
        QTRY_VERIFY(store()->historyList().isEmpty());
        QTRY_COMPARE(stored(), QStringLiteral("[]"));
        // The restart signs the guest in again, and the cleared local records must not come back
        // with it.
        m_env.restart();
        QVERIFY(store()->historyList().isEmpty());
    }

    // The rows fail at different depths: the JSON itself, its outermost type, a field's type and a
    // field's content. One bad element makes the whole list unreadable.
    void unreadableStoredListIsKeptAside_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << QStringLiteral("[{\"vurlId\": 1,");
        QTest::newRow("not a list") << QStringLiteral("{\"vurlId\": 1}");
        QTest::newRow("an element of the wrong type") << QStringLiteral("[{\"vurlId\": \"one\"}]");
        QTest::newRow("an unreadable time") << QStringLiteral("[{\"vurlId\": 1, \"lastWatchTime\": \"yesterday\"}]");
    }
    void unreadableStoredListIsKeptAside() {
        QFETCH(QString, text);
        HistoryEnv::writeStored(StorageKeys::videoHistory, text);
        // The stored list is read while the client opens, so the warning has to be announced
        // before the restart.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^加载历史记录失败: ")));
        m_env.restart();
        QVERIFY(store()->historyList().isEmpty());
        // The text is kept character for character under a second key, so the next save cannot
        // overwrite it.
        QCOMPARE(stored(StorageKeys::videoHistory + ".unreadable"), text);

        // The next save writes the new list and leaves the kept text where it is, across restarts.
        await(service()->updateLocalHistory(5, vodInfo("31"), 1, "第1集"));
        m_env.restart();
        QCOMPARE(store()->historyList().size(), 1);
        QCOMPARE(stored(StorageKeys::videoHistory + ".unreadable"), text);
    }

    // Episode 1 is saved twice, so the list is episode 1 at position 7, then episode 2 at 6.
    // Comparing whole lists also shows that the times survive being written and read.
    void savedHistorySurvivesARestart() {
        await(service()->updateLocalHistory(5, vodInfo("31"), 1, "第1集"));
        await(service()->updateLocalHistory(6, vodInfo("31"), 2, "第2集"));
        await(service()->updateLocalHistory(7, vodInfo("31"), 1, "第1集"));
        const QList<VideoHistory> before = store()->historyList();
        m_env.restart();
        QCOMPARE(store()->historyList(), before);
        QCOMPARE(service()->getEpisodeHistory("31", 2)->playPosition, 6);
    }

    // The player saves every few seconds without waiting for the previous save.
    void savesLandInTheOrderOfTheChanges() {
        // The tasks start when they are called and are held here, so forty saves can be under way
        // before the first is awaited.
        std::vector<QCoro::Task<>> saves;
        for (int position = 1; position <= 40; ++position)
            saves.push_back(service()->updateLocalHistory(position, vodInfo("31"), 1, "第1集"));
        for (auto& save : saves)
            await(std::move(save));
        m_env.restart();
        // Only the last position is right; an earlier save landing late would leave a smaller one.
        QCOMPARE(service()->getEpisodeHistory("31", 1)->playPosition, 40);
    }

    // Saves the player does not wait for are still written when the client closes right after them,
    // the last one last, each with the list as it was when it was asked for.
    void pendingSavesAreWrittenAtClose() {
        for (int position = 1; position <= 40; ++position)
            detach(service()->updateLocalHistory(position, vodInfo("31"), 1, "第1集"));
        detach(service()->updateLocalHistory(9, vodInfo("32"), 2, "第2集"));
        // Taken with no await after the calls: the list in memory changes at once and only the
        // writing is left pending. Forty updates of one episode and one of another make two
        // records.
        const QList<VideoHistory> saved = store()->historyList();
        QCOMPARE(saved.size(), 2);
        // Changed after the last save and not saved: not what the store was handed.
        QVERIFY(store()->removeTitle("31"));
        // Closing has to finish the pending writes. Title 31 being back afterwards shows that each
        // save carried its own copy of the list, made before the removal.
        m_env.restart();
        QCOMPARE(store()->historyList(), saved);
        QCOMPARE(service()->getEpisodeHistory("31", 1)->playPosition, 40);
    }

    // The server says position 61 for an episode that is unknown locally when the merge starts.
    // While the merge waits for the title's details the player saves position 5 for it, and that
    // local value must win.
    void positionSavedDuringAMergeIsKept() {
        const auto& title = m_env.series();
        const auto& second = title.episodes.at(1);
        const QString vodId = QString::number(title.id);
        m_env.answerWith(ApiPaths::userHistoryIndex, QJsonObject{{"list", QJsonArray{serverRecord(vodId, second.name, "61")}}});
        // Long enough for both saves below to finish while the details are still on their way.
        m_env.delay(ApiPaths::resourceGetVodInfo, 1500);

        // Started but not awaited, so the test can act while the merge waits.
        QCoro::Task<QList<History>> sync = service()->syncFromRemote(20);
        // The merge has found no local record for the episode and is waiting for the title's details.
        QTRY_VERIFY(!m_env.requests(ApiPaths::resourceGetVodInfo).isEmpty());
        // While the title's details are on their way the player saves twice, once for that very episode.
        await(service()->updateLocalHistory(77, vodInfo("4242"), 1, "第1集"));
        // From here the episode has a local record, so what the merge found before its request is
        // out of date.
        await(service()->updateLocalHistory(5, HistoryEnv::vodInfoOf(title), second.vurlId, second.name));
        QVERIFY(m_env.requests(ApiPaths::resourceGetOnePlayList).isEmpty()); // still waiting for the details
        QCOMPARE(await(std::move(sync)).size(), 1);

        const QList<VideoHistory> list = store()->historyList();
        // Two records: the episode was not added a second time, and the save for title 4242 was
        // not lost when the merge wrote its list.
        QCOMPARE(list.size(), 2);
        QCOMPARE(service()->getEpisodeHistory("4242", 1)->playPosition, 77);
        QCOMPARE(service()->getEpisodeHistory(vodId, second.vurlId)->playPosition, 5);
        m_env.restart();
        // The stored list agrees with the one in memory, so the merge did not save an older state
        // over the player's changes.
        QCOMPARE(store()->historyList(), list);
    }
};

// test_history_main.cpp declares this function itself, so its name and namespace have to match
// that declaration.
std::unique_ptr<QObject> makeHistoryServiceTest() {
    return std::make_unique<TestHistoryService>();
}

} // namespace vesnor::test

#include "test_history_service.moc"
