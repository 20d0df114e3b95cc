#include "highlight_markup.h"
#include "network_image_factory.h"

#include "test_support.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vesnor;

class TestWidgetSupport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The title is backend text: its markup characters are shown, never interpreted, and only
    // the keyword's occurrences (any letter case) get the colour.
    void highlightMarkup_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("markup");
        const QString open = QStringLiteral("<font color=\"#2fe6af\">");
        const QString close = QStringLiteral("</font>");
        QTest::newRow("every occurrence, any case")
            << "Love and love" << "LOVE" << open + "Love" + close + " and " + open + "love" + close;
        QTest::newRow("chinese") << "庆余年第二季" << "余年" << "庆" + open + "余年" + close + "第二季";
        QTest::newRow("markup in the title is escaped")
            << "<b>Tom & \"Jerry\"</b>" << "tom" << "&lt;b&gt;" + open + "Tom" + close + " &amp; &quot;Jerry&quot;&lt;/b&gt;";
        QTest::newRow("keyword with markup characters") << "a<b>c" << "<b>" << "a" + open + "&lt;b&gt;" + close + "c";
        QTest::newRow("entity-looking keyword") << "AT&T &amp; co" << "&amp;" << "AT&amp;T " + open + "&amp;amp;" + close + " co";
        QTest::newRow("whole title") << "abc" << "ABC" << open + "abc" + close;
        QTest::newRow("no occurrence") << "abc" << "x" << "";
        QTest::newRow("empty keyword") << "abc" << "" << "";
    }
    void highlightMarkup() {
        QFETCH(QString, title);
        QFETCH(QString, keyword);
        QFETCH(QString, markup);
        HighlightMarkup item;
        item.setText(title);
        item.setKeyword(keyword);
        QCOMPARE(item.markup(), markup);
        QCOMPARE(item.isHighlighted(), !markup.isEmpty());
    }

    void highlightColourIsNeverRawMarkup() {
        QCOMPARE(HighlightMarkup::build(QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("\"><b>")),
                 QStringLiteral("<font color=\"#2fe6af\">a</font>b"));
        QCOMPARE(HighlightMarkup::build(QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("#80ff0000")),
                 QStringLiteral("<font color=\"#ff0000\">a</font>b"));
    }

    // Pictures are fetched once: the second request for the same address is answered from the
    // disk cache in the profile, also by a manager made for another loading thread.
    void picturesComeFromTheDiskCacheTheSecondTime() {
        QHttpServer server;
        int hits = 0;
        server.route("/poster.png", [&hits] {
            ++hits;
            QHttpServerResponse response("image/png", QByteArray(2048, 'x'));
            response.setHeader("Cache-Control", "max-age=86400");
            return response;
        });
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/poster.png").arg(port));

        test::TempProfile profile;
        NetworkImageFactory factory(profile.file(QStringLiteral("cache/images")));
        QObject owner;
        const auto fetch = [&](QNetworkAccessManager* manager) {
            std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            if (!reply->isFinished())
                [&] { QVERIFY(finished.wait(5000)); }();
            return std::make_pair(reply->readAll().size(),
                                  reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
        };
        const auto first = fetch(factory.create(&owner));
        QCOMPARE(first.first, 2048);
        QVERIFY(!first.second);
        const auto second = fetch(factory.create(&owner));
        QCOMPARE(second.first, 2048);
        QVERIFY(second.second);
        QCOMPARE(hits, 1);
        QVERIFY(!QDir(factory.cacheDir()).isEmpty());
    }
};

int runWidgetSupportTests(int argc, char** argv) {
    TestWidgetSupport t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_widget_support.moc"
