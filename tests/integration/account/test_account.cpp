/*
 * Plays a viewer's session from guest to phone user and back, and judges it by the requests the
 * backend received, the toast shown, the token held and the calls made to a counting account part.
 * The backend starts once for the run, while profile, services, store and guest session are built
 * anew before each test row and taken down after it. Tests either await a controller's coroutine
 * or press its button and poll, because closing the dialog and changing the session can finish
 * after the call that caused them.
 */
#include "backend_device.h"
#include "test_support.h"

#include "api/api_logger.h"
#include "api/api_paths.h"
#include "api/api_provider.h"
#include "core/registry.h"
#include "pages/account/account_controller.h"
#include "pages/auth/auth_page.h"
#include "pages/login/login_controller.h"
#include "pages/root/root_controller.h"
#include "services/config_service.h"
#include "storage/storage_service.h"
#include "stores/account_data.h"
#include "stores/user_store.h"
#include "utils/loading.h"
#include "utils/phone_numbers.h"
#include "wiring.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace vesnor::test {

namespace {

// The same constant configures the backend and is typed into the dialog, so a right code is known
// without reading an SMS. The wrong-code row uses 111111, which has to stay different from it.
const QString kSmsCode = QStringLiteral("864209");

// Called by the initialiser of m_backend, so the code is settled before initTestCase starts the
// server.
BackendDevice::Options backendOptions() {
    BackendDevice::Options options;
    options.server.smsCode = kSmsCode;
    options.devicePrefix = QStringLiteral("account-device");
    return options;
}

// A per-account part that counts the syncs the session runs.
class CountingPart final : public QObject, public AccountData {
public:
    // Both counters begin at zero for each row because init makes a new part. Tests that need an
    // exact number read the counter first and compare the difference.
    int syncs = 0;
    int clears = 0;
    // Ends without suspending, so waiting for this part adds no delay to the session.
    QCoro::Task<> syncAccount() override {
        ++syncs;
        co_return;
    }
    QCoro::Task<> clearAccount() override {
        ++clears;
        co_return;
    }
};

} // namespace

// The sign-in dialog's controller, the account page's controller and the session's 401 path against
// the local backend, with the real store in a temporary profile.
class TestAccount : public QObject {
    Q_OBJECT

    BackendDevice m_backend{backendOptions()};
    // Not owned here; init points it at the new store for each row.
    UserStore* m_user = nullptr;
    // Owned by the test while the store is handed only a reference, so the part has to outlive the
    // store's use of it.
    std::unique_ptr<CountingPart> m_part;
    QStringList m_logLines;

    // A guest signed in, a fresh dialog controller, an open dialog.
    std::unique_ptr<LoginController> openDialog() {
        // The caller owns the controller, and destroying it stands for the dialog's page going
        // away. The dialog itself is a shared instance that stays open until something closes it.
        AuthPage::instance()->show();
        return std::make_unique<LoginController>();
    }

    // The guest binds a phone through the dialog, as a viewer would.
    void bindPhone(const QString& dialCode = QStringLiteral("+86"), const QString& phone = QStringLiteral("13812345678")) {
        auto login = openDialog();
        login->setCountryCode(dialCode);
        login->setPhoneNumber(phone);
        await(login->sendCode());
        QVERIFY(login->resendLocked());
        login->setCode(kSmsCode);
        QVERIFY(login->isLoginEnabled());
        await(login->login());
        QCOMPARE(LoadingState::instance()->text(), QStringLiteral("登录成功"));
        // These two poll because the dialog closes about a second after the success toast. Waiting
        // for that here lets a calling test start with the dialog shut, so an open dialog seen
        // later is one the test itself caused.
        QTRY_VERIFY(m_user->isUser());
        QTRY_VERIFY(!AuthPage::instance()->isOpen());
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        // When this fails, Qt Test skips the test functions and reports the backend's own message.
        QVERIFY2(m_backend.start(&error), qPrintable(error));
    }

