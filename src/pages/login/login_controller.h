#pragma once

#include "clients/login_client.h"
#include "core/row_list_model.h"
#include "utils/phone_numbers.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

class CountryModel : public RowListModel<CountryEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login page")
public:
    explicit CountryModel(QObject* parent = nullptr);
};

// The phone login of the sign-in dialog: a calling code from the picker, the phone number, an SMS
// code asked for with "/Mobile/generate" (then locked for 59 seconds), and the sign-in that hands
// the new session to UserStore. The dialog's page makes one for each opening and it goes with the
// page: answers and timers that outlive it touch nothing.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int kResendSeconds = 59;
    static constexpr int kCodeMaxDigits = 6;
    static constexpr int kCloseAfterLoginMs = 1000;

    explicit LoginController(QObject* parent = nullptr);
    ~LoginController() override;

    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY inputChanged)
    [[nodiscard]] QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString& phone);

    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY inputChanged)
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString& code);

    // The calling code chosen, with its "+".
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY countryCodeChanged)
    [[nodiscard]] QString countryCode() const { return m_countryCode; }
    Q_INVOKABLE void setCountryCode(const QString& dialCode);

    // How many digits the phone field takes for the chosen calling code.
    Q_PROPERTY(int phoneMaxLength READ phoneMaxLength NOTIFY countryCodeChanged)
    [[nodiscard]] int phoneMaxLength() const { return PhoneNumbers::maxDigits(m_countryCode); }

    Q_PROPERTY(bool isPhoneValid READ isPhoneValid NOTIFY inputChanged)
    [[nodiscard]] bool isPhoneValid() const { return PhoneNumbers::isValid(m_countryCode, m_phoneNumber); }
    // The inline warning under the field: something typed that is not a phone number.
    Q_PROPERTY(bool showPhoneWarning READ showPhoneWarning NOTIFY inputChanged)
    [[nodiscard]] bool showPhoneWarning() const { return !m_phoneNumber.isEmpty() && !isPhoneValid(); }

    // A valid phone and a code typed, and no sign-in under way.
    Q_PROPERTY(bool isLoginEnabled READ isLoginEnabled NOTIFY stateChanged)
    [[nodiscard]] bool isLoginEnabled() const { return isPhoneValid() && !m_code.isEmpty() && !m_signingIn; }
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY stateChanged)
    [[nodiscard]] bool signingIn() const { return m_signingIn; }
    // A code request is on its way: the button takes no second press (no second SMS).
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY stateChanged)
    [[nodiscard]] bool sendingCode() const { return m_sendingCode; }

    // The get-code button's label: "获取验证码", or the seconds left of the resend lock ("59s").
    Q_PROPERTY(QString codeText READ codeText NOTIFY codeTextChanged)
    [[nodiscard]] QString codeText() const;
    Q_PROPERTY(bool resendLocked READ resendLocked NOTIFY codeTextChanged)
    [[nodiscard]] bool resendLocked() const { return m_resendTimer.isActive(); }
    [[nodiscard]] int secondsLeft() const { return m_secondsLeft; }

    // The picker's entries, narrowed by searchCountries.
    Q_PROPERTY(CountryModel* countries READ countries CONSTANT)
    [[nodiscard]] CountryModel* countries() { return &m_countries; }
    Q_INVOKABLE void searchCountries(const QString& text);
    Q_INVOKABLE void chooseCountry(int row);

    Q_INVOKABLE void onGetCode();
    Q_INVOKABLE void onLogin();

    // The steps behind the two buttons; exposed so that their end can be awaited.
    QCoro::Task<> sendCode();
    QCoro::Task<> login();

    // One second of the resend lock (the lock's timer calls it).
    void _tick();
    [[nodiscard]] const QTimer& resendTimer() const { return m_resendTimer; }

Q_SIGNALS:
    void inputChanged();
    void countryCodeChanged();
    void stateChanged();
    void codeTextChanged();

private:
    void _startResendLock();
    void _stopResendLock();
    void _setSendingCode(bool sending);
    void _setSigningIn(bool signingIn);

    LoginClient m_client;
    QString m_phoneNumber;
    QString m_code;
    QString m_countryCode = QStringLiteral("+86");
    QTimer m_resendTimer;
    QTimer m_closeTimer;
    int m_secondsLeft = kResendSeconds;
    bool m_sendingCode = false;
    bool m_signingIn = false;
    bool m_spinnerShown = false; // the loading overlay is ours to take down
    CountryModel m_countries;
};

} // namespace vesnor
