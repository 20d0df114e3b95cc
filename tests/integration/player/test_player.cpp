/*
 * Tests the playback controller with the real engine: the choice of resolution, late answers,
 * previews, stepping between episodes, the end of a clip, the rate, leaving, and the events sent.
 * Canned or delayed answers are set up before the title is opened, so that its first requests meet
 * them. Results are read from the title state, the engine, the toasts and the backend's request
 * log. Much of the work finishes later, so tests poll for what should happen and use fixed waits
 * to show that something does not.
 */
#include "player_fixture.h"

#include "core/detach.h"

using namespace vesnor;
using namespace vesnor::test;

class TestPlayer : public PlayerFixture {
    Q_OBJECT

private Q_SLOTS:
    // [A, B, C] starts on C; after choosing A the next episode keeps A's id.
    void resolutionFollowsTheViewerAcrossEpisodes() {
        const auto* t = series();
        QVERIFY(t);
        QJsonArray resources = threeResolutions(http(), t->episodes.first().vurlId);
        answerWith(ApiPaths::resourceVurlDetail, resources);
        open(*t);
        QTRY_VERIFY(title().currentResolution().has_value());
        // With no choice made yet the last entry wins: of the ids 11, 12 and 13 it is 13, whose
        // address is checked at index 2 below.
        QCOMPARE(title().currentResolution()->id, std::optional<qint64>(13));
        QCOMPARE(title().currentPlayUrlId(), t->episodes.first().vurlId);
        waitPlaying();
        QCOMPARE(engine()->address(), resources.at(2).toObject().value("url").toString());

        // Id 11 is the first entry, so the engine must move to the address at index 0.
        await(playback().changeResolution(11));
        QCOMPARE(title().currentResolution()->id, std::optional<qint64>(11));
        QCOMPARE(engine()->address(), resources.at(0).toObject().value("url").toString());

        // The canned list was built from the first episode's id, so the address stays the same
        // after the switch, and only currentPlayUrlId() tells the episodes apart.
        await(playback().switchEpisode(title().playList().at(1)));
        QCOMPARE(title().currentPlayUrlId(), t->episodes.at(1).vurlId);
        QCOMPARE(title().currentResolution()->id, std::optional<qint64>(11));
        // The same answer for every episode: ids match, so the viewer's choice is kept.
        QCOMPARE(engine()->address(), resources.at(0).toObject().value("url").toString());
        waitPlaying();
        // Resolutions are asked once per episode and opening.
        const int asked =
            int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size());
        // Both episodes have been asked for by now, so going back to the first must leave the
        // count as it was.
        await(playback().switchEpisode(title().playList().at(0)));
        QCOMPARE(int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size()), asked);
    }

    // A late episode list answers an opening that is no longer current: leaving the page before it
    // arrives never opens an address, and title A's late list never replaces title B's.
    void lateAnswersDoNotActOnALeftPage() {
        const auto* t = series();
        QVERIFY(t);
        devserver::Fault slow;
        slow.path = QStringLiteral("/Pc") + ApiPaths::resourceGetOnePlayList;
        slow.delayMs = 1500;
        // Only the first request for the list is slowed; later ones are answered at once.
        slow.times = 1;
        m_server->addFault(slow);
        QSignalSpy loads(engine(), &VideoEngine::fileLoaded);
        // Not awaited, because the page has to be left while the opening is still under way.
        detach(playback().open(request(*t)));
        // Leaving only after the backend has the request puts the reset between the question and
        // its answer.
        QTRY_COMPARE(m_server->requests(slow.path).size(), 1);
        await(playback().reset());
        // Longer than the 1500 ms delay, so the late list has arrived before the checks below.
        QTest::qWait(2500);
        QVERIFY2(engine()->address().isEmpty(), qPrintable(engine()->address()));
        QCOMPARE(loads.count(), 0);
        QVERIFY(title().playList().isEmpty());
        QCOMPARE(title().currentPlayUrlId(), 0);
        // The abandoned opening must not leave the title marked as loading either.
        QVERIFY(!title().loading());
    }
    void laterTitleKeepsItsList() {
        const auto* a = series();
        const auto* b = title([a](const devserver::Title& t) {
            return t.id != a->id && t.episodes.size() >= 2 && !t.hasPreview;
        });
        QVERIFY(a && b);
        devserver::Fault slow;
        slow.path = QStringLiteral("/Pc") + ApiPaths::resourceGetOnePlayList;
        slow.delayMs = 1500;
        slow.times = 1;
        m_server->addFault(slow);
        detach(playback().open(request(*a)));
        // Title A's request has to arrive first and use up the single delay; otherwise title B's
        // list could be the slow one.
        QTRY_COMPARE(m_server->requests(slow.path).size(), 1);
        open(*b);
        waitPlaying();
        QTest::qWait(2000); // A's list has arrived by now
        QCOMPARE(title().vodId(), QString::number(b->id));
        QCOMPARE(title().currentPlayUrlId(), b->episodes.first().vurlId);
        QCOMPARE(title().episodes().urls.size(), b->episodes.size());
        QCOMPARE(title().episodes().urls.first().vurlId, std::optional<qint64>(b->episodes.first().vurlId));
        QVERIFY(engine()->address().contains(QStringLiteral("/media/v/%1/").arg(b->episodes.first().vurlId)));
        QVERIFY(engine()->playing());
    }

    void previewOnlyTitlePlaysItsPreview() {
        const auto* t = title([](const devserver::Title& t) { return t.previewOnly() && t.hasPreview; });
        QVERIFY(t);
        open(*t);
        const auto list = title().playList();
        QCOMPARE(list.size(), 1);
        // The preview is the only entry of the list and has the id 0, so currentPlayUrlId() is 0
        // here although something plays; after a reset it is 0 as well.
        QCOMPARE(list.first().vurlId, std::optional<qint64>(0));
        QCOMPARE(list.first().name, std::optional<QString>(QStringLiteral("预览")));
        QCOMPARE(title().currentPlayUrlId(), 0);
        waitPlaying();
        QCOMPARE(engine()->address(), list.first().url.value_or(QString()));
        // No episode id: neither detail nor resolutions are asked for.
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetailShowOne).size(), 0);
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size(), 0);
    }

    void nextAndPreviousSayWhereTheyGo() {
        const auto* t = series();
        open(*t);
        QTRY_COMPARE(title().currentPlayUrlId(), t->episodes.first().vurlId);
        playback().playPrevious();
        // The toast is there as soon as the call returns, while the switch itself finishes later;
        // that is why the episode is polled for but the toast is not.
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有上一集"));
        playback().playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放下一集"));
        QTRY_COMPARE(title().currentPlayUrlId(), t->episodes.at(1).vurlId);
        playback().switchEpisodeAt(int(title().playList().size()) - 1);
        // The jump has to be complete first, or playNext() would still start from the second
        // episode.
        QTRY_VERIFY(title().isLastEpisode());
        playback().playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有下一集"));
        playback().playPrevious();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放上一集"));
    }

    void noAddressSaysSo() {
        const auto* t = series();
        answerWith(ApiPaths::resourceVurlDetail, QJsonArray{});
        // The single episode carries no url and its list of resolutions is empty, so there is no
        // address left to play.
        QJsonObject list{
            {"page", "1"},
            {"total_vod_vurl", "1"},
            {"urls", QJsonArray{QJsonObject{{"name", "第1集"}, {"vurl_id", t->episodes.first().vurlId}}}}};
        answerWith(ApiPaths::resourceGetOnePlayList, list);
        open(*t);
        QTRY_VERIFY(m_toasts.contains(QStringLiteral("播放地址获取失败")));
        QVERIFY(engine()->address().isEmpty());
    }

    // Several end signals within 100 ms are handled once: the episode is loaded again, paused at 0.
    void endOfEpisodeIsHandledOnce() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        // Created once the first load is over, so it counts only loads caused by the end signals.
        QSignalSpy loads(engine(), &VideoEngine::fileLoaded);
        // The three signals come at about 0, 30 and 60 ms, all within the 100 ms window.
        playback().onVideoCompleted();
        QTest::qWait(30);
        playback().onVideoCompleted();
        QTest::qWait(30);
        playback().onVideoCompleted();
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 5000);
        // Goes on past the window, so that a second load set off by a later signal would be seen.
        QTest::qWait(300);
        QCOMPARE(loads.size(), 1);
        QVERIFY(!engine()->playing());
        QVERIFY(engine()->position() < 0.5);
        // A known duration shows that the episode is loaded again and not merely stopped.
        QVERIFY(engine()->duration() > 0);
    }

    void realEndOfAShortClipStopsAtItsStart() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        // On an 8-second clip this goes to about 7 s, and the last second plays out by itself.
        engine()->seek(engine()->duration() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!engine()->playing() && engine()->position() < 0.5,
                                 10000);
        // The series has further episodes, yet the end of one does not move on to the next.
        QCOMPARE(title().currentPlayUrlId(), t->episodes.first().vurlId);
    }

    // Rates are compared as text, so 3.0 has to be shown as 3.0 and not as 3.
    void rateIsShownAsTheEngineReportsIt_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1.5") << "1.5" << "1.5";
        QTest::newRow("0.75") << "0.75" << "0.75";
        QTest::newRow("3.0") << "3.0" << "3.0";
        QTest::newRow("1.25") << "1.25" << "1.25";
    }
    void rateIsShownAsTheEngineReportsIt() {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        open(*series());
        waitPlaying();
        await(playback().changeRate(rate));
        // Polled, since the shown rate follows the engine's report and may come after changeRate()
        // has returned.
        QTRY_COMPARE(title().currentPlayRate(), shown);
        QCOMPARE(engine()->rate(), rate.toDouble());
    }

    // Leaving the page stops the title and forgets it (picture-in-picture, which keeps it playing, is
    // the page's decision: see the shell's UI test).
    void resetStopsAndForgetsTheTitle() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        await(playback().reset());
        QVERIFY(!engine()->playing());
        QVERIFY(engine()->address().isEmpty());
        QVERIFY(title().playList().isEmpty());
        QCOMPARE(title().currentPlayUrlId(), 0);
        QVERIFY(!title().videoInfo());
        QVERIFY(title().entrance().isEmpty());
        QCOMPARE(title().vodId(), QString::number(t->id)); // kept until the next title
    }

    void engineErrorBecomesAFailureEvent() {
        const auto* t = series();
        // The address points to a clip the backend does not have, so the error comes from the
        // engine and not from a failed request for the address.
        QJsonArray broken{
            QJsonObject{{"id", 1}, {"name", "坏"}, {"url", http() + "/media/v/0/missing/index.m3u8"}}};
        answerWith(ApiPaths::resourceVurlDetail, broken);
        open(*t);
        QList<QJsonObject> failures;
        // The assignment inside the condition keeps the list from the successful poll for the
        // checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(failures = sentEvents(QStringLiteral("ViewMovieFailSvr"))).isEmpty(),
                                 10000);
        const QJsonObject p = failures.first();
        QCOMPARE(p.value("movie_id").toString(), QString::number(t->id));
        QCOMPARE(p.value("movie_entrance").toString(), QStringLiteral("频道页"));
        QVERIFY(!p.value("fail_reason").toString().isEmpty());
        QVERIFY(p.contains("app_number") && p.contains("$os") && p.contains("IOS_frame"));
    }

    void leavingSendsTheViewingEvent() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        // Just over a second of viewing, so that the duration checked at the end reaches at least
        // 1.
        QTest::qWait(1200);
        await(playback().reset());
        QList<QJsonObject> views;
        QTRY_VERIFY(!(views = sentEvents(QStringLiteral("ViewMovieSvr"))).isEmpty());
        const QJsonObject p = views.first();
        QCOMPARE(p.value("movie_id").toString(), QString::number(t->id));
        QCOMPARE(p.value("entrance").toString(), QStringLiteral("频道页"));
        QCOMPARE(p.value("movie_country").toString(), t->area);
        QCOMPARE(p.value("movie_episode").toString(), t->episodes.first().name);
        // The event carries the score rounded to one decimal: a score of 8.46 would be expected as
        // 8.5.
        QCOMPARE(p.value("rating").toDouble(), QString::number(t->score, 'f', 1).toDouble());
        QCOMPARE(p.value("is_long_video").toBool(), false); // the clips are shorter than three minutes
        QCOMPARE(p.value("label").toString(), t->tags.join(','));
        QVERIFY(p.value("$event_duration").toInt() >= 1);
    }
};

// Stays in the global namespace, like the declaration through which the binary's main() finds it.
std::unique_ptr<QObject> makePlayerTests() {
    return std::make_unique<TestPlayer>();
}

#include "test_player.moc"
