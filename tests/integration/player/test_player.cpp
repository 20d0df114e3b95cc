#include "player_fixture.h"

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
        QTRY_VERIFY(m_player->currentResolution().has_value());
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(13));
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
        waitPlaying();
        QCOMPARE(m_player->player()->address(), resources.at(2).toObject().value("url").toString());

        await(m_player->changeResolution(11));
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(11));
        QCOMPARE(m_player->player()->address(), resources.at(0).toObject().value("url").toString());

        await(m_player->switchEpisode(m_player->playList().at(1)));
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.at(1).vurlId);
        QCOMPARE(m_player->currentResolution()->id, std::optional<qint64>(11));
        // The same answer for every episode: ids match, so the viewer's choice is kept.
        QCOMPARE(m_player->player()->address(), resources.at(0).toObject().value("url").toString());
        waitPlaying();
        // Resolutions are asked once per episode and opening.
        const int asked =
            int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size());
        await(m_player->switchEpisode(m_player->playList().at(0)));
        QCOMPARE(int(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size()), asked);
    }

    void previewOnlyTitlePlaysItsPreview() {
        const auto* t = title([](const devserver::Title& t) { return t.previewOnly() && t.hasPreview; });
        QVERIFY(t);
        open(*t);
        const auto list = m_player->playList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().vurlId, std::optional<qint64>(0));
        QCOMPARE(list.first().name, std::optional<QString>(QStringLiteral("预览")));
        QCOMPARE(m_player->currentPlayUrlId(), 0);
        waitPlaying();
        QCOMPARE(m_player->player()->address(), list.first().url.value_or(QString()));
        // No episode id: neither detail nor resolutions are asked for.
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetailShowOne).size(), 0);
        QCOMPARE(m_server->requests(QStringLiteral("/Pc") + ApiPaths::resourceVurlDetail).size(), 0);
    }

    void nextAndPreviousSayWhereTheyGo() {
        const auto* t = series();
        open(*t);
        QTRY_COMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
        m_player->playPrevious();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有上一集"));
        m_player->playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放下一集"));
        QTRY_COMPARE(m_player->currentPlayUrlId(), t->episodes.at(1).vurlId);
        m_player->switchEpisodeAt(int(m_player->playList().size()) - 1);
        QTRY_VERIFY(m_player->isLastEpisode());
        m_player->playNext();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("没有下一集"));
        m_player->playPrevious();
        QCOMPARE(m_toasts.constLast(), QStringLiteral("播放上一集"));
    }

    void noAddressSaysSo() {
        const auto* t = series();
        answerWith(ApiPaths::resourceVurlDetail, QJsonArray{});
        QJsonObject list{
            {"page", "1"},
            {"total_vod_vurl", "1"},
            {"urls", QJsonArray{QJsonObject{{"name", "第1集"}, {"vurl_id", t->episodes.first().vurlId}}}}};
        answerWith(ApiPaths::resourceGetOnePlayList, list);
        open(*t);
        QTRY_VERIFY(m_toasts.contains(QStringLiteral("播放地址获取失败")));
        QVERIFY(m_player->player()->address().isEmpty());
    }

    // Several end signals within 100 ms are handled once: the episode is loaded again, paused at 0.
    void endOfEpisodeIsHandledOnce() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        QSignalSpy loads(m_player->player(), &VideoEngine::fileLoaded);
        m_player->onVideoCompleted();
        QTest::qWait(30);
        m_player->onVideoCompleted();
        QTest::qWait(30);
        m_player->onVideoCompleted();
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 5000);
        QTest::qWait(300);
        QCOMPARE(loads.size(), 1);
        QVERIFY(!m_player->player()->playing());
        QVERIFY(m_player->player()->position() < 0.5);
        QVERIFY(m_player->player()->duration() > 0);
    }

    void realEndOfAShortClipStopsAtItsStart() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        m_player->player()->seek(m_player->player()->duration() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->player()->playing() && m_player->player()->position() < 0.5,
                                 10000);
        QCOMPARE(m_player->currentPlayUrlId(), t->episodes.first().vurlId);
    }

    void rateIsShownAsTheEngineReportsIt_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("icon");
        QTest::newRow("1.5") << "1.5"
                             << "1.5"
                             << "icon_speed_1_5_n.png";
        QTest::newRow("0.75") << "0.75"
                              << "0.75"
                              << "icon_speed_0_75_n.png";
        QTest::newRow("3.0") << "3.0"
                             << "3.0"
                             << "icon_speed_3_0_n.png";
        QTest::newRow("1.25 shows the 1.0 picture") << "1.25"
                                                    << "1.25"
                                                    << "icon_speed_1_0_n.png";
    }
    void rateIsShownAsTheEngineReportsIt() {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(QString, icon);
        open(*series());
        waitPlaying();
        await(m_player->changeRate(rate));
        QTRY_COMPARE(m_player->currentPlayRate(), shown);
        QVERIFY(m_player->rateIcon().endsWith(icon));
        QCOMPARE(m_player->player()->rate(), rate.toDouble());
    }

    void resetStopsUnlessPictureInPicture() {
        const auto* t = series();
        open(*t);
        waitPlaying();
        RootController::to()->selectVideoPlayer(QVariantMap{{"id", QString::number(t->id)}});
        RootController::to()->startPictureInPicture(PipSource::videoPlayer);
        QVERIFY(RootController::to()->pipMode());
        await(m_player->reset());
        QVERIFY(m_player->player()->playing());
        QVERIFY(!m_player->playList().isEmpty());

        RootController::to()->dismissPictureInPicture();
        await(m_player->reset());
        QVERIFY(!m_player->player()->playing());
        QVERIFY(m_player->playList().isEmpty());
        QCOMPARE(m_player->currentPlayUrlId(), 0);
        QVERIFY(!m_player->videoInfo());
    }

    void engineErrorBecomesAFailureEvent() {
        const auto* t = series();
        QJsonArray broken{
            QJsonObject{{"id", 1}, {"name", "坏"}, {"url", http() + "/media/v/0/missing/index.m3u8"}}};
        answerWith(ApiPaths::resourceVurlDetail, broken);
        open(*t);
        QList<QJsonObject> failures;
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
        QTest::qWait(1200);
        await(m_player->reset());
        QList<QJsonObject> views;
        QTRY_VERIFY(!(views = sentEvents(QStringLiteral("ViewMovieSvr"))).isEmpty());
        const QJsonObject p = views.first();
        QCOMPARE(p.value("movie_id").toString(), QString::number(t->id));
        QCOMPARE(p.value("entrance").toString(), QStringLiteral("频道页"));
        QCOMPARE(p.value("movie_country").toString(), t->area);
        QCOMPARE(p.value("movie_episode").toString(), t->episodes.first().name);
        QCOMPARE(p.value("rating").toDouble(), QString::number(t->score, 'f', 1).toDouble());
        QCOMPARE(p.value("is_long_video").toBool(), false); // the clips are shorter than three minutes
        QCOMPARE(p.value("label").toString(), t->tags.join(','));
        QVERIFY(p.value("$event_duration").toInt() >= 1);
    }
};

std::unique_ptr<QObject> makePlayerTests() {
    return std::make_unique<TestPlayer>();
}

#include "test_player.moc"
