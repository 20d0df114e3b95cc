/*
 * Runs the phone sign-in form: picking a dial code, requesting an SMS code and signing in with it.
 * Both requests follow one pattern: raise a busy flag, show the overlay, wait, check that the
 * controller still exists, lower the flag and report the result. m_spinnerShown tells the
 * destructor whether an overlay is still up for a pending request. A sent code starts the resend
 * countdown; a successful sign-in passes the answer to the UserStore and starts the timer that
 * closes the dialog.
 */
#include "pages/login/login_controller.h"

#include "core/detach.h"
#include "core/errors.h"
#include "core/registry.h"
#include "pages/auth/auth_page.h"
#include "services/config_service.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcLogin, "vesnor.login")

QString configDeviceId() {
    // Without a config service the sign-in goes out with an empty device id.
    const auto* config = Registry::tryFind<ConfigService>();
    return config ? config->deviceId() : QString();
}

QString configVersion() {
    const auto* config = Registry::tryFind<ConfigService>();
    return config ? config->version() : QString();
}

} // namespace

// The quoted role names are what a QML delegate reads, so renaming one breaks the view without a
// compile error.
CountryModel::CountryModel(QObject* parent)
    : RowListModel({role("code", &CountryEntry::code), role("dialCode", &CountryEntry::dialCode),
                    role("name", &CountryEntry::name)},
                   parent) {}

LoginController::LoginController(QObject* parent) : QObject(parent) {
    m_resendTimer.setInterval(1000);
    connect(&m_resendTimer, &QTimer::timeout, this, &LoginController::_tick);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseAfterLoginMs);
    // The dialog is looked up when the timer fires, so no pointer to it is held during the delay.
    connect(&m_closeTimer, &QTimer::timeout, this, [] {
        if (auto* dialog = Registry::tryFind<AuthPage>())
            dialog->close();
    });
    // The signals are chained: a new dial code raises countryCodeChanged, then inputChanged, then
    // stateChanged. Setters therefore emit just the first that applies.
    connect(this, &LoginController::inputChanged, this, &LoginController::stateChanged);
    connect(this, &LoginController::countryCodeChanged, this, &LoginController::inputChanged);
    m_countries.setRows(PhoneNumbers::countries());
}

LoginController::~LoginController() {
    // The dialog closed while a request was on its way: its answer will find nobody, so the
    // overlay it put up goes now.
    if (m_spinnerShown)
        Loading::dismiss();
}

void LoginController::setPhoneNumber(const QString& phone) {
    if (m_phoneNumber == phone)
        return;
    m_phoneNumber = phone;
    Q_EMIT inputChanged();
}

void LoginController::setCode(const QString& code) {
    if (m_code == code)
        return;
    m_code = code;
    Q_EMIT inputChanged();
}

void LoginController::setCountryCode(const QString& dialCode) {
    const QString code = dialCode.isEmpty() ? QStringLiteral("+86") : dialCode;
    if (m_countryCode == code)
        return;
    m_countryCode = code;
    // A shorter field keeps only what fits.
    if (m_phoneNumber.size() > phoneMaxLength()) {
        // No separate inputChanged is needed for the shortened number, since countryCodeChanged
        // below leads to it.
        m_phoneNumber.truncate(phoneMaxLength());
    }
    Q_EMIT countryCodeChanged();
}

// Replaces the rows that chooseCountry() indexes, so a row number taken before a search may name
// another country after it.
void LoginController::searchCountries(const QString& text) { m_countries.setRows(PhoneNumbers::search(text)); }

void LoginController::chooseCountry(int row) {
    if (row < 0 || row >= m_countries.rowCount())
        return;
    setCountryCode(m_countries.row(row).dialCode);
}

QString LoginController::codeText() const {
    if (!m_resendTimer.isActive())
        return tr("获取验证码");
    return QStringLiteral("%1s").arg(m_secondsLeft);
}

// ---- get code ---------------------------------------------------------------------------------

void LoginController::onGetCode() { detach(sendCode()); }

