#pragma once

#include <QMetaObject>
#include <QString>

class QObject;

namespace vesnor {

// What a change of the sign-in token means to those who follow it.
enum class TokenTransition {
    none,    // the same token again, or still no token
    changed, // a token different from the last one: sign-in, phone login, account switch
    cleared, // a token became "": logout, or a 401 for a phone user
};

// From the last token seen to the next one: cleared when a non-empty token becomes empty; changed
// when the next token is non-empty and differs; otherwise none.
[[nodiscard]] TokenTransition tokenTransition(const QString& last, const QString& next);

// Mixin for page controllers that follow the account: sign-in, phone login and account switches
// call onTokenChanged(), a logout calls onTokenCleared().
//
//   class SideBarController : public QObject, public Lifecycle, ..., protected TokenListener {
//       void onInit() override { startTokenListening(this); ... }
//       void onClose() override { stopTokenListening(); ... }
//       void onTokenChanged() override { detach(reloadChannels()); }
//       void onTokenCleared() override { clearChannels(); }
//   };
//
// startTokenListening records UserStore's current token as the last one seen, so the token the
// controller starts with never counts as a change. The hooks run on the UI thread right after the
// token changed, while UserStore's own reaction (per-account sync, guest sign-in) is under way.
// Without a registered UserStore nothing is followed.
class TokenListener {
public:
    TokenListener() = default;
    TokenListener(const TokenListener&) = delete;
    TokenListener& operator=(const TokenListener&) = delete;
    virtual ~TokenListener();

protected:
    // context bounds the subscription's life: normally the controller itself.
    void startTokenListening(QObject* context);
    void stopTokenListening();
    [[nodiscard]] bool isTokenListening() const { return static_cast<bool>(m_subscription); }

    virtual void onTokenChanged() {}
    virtual void onTokenCleared() {}

    // Applies the change rule to a token seen now; the subscription calls it on every change.
    void _tokenSeen(const QString& token);

private:
    QString m_lastToken;
    QMetaObject::Connection m_subscription;
};

} // namespace vesnor
