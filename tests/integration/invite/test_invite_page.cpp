/*
 * Exercises the invitation UI logic with real stores and a local backend, replacing only the
 * clipboard and the save dialog with fakes. The backend starts once for the class; before each
 * test or data row, fresh accounts, a guest session, the registered controller and share dialog,
 * and a cleared request log are set up. A test then drives the controller or dialog, waits for its
 * coroutine, and checks the loading message, the requests the server recorded, or the drawn
 * pixels. Tests that need a user with a bound phone switch the session themselves, since each one
 * starts as a guest.
 */
#include "invite_env.h"

#include "api/api_paths.h"
#include "fake_platform.h"
#include "pages/auth/auth_page.h"
#include "pages/invite/invite_controller.h"
#include "pages/invite/invite_qr_alert.h"
#include "platform/save_file_dialog.h"
#include "qr_code_item.h"
#include "utils/loading.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <qrencode.h>

namespace vesnor::test {

namespace {

// The save dialog answering with a chosen file, or cancelled (no file).
class FakeSaveDialog final : public SaveFileDialog {
public:
    // Notes the proposed name before answering and finishes without suspending, so a save that
    // ends in a cancel is recorded too.
    QCoro::Task<std::optional<QString>> chooseSaveFile(QString fileName) override {
        proposed << fileName;
        co_return std::optional<QString>(answer); // a copy: QCoro moves from a returned member
    }
    std::optional<QString> answer;
    // Grows by one with each save within a test; init() makes a new fake, so nothing carries over.
    QStringList proposed;
};

} // namespace

// The invite page's controller, the share dialog and the QR code, against the local backend.
class TestInvitePage : public QObject {
    Q_OBJECT

    InviteEnv m_env;
    // Both fakes are shared with the dialog's Platform, so a test can change the answer or read
    // the content after the dialog has been built.
    std::shared_ptr<FakeClipboard> m_clipboard;
    std::shared_ptr<FakeSaveDialog> m_saveDialog;

    // Looked up on each call because init() registers a new controller for every test; a pointer
    // kept from an earlier test would be stale.
    InviteController* controller() const { return InviteController::to(); }
    static const LoadingState* loading() { return LoadingState::instance(); }

private Q_SLOTS:
    // A failed check here makes Qt Test skip all the tests of the class, as none can run without
    // the backend.
    void initTestCase() {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
    }
    // The order matters: the other account signs up first and takes 100001, so the guest signed in
    // by open() comes after it as 100002, the id becomeUser() answers with.
    void init() {
        m_env.fresh();
        m_env.prepare();
        m_env.signUpDevice(m_env.nextDeviceId()); // another account, 100001, whose code can be bound
        InviteStore* store = m_env.open();
        // The invite info arrives asynchronously. Later tests read the code, the share link and
        // the rules without checking for them, so none may start before it is there.
        QVERIFY(QTest::qWaitFor([&] { return store->hasInviteInfo(); }, 5000));
        m_clipboard = std::make_shared<FakeClipboard>();
        m_saveDialog = std::make_shared<FakeSaveDialog>();
        Registry::put(std::make_unique<InviteController>(nullptr));
        Registry::put(std::make_unique<InviteQrAlert>(InviteQrAlert::Platform{m_clipboard, m_saveDialog}));
        Loading::reset();
        // Drops the requests made by signing up and loading the info, so the counts in a test
        // start from zero.
        m_env.server().clearRequests();
    }
    // Runs after a failed test as well, so a sign-in page left open by an early return does not
    // reach the next test.
    void cleanup() {
        AuthPage::instance()->close();
        Registry::clear();
    }

    // ---- binding a friend's code ----

    void spacesOnlySendNothing() {
        controller()->setCodeInput(QStringLiteral("   "));
        await(controller()->bindParentCode());
        QCOMPARE(loading()->text(), QStringLiteral("请输入好友邀请码"));
        QCOMPARE(m_env.requestCount(ApiPaths::resourceAppUserBindParentCode), 0);
        QVERIFY(!controller()->isBinding());
    }