QCoro::Task<> LoginController::sendCode() {
    // The flag covers the request itself, the timer the pause after a successful send. A failed
    // send starts no pause, so another try is possible at once.
    if (m_resendTimer.isActive() || m_sendingCode)
        co_return;
    if (m_phoneNumber.isEmpty()) {
        Loading::toast(tr("请输入手机号"));
        co_return;
    }
    if (!isPhoneValid()) {
        Loading::toast(tr("请输入正确的手机号"));
        co_return;
    }
    QPointer<LoginController> guard(this);
    _setSendingCode(true);
    Loading::show();
    m_spinnerShown = true;
    auto request = m_client.generateCode(m_phoneNumber, m_countryCode);
    const CallStatus result = co_await std::move(request);
    // The overlay needs no care here: m_spinnerShown was still set, so the destructor has
    // dismissed it.
    if (!guard)
        co_return;
    // From here on the destructor leaves the overlay alone, and closing the dialog does not
    // dismiss the message shown next.
    m_spinnerShown = false;
    _setSendingCode(false);
    if (result.isSuccess()) {
        Loading::success(tr("验证码发送成功"));
        _startResendLock();
    } else if (result.code == -1) {
        Loading::error(tr("短信验证码发送失败，请稍后重试"));
    } else {
        Loading::error(result.messageText());
    }
}

void LoginController::_startResendLock() {
    _stopResendLock();
    m_secondsLeft = kResendSeconds;
    m_resendTimer.start();
    // Raised at once, so that the label turns into the countdown without waiting a second for the
    // first tick.
    Q_EMIT codeTextChanged();
}

// Raises no signal itself; both callers emit codeTextChanged once the state is settled.
void LoginController::_stopResendLock() {
    m_resendTimer.stop();
    m_secondsLeft = kResendSeconds;
}

void LoginController::_tick() {
    if (!m_resendTimer.isActive())
        return;
    --m_secondsLeft;
    // With 1 second left, the tick makes it 0 and stops the timer; the signal after it then lets
    // codeText() return the request label again.
    if (m_secondsLeft <= 0)
        _stopResendLock();
    Q_EMIT codeTextChanged();
}

// ---- sign-in ----------------------------------------------------------------------------------

void LoginController::onLogin() { detach(login()); }

QCoro::Task<> LoginController::login() {
    if (!isLoginEnabled())
        co_return;
    QPointer<LoginController> guard(this);
    _setSigningIn(true);
    Loading::show();
    m_spinnerShown = true;
    std::optional<QJsonObject> data;
    QString failure;
    try {
        auto request = m_client.signIn(m_phoneNumber, m_countryCode, m_code, configDeviceId(), configVersion());
        const CallResult<QJsonObject> result = co_await std::move(request);
        if (!guard)
            co_return;
        if (result.isSuccess()) {
            // Without a token the session would stay the guest's: that is no login.
            const QJsonValue token = result.value->value(QStringLiteral("token"));
            // Thrown to reach the handler below, so an answer without a token ends with the same
            // general message as a failed request.
            if (!token.isString() || token.toString().isEmpty())
                throw DecodeError(QStringLiteral("the sign-in answer carries no token"));
            data = *result.value;
        } else {
            failure = result.messageText();
        }
    } catch (const std::exception& e) {
        // A wait that ends in an exception may also resume after the controller is gone, so the
        // check is repeated here.
        if (!guard)
            co_return;
        qCWarning(lcLogin).noquote() << "登录失败: " + QString::fromUtf8(e.what());
        failure = tr("登录失败，请稍后重试");
    }
    m_spinnerShown = false;
    _setSigningIn(false);
    // data is filled only by an accepted answer with a token; in the other cases failure holds the
    // text to show.
    if (!data) {
        Loading::error(failure);
        co_return;
    }
    // The store's login is not awaited, so the success message and the closing delay start right
    // away.
    if (auto* user = Registry::tryFind<UserStore>())
        detach(user->login(*data));
    // The message holds the input until the dialog closes.
    Loading::success(tr("登录成功"), false);
    m_closeTimer.start();
}

void LoginController::_setSendingCode(bool sending) {
    if (m_sendingCode == sending)
        return;
    m_sendingCode = sending;
    Q_EMIT stateChanged();
}

void LoginController::_setSigningIn(bool signingIn) {
    if (m_signingIn == signingIn)
        return;
    m_signingIn = signingIn;
    Q_EMIT stateChanged();
}

} // namespace vesnor