    void init() {
        m_backend.fresh();
        m_backend.openStorage();
        m_backend.openConfig();
        Registry::put(std::make_unique<RootController>(nullptr));
        m_user = m_backend.putUserStore();
        m_part = std::make_unique<CountingPart>();
        // The part is attached before the guest signs in, so the store knows it from the first
        // session on.
        m_user->followAccount(UserStore::AccountPart::userConfig, *m_part);
        BackendDevice::signInAsGuest(*m_user);
        QVERIFY(await(m_user->getProfile())); // a new guest's profile, as the card and the page load it
        // Lines from the previous row are dropped, and capture begins only after the guest's
        // sign-in and profile request have finished.
        m_logLines.clear();
        ApiLogger::setEnabled(true);
        ApiLogger::setOutput([this](const QString& line) { m_logLines << line; });
    }

    void cleanup() {
        // The callback writes into m_logLines, so it is detached before the wait below lets late
        // answers in.
        ApiLogger::setOutput({});
        QTest::qWait(50); // answers still on their way arrive before their waiters go
        Loading::dismiss();
        // The registry is cleared before the part is destroyed, because the store was given the
        // part by reference.
        Registry::clear();
        m_part.reset();
    }

    // ---- phone numbers ----------------------------------------------------------------------

    void phoneValidity_data() {
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        // Length alone does not decide: 8 digits are too few for +86 but make a full +852 mobile
        // number. Fixed lines are refused under +852 and +44, while the +1 number passes, since
        // mobile and fixed lines share one format there.
        QTest::newRow("+86 8 digits") << "+86" << "12345678" << false;
        QTest::newRow("+86 11 digits") << "+86" << "13812345678" << true;
        QTest::newRow("+86 empty") << "+86" << "" << false;
        QTest::newRow("+86 letters") << "+86" << "abcdefghijk" << false;
        QTest::newRow("+852 mobile, 8 digits") << "+852" << "51234567" << true;
        QTest::newRow("+852 fixed line") << "+852" << "21234567" << false;
        QTest::newRow("+852 letters") << "+852" << "5123456a" << false;
        QTest::newRow("+853 mobile") << "+853" << "66123456" << true;
        QTest::newRow("+853 too short") << "+853" << "6612345" << false;
        QTest::newRow("+1 mobile or fixed") << "+1" << "2015550123" << true;
        QTest::newRow("+44 mobile") << "+44" << "7911123456" << true;
        QTest::newRow("+44 fixed line") << "+44" << "2071234567" << false;
        QTest::newRow("+886 16 digits") << "+886" << "9123456781234567" << false;
    }
    void phoneValidity() {
        QFETCH(QString, dialCode);
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(PhoneNumbers::isValid(dialCode, phone), valid);

        // The dialog follows the same rule: the warning for something typed, the button only when valid.
        LoginController login;
        login.setCountryCode(dialCode);
        login.setPhoneNumber(phone);
        // A code is filled in for every row, so only the calling code and the phone number vary.
        login.setCode(QStringLiteral("1234"));
        QCOMPARE(login.isLoginEnabled(), valid);
        // Three outcomes are possible: a valid number gives the button and no warning, a wrong one
        // gives the warning and no button, and an empty one gives neither.
        QCOMPARE(login.showPhoneWarning(), !valid && !phone.isEmpty());
    }