    // The first record load is awaited and its request cleared before binding, so the single info
    // and record requests counted afterwards come from the bind itself.
    void boundCodeRefreshesInfoAndRecords() {
        m_env.becomeUser();
        controller()->setupRecordScrollListener();
        QVERIFY(QTest::qWaitFor([&] { return m_env.requestCount(ApiPaths::resourceAppUserInviteRecord) == 1; }, 5000));
        m_env.server().clearRequests();
        controller()->setCodeInput(QStringLiteral("  ") + InviteEnv::codeOfAccount(100001) + QStringLiteral(" "));
        await(controller()->bindParentCode());
        QCOMPARE(loading()->kind(), LoadingState::Kind::Success);
        QCOMPARE(loading()->text(), QStringLiteral("绑定成功"));
        // The code was typed with spaces around it; the request must carry it without them.
        QCOMPARE(m_env.requests(ApiPaths::resourceAppUserBindParentCode).first().jsonBody().value("parent_code"),
                 QJsonValue(InviteEnv::codeOfAccount(100001)));
        QVERIFY(controller()->codeInput().isEmpty());
        QVERIFY(!controller()->isBinding());
        QCOMPARE(m_env.requestCount(ApiPaths::resourceAppUserInviteInfo), 1);
        QCOMPARE(m_env.requestCount(ApiPaths::resourceAppUserInviteRecord), 1);
        const QJsonObject page = m_env.requests(ApiPaths::resourceAppUserInviteRecord).first().jsonBody();
        // Compares the whole body: the list reloads from page 1, and an extra field would fail
        // too.
        QCOMPARE(page, QJsonObject({{"page", 1}, {"page_size", 10}}));
    }

