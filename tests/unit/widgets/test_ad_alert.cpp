#include "utils/ad_alert.h"

#include "core/detach.h"
#include "core/registry.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vesnor;
using Action = AdAlert::Action;

Q_DECLARE_METATYPE(std::optional<QSizeF>)

namespace {

// Starts a pop-up without waiting; the action lands in `into` when it ends.
void showInto(AdAlert& alert, const QString& picture, qint64 countDown, std::optional<Action>& into) {
    detach([](AdAlert& a, QString p, qint64 c, std::optional<Action>& out) -> QCoro::Task<> {
        out = co_await a.show(p, c);
    }(alert, picture, countDown, into));
}

} // namespace

class TestAdAlert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Registry::clear(); }

    // The dialog's size: 0.65 of the window within bounds until the picture is known, then the
    // picture scaled to just reach 400 wide or 300 high, never beyond 0.85 of the window.
    void dialogSize_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<std::optional<QSizeF>>("picture");
        QTest::addColumn<QSizeF>("expected");
        const std::optional<QSizeF> unknown;
        QTest::newRow("before loading, large window") << QSizeF(1920, 1080) << unknown << QSizeF(1248, 702);
        QTest::newRow("before loading, lower bounds") << QSizeF(500, 420) << unknown << QSizeF(400, 300);
        QTest::newRow("before loading, window below the bounds") << QSizeF(300, 200) << unknown << QSizeF(400, 300);
        QTest::newRow("large picture shrinks to reach 400 x 300")
            << QSizeF(1920, 1080) << std::optional<QSizeF>(QSizeF(800, 600)) << QSizeF(400, 300);
        QTest::newRow("wide picture: height reaches 300 first")
            << QSizeF(1920, 1080) << std::optional<QSizeF>(QSizeF(1600, 400)) << QSizeF(1200, 300);
        QTest::newRow("small picture grows")
            << QSizeF(1920, 1080) << std::optional<QSizeF>(QSizeF(200, 100)) << QSizeF(600, 300);
        QTest::newRow("tall picture limited by the window height")
            << QSizeF(800, 600) << std::optional<QSizeF>(QSizeF(200, 1000)) << QSizeF(102, 510);
        QTest::newRow("wide picture limited by the window width")
            << QSizeF(1000, 800) << std::optional<QSizeF>(QSizeF(2000, 100)) << QSizeF(850, 42.5);
        QTest::newRow("no width: as it is") << QSizeF(1920, 1080) << std::optional<QSizeF>(QSizeF(0, 300))
                                            << QSizeF(0, 300);
    }
    void dialogSize() {
        QFETCH(QSizeF, window);
        QFETCH(std::optional<QSizeF>, picture);
        QFETCH(QSizeF, expected);
        const QSizeF size = AdAlert::dialogSize(window, picture);
        QVERIFY2(qFuzzyCompare(size.width() + 1, expected.width() + 1) &&
                     qFuzzyCompare(size.height() + 1, expected.height() + 1),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // Each end of the dialog tells its caller how it ended and closes it.
    void eachEndIsReported_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<Action>("expected");
        QTest::newRow("close") << "close" << Action::closed;
        QTest::newRow("picture") << "tapPicture" << Action::pictureTapped;
        QTest::newRow("ad-free") << "chooseAdFree" << Action::adFree;
    }
    void eachEndIsReported() {
        QFETCH(QString, end);
        QFETCH(Action, expected);
        AdAlert* alert = AdAlert::instance();
        std::optional<Action> action;
        showInto(*alert, QStringLiteral("https://ads.example/pop.png"), 5, action);
        QVERIFY(alert->isOpen());
        QCOMPARE(alert->generation(), 1);
        QCOMPARE(alert->countDownTime(), 5);
        QVERIFY(!action);
        QVERIFY(QMetaObject::invokeMethod(alert, end.toLatin1().constData()));
        QVERIFY(!alert->isOpen());
        // The caller resumes on the next turn, not inside the dialog's handler.
        QVERIFY(!action);
        // A late second end of the same pop-up changes nothing.
        alert->close();
        QTRY_COMPARE(action, std::optional<Action>(expected));
    }

    // Only an address parseHttpUrl accepts reaches the view; the dialog shows without a picture
    // otherwise. A negative countdown is no countdown.
    void pictureAndCountdownAreSanitised_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<qint64>("countDown");
        QTest::addColumn<QString>("shownPicture");
        QTest::addColumn<int>("shownCountDown");
        QTest::newRow("https") << "https://ads.example/a.png" << qint64(3) << "https://ads.example/a.png" << 3;
        QTest::newRow("scheme-relative") << "//cdn.example/a.png" << qint64(0) << "https://cdn.example/a.png" << 0;
        QTest::newRow("spaces") << " http://cdn.example/a b.png " << qint64(1) << "http://cdn.example/a%20b.png"
                                << 1;
        QTest::newRow("empty") << "" << qint64(5) << "" << 5;
        QTest::newRow("no host") << "https://" << qint64(5) << "" << 5;
        QTest::newRow("negative countdown") << "https://ads.example/a.png" << qint64(-4) << "https://ads.example/a.png"
                                            << 0;
    }
    void pictureAndCountdownAreSanitised() {
        QFETCH(QString, picture);
        QFETCH(qint64, countDown);
        QFETCH(QString, shownPicture);
        QFETCH(int, shownCountDown);
        AdAlert* alert = AdAlert::instance();
        std::optional<Action> action;
        showInto(*alert, picture, countDown, action);
        QVERIFY(alert->isOpen());
        QCOMPARE(alert->picture(), shownPicture);
        QCOMPARE(alert->countDownTime(), shownCountDown);
        alert->close();
        // The caller resumes on the next turn; it must not outlive this test's frame.
        QTRY_COMPARE(action, std::optional<Action>(Action::closed));
    }

    // Never two pop-ups at once: a second one while the first is open is not shown, and the first
    // stays as it was.
    void aSecondPopupWhileOneIsOpenIsNotShown() {
        AdAlert* alert = AdAlert::instance();
        std::optional<Action> first;
        std::optional<Action> second;
        showInto(*alert, QStringLiteral("https://ads.example/1.png"), 5, first);
        showInto(*alert, QStringLiteral("https://ads.example/2.png"), 3, second);
        QCOMPARE(second, std::optional<Action>(Action::notShown));
        QVERIFY(!first);
        QCOMPARE(alert->generation(), 1);
        QCOMPARE(alert->picture(), QStringLiteral("https://ads.example/1.png"));
        alert->tapPicture();
        QTRY_COMPARE(first, std::optional<Action>(Action::pictureTapped));

        // The next one after it opens afresh.
        std::optional<Action> third;
        showInto(*alert, QStringLiteral("https://ads.example/3.png"), 0, third);
        QCOMPARE(alert->generation(), 2);
        alert->close();
        QTRY_COMPARE(third, std::optional<Action>(Action::closed));
    }

    // Closing the app ends the pop-up on screen for its caller, even when the alert is gone before
    // the caller resumes, and shows none after it.
    void closingEndsTheOpenPopupAndRefusesMore() {
        AdAlert* alert = AdAlert::instance();
        std::optional<Action> open;
        showInto(*alert, QStringLiteral("https://ads.example/1.png"), 5, open);
        QSignalSpy openChanges(alert, &AdAlert::isOpenChanged);
        alert->onClose();
        QVERIFY(!alert->isOpen());
        std::optional<Action> later;
        showInto(*alert, QStringLiteral("https://ads.example/2.png"), 5, later);
        QCOMPARE(later, std::optional<Action>(Action::notShown));
        QCOMPARE(openChanges.count(), 1);
        Registry::clear();
        QTRY_COMPARE(open, std::optional<Action>(Action::closed));
    }
};

int runAdAlertTests(int argc, char** argv) {
    TestAdAlert t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ad_alert.moc"