    void countryListHasTheChineseEntriesFirst() {
        const auto& countries = PhoneNumbers::countries();
        QVERIFY(countries.size() > 200);
        QCOMPARE(countries.at(0), (CountryEntry{"CN", "+86", "中国大陆"}));
        QCOMPARE(countries.at(1), (CountryEntry{"TW", "+886", "中國臺灣"}));
        // The searches cover different keys: digits of the calling code, a displayed name, a
        // lower-case region code and a name in the country's own language. Where the whole list is
        // compared, exactly one entry may match. Where value(0) is used only the first hit counts,
        // and an empty result yields a default entry that fails the comparison instead of
        // crashing.
        const auto hongKong = PhoneNumbers::search(QStringLiteral("852"));
        QCOMPARE(hongKong, (QList<CountryEntry>{{"HK", "+852", "中國香港"}}));
        QCOMPARE(PhoneNumbers::search(QStringLiteral("澳門")), (QList<CountryEntry>{{"MO", "+853", "中國澳門"}}));
        QCOMPARE(PhoneNumbers::search(QStringLiteral("xk")).value(0).dialCode, QStringLiteral("+383"));
        QCOMPARE(PhoneNumbers::search(QStringLiteral("Deutschland")).value(0).code, QStringLiteral("DE"));
        QCOMPARE(PhoneNumbers::search(QStringLiteral("US")).value(0).name.isEmpty(), false);
        QCOMPARE(PhoneNumbers::maxDigits(QStringLiteral("+86")), 11);
        QCOMPARE(PhoneNumbers::maxDigits(QStringLiteral("+852")), 15);

        // Choosing an entry sets the calling code; a mainland number too long for it is cut.
        LoginController login;
        QCOMPARE(login.countryCode(), QStringLiteral("+86"));
        login.setCountryCode(QStringLiteral("+852"));
        // All 15 digits fit while +852 is set, since its limit is 15. Choosing the mainland entry
        // lowers the limit to 11, so 123456789012345 is cut to 12345678901.
        login.setPhoneNumber(QStringLiteral("123456789012345"));
        login.searchCountries(QStringLiteral("中国大陆"));
        QCOMPARE(login.countries()->rowCount(), 1);
        login.chooseCountry(0);
        QCOMPARE(login.countryCode(), QStringLiteral("+86"));
        QCOMPARE(login.phoneNumber(), QStringLiteral("12345678901"));
    }

    // ---- get code ------------------------------------------------------------------------------