    void refusalShowsTheServersMessage_data() {
        QTest::addColumn<bool>("ownCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("own code") << true << QStringLiteral("不能绑定自己的邀请码");
        QTest::newRow("unknown code") << false << QStringLiteral("邀请码不存在");
    }
    void refusalShowsTheServersMessage() {
        QFETCH(bool, ownCode);
        // The guest's own code comes from the store, while the other one belongs to neither
        // account of this test.
        controller()->setCodeInput(ownCode ? InviteStore::to()->inviteCode() : QStringLiteral("VNZZZZZZ"));
        await(controller()->bindParentCode());
        QCOMPARE(loading()->kind(), LoadingState::Kind::Error);
        QTEST(loading()->text(), "message");
        QVERIFY(!controller()->codeInput().isEmpty()); // kept for correcting
        QVERIFY(!controller()->isBinding());
    }

    void recordsPageAndRowTexts() {
        // Eleven viewers bound this account's code: two pages of ten.
        m_env.becomeUser();
        QJsonArray list;
        // Row 0 gets a total of 11 and 3 reward days, row 1 a total of 10 and 0 days, which covers
        // both forms of the reward text.
        for (int i = 0; i < 10; ++i)
            list.append(QJsonObject{{"record_id", i + 1}, {"record_type", "invite_success"},
                                    {"install_time", "1700000000"}, {"cumulative_invited", 11 - i},
                                    {"reward_days", i % 2 ? 0 : 3}, {"invite_code", "VNC"}});
        m_env.answerWith(ApiPaths::resourceAppUserInviteRecord,
                         QJsonObject{{"list", list}, {"total", 11}, {"page", 1}, {"page_size", 10}}, 1);
        await(controller()->onRefresh());
        QCOMPARE(controller()->items().size(), 10);
        // The total is the server's figure and not the number of rows loaded, which is 10 here.
        QCOMPARE(controller()->recordTotal(), 11);
        const InviteRecordRow first = controller()->records()->row(0);
        QCOMPARE(first.typeLabel, QStringLiteral("成功邀请 - VNC"));
        QCOMPARE(first.totalText, QStringLiteral("累计邀请11人"));
        QCOMPARE(first.rewardText, QStringLiteral("免广告延长3天"));
        QCOMPARE(controller()->records()->row(1).rewardText, QString());
        // A guest's list is empty without asking.
        m_env.server().clearRequests();
        m_env.server().clearFaults(); // the profile as the backend has it: no phone
        QVERIFY(await(UserStore::to()->getProfile()));
        QVERIFY(!UserStore::to()->isUser());
        await(controller()->onRefresh());
        // The ten rows loaded as a user must be gone as well, not just left unrefreshed.
        QVERIFY(controller()->recordsEmpty());
        QCOMPARE(m_env.requestCount(ApiPaths::resourceAppUserInviteRecord), 0);
    }

    void rulesAreReadWithoutLoadingAnything() {
        const QString html = InviteStore::to()->inviteInfo()->ruleContent.value();
        // The source must hold an image and a link, or the checks below that they are absent from
        // the text would prove nothing.
        QVERIFY(html.contains(QStringLiteral("<img")));
        QVERIFY(html.contains(QStringLiteral("<a href")));
        const QString text = controller()->ruleText();
        QVERIFY(text.contains(QStringLiteral("详见活动说明。"))); // the link's words stay
        QVERIFY(!text.contains(QStringLiteral("http")));
        // Qt's text documents hold this character in the place of an image, so it would show up if
        // images were not stripped.
        QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
        QVERIFY(text.contains(QStringLiteral("• 奖励由系统自动发放")));
        QVERIFY(!text.contains(QLatin1Char('<')));
        QCOMPARE(InviteController::rulePlainText(QStringLiteral("  ")), QString());
    }

    // ---- the share dialog ----

    void guestOpeningTheDialogGetsTheSignIn() {
        QVERIFY(!UserStore::to()->isUser());
        QVERIFY(!InviteQrAlert::to()->show());
        QVERIFY(!InviteQrAlert::to()->isOpen());
        QVERIFY(AuthPage::instance()->isOpen());
        // Closed by hand so that the last check tells whether the second show() opened it again.
        AuthPage::instance()->close();
        m_env.becomeUser();
        QVERIFY(InviteQrAlert::to()->show());
        QVERIFY(InviteQrAlert::to()->isOpen());
        QVERIFY(!AuthPage::instance()->isOpen());
    }

    // Runs as the guest and with the dialog closed: copying depends on neither a bound phone nor
    // an open dialog.
    void copyingPutsTheShareTextOnTheClipboard() {
        InviteQrAlert::to()->copyLink();
        QCOMPARE(m_clipboard->content, InviteStore::to()->shareText());
        QCOMPARE(loading()->text(), QStringLiteral("分享链接已复制"));
        InviteQrAlert::to()->copyInviteCode();
        QCOMPARE(m_clipboard->content, InviteStore::to()->inviteCode());
        QCOMPARE(loading()->text(), QStringLiteral("邀请码已复制"));
    }

    // ASCII letters, digits, "_" and "-" survive; dots, slashes, spaces and other characters go,
    // so a code cannot add folders or a second extension to the name.
    void posterFileName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QString("VN2F3K") << QString("qrcode_VN2F3K.png");
        QTest::newRow("path parts dropped") << QString("../../etc/pa ss") << QString("qrcode_etcpass.png");
        QTest::newRow("kept punctuation") << QString("a_b-c.d") << QString("qrcode_a_b-cd.png");
        QTest::newRow("non-ascii dropped") << QString("邀请Ab1") << QString("qrcode_Ab1.png");
        QTest::newRow("no code") << QString("") << QString("qrcode_.png");
    }
    void posterFileName() {
        QFETCH(QString, code);
        QTEST(InviteQrAlert::posterFileName(code), "name");
    }

