#include "pages/discover/discover_hover.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vesnor;

namespace {

struct Shown {
    QString hovered;
    QString exiting;
    bool reversing = false;
    bool operator==(const Shown&) const = default;
};

Shown shown(const DiscoverHoverState& state) { return {state.hoveredKey(), state.exitingKey(), state.isReversing()}; }

} // namespace

namespace QTest {
template <> char* toString(const Shown& s) {
    return qstrdup(QStringLiteral("{hovered %1, exiting %2, %3}")
                       .arg(s.hovered, s.exiting, s.reversing ? QStringLiteral("reversing") : QStringLiteral("growing"))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// The enlarged copies of discover cards: which card has one, when it shrinks and when it goes, and
// where it stands so that its 1.4 scale stays inside the page. The timings are the rule (50 ms before
// a left copy shrinks, 150 ms of animation), so the checks sit on either side of them.
class TestDiscoverHover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchingCardsShrinksTheFirstWhileTheSecondGrows() {
        DiscoverHoverState state;
        state.hoverEnter(QStringLiteral("1_A"));
        QCOMPARE(shown(state), (Shown{"1_A", "", false}));
        QVERIFY(state.isCardHidden(QStringLiteral("1_A")));

        state.hoverExit(QStringLiteral("1_A"));
        state.hoverEnter(QStringLiteral("2_B")); // straight onto the next card
        QCOMPARE(shown(state), (Shown{"2_B", "1_A", false}));
        QVERIFY(state.isCardHidden(QStringLiteral("2_B")));
        QVERIFY(!state.isCardHidden(QStringLiteral("1_A"))); // visible again under its shrinking copy
        QTest::qWait(100);
        QCOMPARE(shown(state), (Shown{"2_B", "1_A", false})); // B did not shrink: A's exit is stale
        QTRY_COMPARE_WITH_TIMEOUT(shown(state), (Shown{"2_B", "", false}), 1000);
    }

    void leavingForEmptySpaceShrinksAfter50msThenRemoves() {
        DiscoverHoverState state;
        state.hoverEnter(QStringLiteral("1_A"));
        QElapsedTimer clock;
        clock.start();
        state.hoverExit(QStringLiteral("1_A"));
        QCOMPARE(shown(state), (Shown{"1_A", "", false}));
        QTRY_VERIFY_WITH_TIMEOUT(state.isReversing(), 1000);
        QVERIFY(clock.elapsed() >= DiscoverHoverState::kExitDelayMs);
        QCOMPARE(state.hoveredKey(), QStringLiteral("1_A")); // its copy shrinks where it was
        QVERIFY(!state.isCardHidden(QStringLiteral("1_A")));
        QTRY_VERIFY_WITH_TIMEOUT(state.hoveredKey().isEmpty(), 1000);
        QVERIFY(clock.elapsed() >= DiscoverHoverState::kExitDelayMs + DiscoverHoverState::kAnimationMs);
        QVERIFY(!state.isReversing());
    }

    // Back on the card before the copy started to shrink: it stays grown under the pointer.
    void comingBackWithin50msKeepsTheCopy() {
        DiscoverHoverState state;
        state.hoverEnter(QStringLiteral("1_A"));
        state.hoverExit(QStringLiteral("1_A"));
        state.hoverEnter(QStringLiteral("1_A"));
        QTest::qWait(300);
        QCOMPARE(shown(state), (Shown{"1_A", "", false}));
    }

    void exitOfAnotherCardIsIgnored() {
        DiscoverHoverState state;
        QSignalSpy changes(&state, &DiscoverHoverState::changed);
        state.hoverExit(QStringLiteral("1_A")); // nothing hovered
        state.hoverEnter(QStringLiteral("2_B"));
        state.hoverExit(QStringLiteral("1_A"));
        QTest::qWait(300);
        QCOMPARE(shown(state), (Shown{"2_B", "", false}));
        QCOMPARE(changes.count(), 1);
    }

    void copyStaysInsideThePage_data() {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<QPointF>("expected");
        // Cards of 200 x 240 in a page of 1200 x 800: the copy may start 40 / 48 in and must end
        // 240 / 288 before the far edges.
        QTest::newRow("in the middle") << QRectF(400, 300, 200, 240) << QPointF(400, 300);
        QTest::newRow("at the left edge") << QRectF(0, 300, 200, 240) << QPointF(40, 300);
        QTest::newRow("at the right edge") << QRectF(1000, 300, 200, 240) << QPointF(960, 300);
        QTest::newRow("scrolled half out at the top") << QRectF(400, -120, 200, 240) << QPointF(400, 48);
        QTest::newRow("at the bottom") << QRectF(400, 600, 200, 240) << QPointF(400, 512);
    }
    void copyStaysInsideThePage() {
        QFETCH(QRectF, card);
        QFETCH(QPointF, expected);
        const QSizeF page(1200, 800);
        const QPointF at = DiscoverHoverState::copyPosition(card, page);
        QCOMPARE(at, expected);
        // The copy scaled 1.4 about its centre.
        const QRectF grown(at.x() - 0.2 * card.width(), at.y() - 0.2 * card.height(), 1.4 * card.width(),
                           1.4 * card.height());
        QVERIFY(QRectF(QPointF(0, 0), page).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(grown));
    }

    void pageTooNarrowKeepsTheLeftEdge() {
        QCOMPARE(DiscoverHoverState::copyPosition(QRectF(10, 10, 200, 240), QSizeF(220, 260)), QPointF(40, 48));
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestDiscoverHover test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_discover_hover.moc"