    void getCodeChecksThePhoneFirst_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << "" << "请输入手机号";
        QTest::newRow("8 digits") << "12345678" << "请输入正确的手机号";
    }
    void getCodeChecksThePhoneFirst() {
        QFETCH(QString, phone);
        QFETCH(QString, toast);
        auto login = openDialog();
        login->setPhoneNumber(phone);
        await(login->sendCode());
        QCOMPARE(LoadingState::instance()->text(), toast);
        // Bad input ends in a toast alone: nothing reaches the backend and the resend lock does
        // not start, so the viewer can correct the number and press again at once.
        QCOMPARE(m_backend.requestCount(ApiPaths::mobileGenerate), 0);
        QVERIFY(!login->resendLocked());
    }

    void getCodeSendsOnceAndLocksResend() {
        auto login = openDialog();
        login->setCountryCode(QStringLiteral("+852"));
        login->setPhoneNumber(QStringLiteral("51234567"));

        // A second press while the first request is on its way sends no second SMS.
        m_backend.delay(ApiPaths::mobileGenerate, 200);
        // Unlike the awaited sendCode, onGetCode returns while the request is still open, so both
        // presses fall within the same delayed request.
        login->onGetCode();
        QVERIFY(login->sendingCode());
        login->onGetCode();
        QTRY_VERIFY(!login->sendingCode());
        QCOMPARE(m_backend.requestCount(ApiPaths::mobileGenerate), 1);
        QCOMPARE(m_backend.requests(ApiPaths::mobileGenerate).first().jsonBody(),
                 (QJsonObject{{"number", "51234567"}, {"code", "+852"}}));
        QCOMPARE(LoadingState::instance()->text(), QStringLiteral("验证码发送成功"));

        // Locked for 59 seconds, counted down once a second.
        QVERIFY(login->resendLocked());
        QCOMPARE(login->resendTimer().interval(), 1000);
        QCOMPARE(login->codeText(), QStringLiteral("59s"));
        // Asking again while locked ends without a request, so the count stays at 1.
        await(login->sendCode());
        QCOMPARE(m_backend.requestCount(ApiPaths::mobileGenerate), 1);
        // The spy is created after the label already reads 59s, so that first change is not
        // counted.
        QSignalSpy labels(login.get(), &LoginController::codeTextChanged);
        // Ticks are called by hand to avoid waiting a minute, and no event loop runs in between,
        // so the real timer adds none. From 59s, 58 ticks lead to 1s, and the 59th restores the
        // label and lifts the lock. Each tick changes the text once, which makes 59 signals.
        for (int i = 0; i < 58; ++i)
            login->_tick();
        QCOMPARE(login->codeText(), QStringLiteral("1s"));
        QVERIFY(login->resendLocked());
        login->_tick();
        QCOMPARE(login->codeText(), QStringLiteral("获取验证码"));
        QVERIFY(!login->resendLocked());
        QCOMPARE(labels.size(), 59);

        // Unlocked: a new code can be asked for, and the lock starts over.
        await(login->sendCode());
        QCOMPARE(m_backend.requestCount(ApiPaths::mobileGenerate), 2);
        QCOMPARE(login->codeText(), QStringLiteral("59s"));
    }

    void getCodeFailureLeavesTheButtonFree_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("toast");
        // The mainland rule lets separators through; the backend wants digits and says so.
        QTest::newRow("server refuses") << "138-1234-567" << false << "手机号格式错误";
        QTest::newRow("no answer") << "13812345678" << true << "短信验证码发送失败，请稍后重试";
    }
    void getCodeFailureLeavesTheButtonFree() {
        QFETCH(QString, phone);
        QFETCH(bool, drop);
        QFETCH(QString, toast);
        // A dropped request brings no message from the server, so that row expects the client's
        // own text, while the refused number shows the backend's.
        if (drop) {
            devserver::Fault fault;
            fault.drop = true;
            m_backend.addFault(ApiPaths::mobileGenerate, fault);
        }
        auto login = openDialog();
        login->setPhoneNumber(phone);
        await(login->sendCode());
        QVERIFY(m_backend.requestCount(ApiPaths::mobileGenerate) >= 1); // the executor retries a dropped one
        QCOMPARE(LoadingState::instance()->text(), toast);
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::Error);
        QVERIFY(!login->resendLocked());
        QVERIFY(!login->sendingCode());
        QCOMPARE(login->codeText(), QStringLiteral("获取验证码"));
    }

    // ---- sign-in -------------------------------------------------------------------------------

    void loginBindsThePhoneSyncsAndCloses() {
        const QString guestToken = m_user->token();
        // Kept to show that binding a phone changes the token but not the account's id.
        const QString guestId = m_user->userInfo().id.value_or(QString());
        const int syncsBefore = m_part->syncs;
        auto login = openDialog();
        login->searchCountries(QStringLiteral("852"));
        login->chooseCountry(0);
        login->setPhoneNumber(QStringLiteral("51234567"));
        await(login->sendCode());
        login->setCode(kSmsCode);
        QSignalSpy closed(AuthPage::instance(), &AuthPage::closed);
        await(login->login());
        QCOMPARE(LoadingState::instance()->text(), QStringLiteral("登录成功"));
        QVERIFY(!LoadingState::instance()->userInteractions());
        QVERIFY(AuthPage::instance()->isOpen()); // closes a second later
        // The spy's wait counts only signals from here on, which is why the dialog must still be
        // open just before it. The limit of 2000 ms leaves room for the one-second delay.
        QVERIFY(closed.wait(2000));

        const auto signIn = m_backend.requests(ApiPaths::mobileSignIn);
        QCOMPARE(signIn.size(), 1);
        // In this body "code" is the calling code and "passcode" the SMS code, and the number goes
        // without its prefix.
        QCOMPARE(signIn.first().jsonBody(),
                 (QJsonObject{{"number", "51234567"}, {"code", "+852"}, {"passcode", kSmsCode}, {"phone_type", 5},
                              {"new_key", ConfigService::to()->deviceId()}}));
        QCOMPARE(signIn.first().header("phone-code"), QByteArray("VN0001"));
        QCOMPARE(QString::fromLatin1(signIn.first().header("app-ver")), ConfigService::to()->version());

        // The session is the phone user's now: its token stored, its profile loaded, the account synced.
        QTRY_VERIFY(m_user->isUser());
        QVERIFY(m_user->token() != guestToken);
        QCOMPARE(StorageStone::token(), m_user->token());
        QCOMPARE(m_user->userInfo().mobile, QStringLiteral("51234567"));
        QCOMPARE(m_user->userInfo().countryCode, QStringLiteral("+852"));
        QCOMPARE(m_user->userInfo().id.value_or(QString()), guestId); // the guest's account, now bound
        // One sign-in has to cause exactly one sync; it is polled because the sync may run after
        // login() has returned.
        QTRY_COMPARE(m_part->syncs, syncsBefore + 1);

        // Neither the SMS code nor the token reached the request log.
        QVERIFY(!m_logLines.isEmpty());
        // The key has to appear in the log, otherwise the loop below would pass merely because the
        // sign-in request was not logged at all.
        QVERIFY(m_logLines.join('\n').contains(QStringLiteral("passcode")));
        for (const QString& line : m_logLines) {
            QVERIFY2(!line.contains(kSmsCode), qPrintable(line));
            QVERIFY2(!line.contains(m_user->token()), qPrintable(line));
        }
    }

    void failedLoginKeepsTheDialogAndInputs_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QJsonValue>("answer"); // undefined: the backend's own answer
        QTest::addColumn<QString>("toast");
        QTest::newRow("wrong code") << "111111" << QJsonValue(QJsonValue::Undefined) << "验证码错误";
        // This row and the two after it type the right code but replace the backend's answer: data
        // without a token, with an empty token, or not an object. Each has to end as a failed
        // sign-in and leave the guest's token in place.
        QTest::newRow("no token") << kSmsCode << QJsonValue(QJsonObject{{"user", 1}}) << "登录失败，请稍后重试";
        QTest::newRow("empty token") << kSmsCode << QJsonValue(QJsonObject{{"token", ""}}) << "登录失败，请稍后重试";
        QTest::newRow("data not an object") << kSmsCode << QJsonValue("ok") << "登录失败，请稍后重试";
    }
    void failedLoginKeepsTheDialogAndInputs() {
        QFETCH(QString, code);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, toast);
        const QString guestToken = m_user->token();
        if (!answer.isUndefined())
            m_backend.answerWith(ApiPaths::mobileSignIn, answer);
        auto login = openDialog();
        login->setPhoneNumber(QStringLiteral("13812345678"));
        await(login->sendCode());
        login->setCode(code);
        await(login->login());
        QCOMPARE(LoadingState::instance()->text(), toast);
        QCOMPARE(LoadingState::instance()->kind(), LoadingState::Kind::Error);
        // Success closes the dialog after about a second, so 1200 ms is long enough to show that
        // no closing was scheduled.
        QTest::qWait(1200);
        QVERIFY(AuthPage::instance()->isOpen());
        QCOMPARE(login->phoneNumber(), QStringLiteral("13812345678"));
        QCOMPARE(login->code(), code);
        QVERIFY(login->isLoginEnabled());
        QCOMPARE(m_user->token(), guestToken);
        QVERIFY(!m_user->isUser());
    }

    // A sign-in under way disables the button; the dialog closing under it leaves nothing behind.
    void closingTheDialogDropsItsAnswers() {
        const QString guestToken = m_user->token();
        auto login = openDialog();
        login->setPhoneNumber(QStringLiteral("13812345678"));
        await(login->sendCode());
        login->setCode(kSmsCode);
        m_backend.delay(ApiPaths::mobileSignIn, 300);
        // The task is kept instead of awaited so the test can act while the answer is held back
        // for 300 ms. A QCoro task starts running when it is called, so the signing-in state is
        // already set on the next line.
        QCoro::Task<> signingIn = login->login();
        QVERIFY(login->signingIn());
        QVERIFY(!login->isLoginEnabled());
        QVERIFY(LoadingState::instance()->isVisible());
        // The resend lock is still on as well, so the controller is destroyed in the middle of
        // both a countdown and a request.
        QVERIFY(login->resendLocked());

        AuthPage::instance()->close();
        login.reset(); // the dialog's page goes, and its controller with it
        QVERIFY(!LoadingState::instance()->isVisible());
        // The coroutine has to finish even though its controller is gone. The wait after it gives
        // the delayed answer time to arrive and shows that it neither replaces the guest's token
        // nor brings back the dialog or the loading display.
        await(std::move(signingIn));
        QTest::qWait(1200);
        QCOMPARE(m_user->token(), guestToken);
        QVERIFY(!AuthPage::instance()->isOpen());
        QVERIFY(!LoadingState::instance()->isVisible());
    }

    // ---- account page -----------------------------------------------------------------------

    void accountTabsNeedABoundPhone_data() {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("tab");
        QTest::newRow("guest, favourites") << false << int(AccountTab::collection);
        QTest::newRow("guest, requests") << false << int(AccountTab::movieSeek);
        QTest::newRow("guest, messages") << false << int(AccountTab::message);
        QTest::newRow("guest, settings") << false << int(AccountTab::settings);
        QTest::newRow("guest, history") << false << int(AccountTab::history);
        QTest::newRow("user, favourites") << true << int(AccountTab::collection);
        QTest::newRow("user, settings") << true << int(AccountTab::settings);
    }
    void accountTabsNeedABoundPhone() {
        QFETCH(bool, user);
        QFETCH(int, tab);
        if (user)
            bindPhone();
        auto* account = Registry::put(std::make_unique<AccountController>(nullptr));
        QCOMPARE(account->currentTab(), int(AccountTab::history));
        // Created after bindPhone, so the opening and closing of the dialog during that sign-in
        // are not counted.
        QSignalSpy opened(AuthPage::instance(), &AuthPage::isOpenChanged);

        account->onSelectTab(tab);
        // Among the tabs listed, history is the only one open to a guest. A refused choice leaves
        // the page on history and opens the sign-in dialog once.
        const bool allowed = user || tab == AccountTab::history;
        QCOMPARE(account->currentTab(), allowed ? tab : int(AccountTab::history));
        QCOMPARE(AuthPage::instance()->isOpen(), !allowed);
        QCOMPARE(opened.size(), allowed ? 0 : 1);
    }

    void accountPageOpensOnTheTabAskedFor_data() {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<int>("tab");
        // Tab 0 is where the page opens without arguments. An unknown name falls back to it, and
        // so does a guest asking for a tab that needs a phone.
        QTest::newRow("guest, favourites") << false << QVariant(QVariantMap{{"tab", "collection"}}) << 0;
        QTest::newRow("guest, no args") << false << QVariant() << 0;
        QTest::newRow("user, favourites") << true << QVariant(QVariantMap{{"tab", "collection"}}) << 1;
        QTest::newRow("user, unknown tab") << true << QVariant(QVariantMap{{"tab", "nothing"}}) << 0;
    }
    void accountPageOpensOnTheTabAskedFor() {
        QFETCH(bool, user);
        QFETCH(QVariant, args);
        QFETCH(int, tab);
        if (user)
            bindPhone();
        auto* account = Registry::put(std::make_unique<AccountController>(nullptr));
        // Read after bindPhone, because signing in loads the profile too and would otherwise blur
        // the count of one per visit.
        const int profilesBefore = m_backend.requestCount(ApiPaths::appUserShowOne);
        RootController::to()->selectAccount(args);
        QCOMPARE(RootController::to()->currentIndex(), int(RootPageIndex::account));
        QCOMPARE(account->currentTab(), tab);
        // Landing on tab 0 is not enough to open the dialog: a guest without arguments sees no
        // prompt, nor does a phone user with an unknown tab. Only the guest who asked for
        // favourites does.
        QCOMPARE(AuthPage::instance()->isOpen(), !user && tab == 0 && args.isValid());
        QTRY_COMPARE(m_backend.requestCount(ApiPaths::appUserShowOne), profilesBefore + 1); // reloaded each visit
    }

    void logoutReturnsToHistoryAsAGuest() {
        bindPhone();
        auto* account = Registry::put(std::make_unique<AccountController>(nullptr));
        account->onSelectTab(AccountTab::collection);
        QCOMPARE(account->currentTab(), int(AccountTab::collection));
        // Kept to tell the next guest's token from this one. The token may be empty between the
        // two sessions, so the poll below asks for one that is both filled and different.
        const QString userToken = m_user->token();
        account->onLogout();
        QTRY_COMPARE(account->currentTab(), int(AccountTab::history));
        // The device's guest again (a new one: the old guest account is the phone's now).
        QTRY_VERIFY(!m_user->token().isEmpty() && m_user->token() != userToken);
        QVERIFY(!m_user->isUser());
        QVERIFY(m_part->clears >= 1);
    }

    void footerShowsTheCopyright_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("answered") << 200 << true;
        QTest::newRow("refused") << 500 << false;
    }
    void footerShowsTheCopyright() {
        QFETCH(int, status);
        QFETCH(bool, shown);
        if (status != 200)
            m_backend.failWith(ApiPaths::configGetCopyright, status);
        auto* account = Registry::put(std::make_unique<AccountController>(nullptr));
        await(account->_fetchFooter());
        // The expected text is the server options' default, which backendOptions leaves unchanged.
        // A refused request leaves the footer empty.
        QCOMPARE(account->footer(), shown ? devserver::DevServerOptions().copyright : QString());
    }

    // ---- an expired sign-in ------------------------------------------------------------------

    void expiredSignInSignsOnlyAPhoneUserOut_data() {
        QTest::addColumn<bool>("user");
        QTest::newRow("phone user") << true;
        QTest::newRow("guest") << false;
    }
    void expiredSignInSignsOnlyAPhoneUserOut() {
        QFETCH(bool, user);
        if (user)
            bindPhone();
        await(ConfigService::to()->enterApp());
        const QString before = m_user->token();
        const int clearsBefore = m_part->clears;
        devserver::Fault expired;
        expired.code401 = true;
        // The fault is spent on a single request, so a silent repeat of the call would have been
        // answered normally; the 401 seen below therefore also shows that the call was not
        // repeated.
        expired.times = 1;
        m_backend.addFault(ApiPaths::indexCategoryList, expired);
        const ApiResult result = await(ApiProvider::to()->post(ApiPaths::indexCategoryList, {{"pid", 1}}));
        QCOMPARE(result.code, 401);
        if (user) {
            // Signed out for real: local data cleared, and the device's own guest signed in again.
            QTRY_VERIFY(!m_user->token().isEmpty() && m_user->token() != before);
            QCOMPARE(m_part->clears, clearsBefore + 1);
            QVERIFY(!m_user->isUser());
            QCOMPARE(StorageStone::token(), m_user->token());
        } else {
            // That nothing happens cannot be polled for, so a wrong sign-out gets 200 ms to show
            // itself before the token and the clear count are compared.
            QTest::qWait(200);
            QCOMPARE(m_user->token(), before);
            QCOMPARE(m_part->clears, clearsBefore);
        }
        // enterApp's status check runs on its own; let it end before the services close.
        QTest::qWait(200);
    }
};

} // namespace vesnor::test

// The application is created before the test object and destroyed after it, so the backend member
// lives entirely within the application's lifetime.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    vesnor::test::TestAccount test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_account.moc"