    void savingThePoster() {
        QTemporaryDir dir;
        QImage poster(200, 300, QImage::Format_ARGB32);
        poster.fill(Qt::darkCyan);
        // Cancelled: nothing written, nothing said.
        const int serial = loading()->serial();
        await(InviteQrAlert::to()->savePoster(poster));
        QCOMPARE(loading()->serial(), serial);
        QCOMPARE(m_saveDialog->proposed, QStringList{InviteQrAlert::posterFileName(InviteStore::to()->inviteCode())});
        // Saved.
        m_saveDialog->answer = dir.filePath(QStringLiteral("poster.png"));
        await(InviteQrAlert::to()->savePoster(poster));
        QCOMPARE(loading()->text(), QStringLiteral("分享码保存成功"));
        QFile saved(*m_saveDialog->answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A PNG file starts with byte 0x89 and the letters PNG, so this checks the real format and
        // not just the extension.
        QVERIFY(saved.read(8).startsWith("\x89PNG"));
        QCOMPARE(QImage(*m_saveDialog->answer).size(), QSize(200, 300));
        // A folder that cannot be written.
        m_saveDialog->answer = dir.filePath(QStringLiteral("missing/folder/poster.png"));
        await(InviteQrAlert::to()->savePoster(poster));
        QCOMPARE(loading()->kind(), LoadingState::Kind::Error);
        QCOMPARE(loading()->text(), QStringLiteral("分享码保存失败"));
    }

    void posterArea_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QSizeF>("poster"); // empty: not loaded
        QTest::addColumn<QSizeF>("area");
        QTest::newRow("before the poster") << QSizeF(1600, 1000) << QSizeF() << QSizeF(1040, 650);
        // 65% of this window would be 364 x 260, below the floor of 400 x 300 on both sides.
        QTest::newRow("small window keeps the floor") << QSizeF(560, 400) << QSizeF() << QSizeF(400, 300);
        QTest::newRow("poster grown to the floor") << QSizeF(1600, 1000) << QSizeF(200, 300) << QSizeF(400, 600);
        // The height limit is 850, 85% of the window's 1000. Scaling by 850 / 1600 gives a width
        // of 286.875, so the limit wins over the 400 floor and the proportions are kept.
        QTest::newRow("tall poster limited by height") << QSizeF(1600, 1000) << QSizeF(540, 1600)
                                                       << QSizeF(540 * 850.0 / 1600, 850);
    }
    void posterArea() {
        QFETCH(QSizeF, window);
        QFETCH(QSizeF, poster);
        QFETCH(QSizeF, area);
        // A default QSizeF is -1 x -1 and counts as empty, which lets the table express a poster
        // that is not loaded.
        const auto got = InviteQrAlert::posterArea(window, poster.isEmpty() ? std::nullopt : std::optional(poster));
        QVERIFY2(qFuzzyCompare(got.width(), area.width()) && qFuzzyCompare(got.height(), area.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    }

    // ---- the QR code ----

    void qrCodeDrawsLibqrencodesModules() {
        const QString text = InviteStore::to()->shareUrl();
        const QrMatrix matrix = QrMatrix::encode(text);
        const QByteArray bytes = text.toUtf8();
        // Version 0 lets libqrencode pick the smallest symbol that fits. The result belongs to the
        // caller and is released with QRcode_free.
        QRcode* reference = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                                              0, QR_ECLEVEL_M);
        QVERIFY(reference);
        // Equal sizes are also what keeps the index into the reference data within bounds below.
        QCOMPARE(matrix.size, reference->width);
        const int unit = 4;
        const int side = (matrix.size + 4) * unit; // two quiet modules each side
        QImage image(side, side, QImage::Format_RGB32);
        QPainter painter(&image);
        QrCode::draw(painter, QRectF(0, 0, side, side), matrix, Qt::black);
        // Painting must be finished before the pixels are read.
        painter.end();
        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x) {
                // Samples the middle of each module, clear of its edges: module 0 starts at pixel
                // 8 after the quiet zone and is read at 10.
                const bool dark = qGray(image.pixel((x + 2) * unit + unit / 2, (y + 2) * unit + unit / 2)) < 128;
                // The lowest bit of each byte marks a dark module; the bytes run row by row.
                if (dark != bool(reference->data[y * reference->width + x] & 1)) {
                    // QFAIL returns from the test, so the reference has to be freed first.
                    QRcode_free(reference);
                    QFAIL(qPrintable(QStringLiteral("module %1,%2 differs").arg(x).arg(y)));
                }
            }
        QRcode_free(reference);
    }

    void emptyTextDrawsTheEmptyBox() {
        QVERIFY(QrMatrix::encode(QString()).isEmpty());
        QImage image(92, 92, QImage::Format_RGB32);
        // Starting from red proves that the white comes from draw() and covers every pixel of the
        // box.
        image.fill(Qt::red);
        QPainter painter(&image);
        QrCode::draw(painter, QRectF(0, 0, 92, 92), QrMatrix::encode(QString()), Qt::black);
        painter.end();
        QImage white(92, 92, QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(image, white);
    }
};

// The class is visible only here, so the runner gets it through this factory, whose signature must
// match the declaration beside main().
std::unique_ptr<QObject> makeInvitePageTest() {
    return std::make_unique<TestInvitePage>();
}

} // namespace vesnor::test

#include "test_invite_page.moc"
