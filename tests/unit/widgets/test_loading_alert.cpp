/*
 * Exercises the loading overlay and the alert dialogs through their front calls, reading the
 * outcome from the LoadingState and AlertCenter instances instead of from a view. Overlay calls
 * act at once and are checked directly, or after a wait where a timer should hide them. Alerts are
 * coroutines: a test starts one, answers it by id through AlertCenter, then lets the event loop
 * turn so that the caller resumes. Both instances are shared state, so the registry is cleared
 * after each test.
 */
#include "utils/alert_utils.h"
#include "utils/loading.h"

#include "core/registry.h"
#include "paged_fixture.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace vesnor;
using namespace vesnor::test;
using Kind = LoadingState::Kind;

class TestLoadingAlert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Registry::clear(); }

    // What each front call leaves on the overlay. A missing text shows nothing and keeps what was
    // shown; the spinner passes input through like every message except a blocking success.
    void frontCalls_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<bool>("interactions");
        QTest::newRow("spinner") << "show" << "" << int(Kind::Spinner) << "" << true;
        QTest::newRow("toast") << "toast" << "已复制" << int(Kind::Toast) << "已复制" << true;
        // The test puts a spinner up before the call under test, so "nothing shown" appears here
        // as Spinner with an empty text, not as None.
        QTest::newRow("toast without text") << "toast" << "" << int(Kind::Spinner) << "" << true;
        QTest::newRow("error") << "error" << "网络错误" << int(Kind::Error) << "网络错误" << true;
        QTest::newRow("error without text") << "error" << "" << int(Kind::Spinner) << "" << true;
        QTest::newRow("success") << "success" << "成功" << int(Kind::Success) << "成功" << true;
        // The only row that expects input to be blocked; frontCalls() passes false as the second
        // argument of success() for it.
        QTest::newRow("success blocking") << "successBlocking" << "成功" << int(Kind::Success) << "成功" << false;
        QTest::newRow("dismiss") << "dismiss" << "" << int(Kind::None) << "" << true;
    }
    void frontCalls() {
        QFETCH(QString, call);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, shownText);
        QFETCH(bool, interactions);
        Loading::show(); // something already on screen
        if (call == "show")
            Loading::show();
        else if (call == "toast")
            Loading::toast(text);
        else if (call == "error")
            Loading::error(text);
        else if (call == "success")
            Loading::success(text);
        else if (call == "successBlocking")
            Loading::success(text, false);
        else
            Loading::dismiss();
        auto* state = LoadingState::instance();
        QCOMPARE(int(state->kind()), kind);
        QCOMPARE(state->text(), shownText);
        QCOMPARE(state->userInteractions(), interactions);
        QCOMPARE(state->isVisible(), kind != int(Kind::None));
    }

    void messagesHideThemselvesTheSpinnerStays() {
        auto* state = LoadingState::instance();
        QElapsedTimer clock;
        clock.start();
        Loading::toast(QStringLiteral("已保存"));
        // The 4000 ms limit has to stay above toastDuration, or the wait would give up before the
        // toast is due to hide.
        QTRY_COMPARE_WITH_TIMEOUT(state->kind(), Kind::None, 4000);
        // Coarse timers may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= LoadingState::toastDuration.count() * 9 / 10);

        Loading::success(QStringLiteral("成功"), false);
        Loading::show(); // the spinner replaces the message and its timer
        // Waits 200 ms past the time at which the replaced message would have hidden itself. A
        // timer left running would have cleared the spinner by then.
        QTest::qWait(int(LoadingState::messageDuration.count()) + 200);
        QCOMPARE(state->kind(), Kind::Spinner);
        // The success message before it blocked input, so this also shows that the spinner does
        // not inherit that setting.
        QVERIFY(state->userInteractions());
    }

    void resetRestoresTheStyle() {
        auto* state = LoadingState::instance();
        QCOMPARE(state->textColor(), QColor(Qt::white));
        // The alpha of 179 out of 255 makes the black background about 70 % opaque.
        QCOMPARE(state->backgroundColor(), QColor(0, 0, 0, 179));
        QCOMPARE(state->horizontalPadding(), 20);
        QCOMPARE(state->verticalPadding(), 15);
    }

    void alertAnswers_data() {
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        // Takes the same path as "cancel", answer(id, false), so a caller cannot tell the two
        // apart.
        QTest::newRow("closed without a button") << "other" << false;
        QTest::newRow("application closing") << "shutdown" << false;
    }
    void alertAnswers() {
        QFETCH(QString, closedBy);
        QFETCH(bool, answer);
        auto* center = AlertCenter::instance();
        // The spy must exist before the alert is shown: a QCoro task runs at once up to its first
        // suspension, so the signal has already been emitted when the lambda returns.
        QSignalSpy opened(center, &AlertCenter::alertOpened);
        std::optional<bool> result;
        // The target is passed as a parameter, not captured, because the lambda object is gone
        // after this statement while the coroutine is still suspended. The referenced variable
        // must outlive the wait for the answer.
        [](std::optional<bool>& out) -> QCoro::Task<> {
            out = co_await AlertUtils::show(QStringLiteral("取消"), QStringLiteral("确定"),
                                            QStringLiteral("确定要退出吗？"));
        }(result);
        QCOMPARE(opened.count(), 1);
        const QVariantMap alert = opened.first().first().toMap();
        QCOMPARE(alert.value("message").toString(), QStringLiteral("确定要退出吗？"));
        QCOMPARE(alert.value("cancel").toString(), QStringLiteral("取消"));
        QCOMPARE(alert.value("confirm").toString(), QStringLiteral("确定"));
        QCOMPARE(alert.value("custom").toBool(), false);
        const int id = alert.value("id").toInt();

        // Here no answer is given at all; clearing the registry has to end the pending alert as
        // false. The center pointer is not used after this point.
        if (closedBy == "shutdown")
            Registry::clear();
        else
            center->answer(id, closedBy == "confirm");
        QVERIFY(!result); // the caller resumes on the next turn, outside the dialog's handler
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, answer);
    }

    // A host that starts late shows what is still open; a second answer changes nothing.
    void openAlertsWaitForTheirHost() {
        auto* center = AlertCenter::instance();
        std::optional<bool> first;
        [](std::optional<bool>& out) -> QCoro::Task<> {
            out = co_await AlertUtils::show(QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("一"));
        }(first);
        // Started after the question, which fixes the order checked below: index 0 is the question
        // and index 1 the custom alert.
        auto customDone = track(AlertUtils::_customAlert(QStringLiteral("图片格式不支持")));

        const QVariantList open = center->openAlerts();
        QCOMPARE(open.size(), 2);
        QCOMPARE(center->openCount(), 2);
        QCOMPARE(open.at(1).toMap().value("custom").toBool(), true);
        QCOMPARE(open.at(1).toMap().value("message").toString(), QStringLiteral("图片格式不支持"));

        const int firstId = open.at(0).toMap().value("id").toInt();
        center->answer(firstId, true);
        // The contradicting answer is sent before the caller has resumed, so the true expected
        // next proves that the first answer stands.
        center->answer(firstId, false);
        QTRY_COMPARE(first, std::optional<bool>(true));
        // Answering one alert must leave the other pending, as answers are matched by id.
        QVERIFY(!*customDone);
        // The custom alert's task carries no result, so even a false answer simply finishes it.
        center->answer(open.at(1).toMap().value("id").toInt(), false);
        QTRY_VERIFY(*customDone);
        QCOMPARE(center->openCount(), 0);
    }
};

// Called by the shared main(), which owns the one QGuiApplication and adds this return value to
// its failure total; a QTEST_MAIN here would define a second main().
int runLoadingAlertTests(int argc, char** argv) {
    TestLoadingAlert t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_loading_alert.moc"
