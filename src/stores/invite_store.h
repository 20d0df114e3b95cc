#pragma once

#include "clients/invite_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/invite.h"
#include "stores/account_data.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

Q_DECLARE_LOGGING_CATEGORY(lcInvite)

// The account's invitation standing, and the one automatic binding of the code this installation
// was invited with (found on the clipboard at the first start, kept under "pending_invite_code").
//
// It follows the account (app/ connects it with UserStore::followAccount): fetched after each new
// token, cleared on logout. An answer counts only for the token it was asked with: info fetched for
// an account that has gone since is dropped.
class InviteStore : public QObject, public Lifecycle, public Registered<InviteStore>, public AccountData {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: Qt 6.4 would otherwise build QML's singleton with it instead of create().
    explicit InviteStore(QObject* parent);
    ~InviteStore() override;
    static InviteStore* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    [[nodiscard]] const std::optional<InviteInfo>& inviteInfo() const { return m_info; }

    Q_PROPERTY(bool hasInviteInfo READ hasInviteInfo NOTIFY inviteInfoChanged)
    [[nodiscard]] bool hasInviteInfo() const { return m_info.has_value(); }
    // "" when there is none.
    Q_PROPERTY(QString inviteCode READ inviteCode NOTIFY inviteInfoChanged)
    [[nodiscard]] QString inviteCode() const;
    Q_PROPERTY(QString shareUrl READ shareUrl NOTIFY inviteInfoChanged)
    [[nodiscard]] QString shareUrl() const;
    // The QR dialog's poster, only an address parseHttpUrl accepts; "" otherwise.
    Q_PROPERTY(QString sharePosterUrl READ sharePosterUrl NOTIFY inviteInfoChanged)
    [[nodiscard]] QString sharePosterUrl() const;
    // The invite-for-ad-free offer; no without info.
    Q_PROPERTY(bool inviteAdFreeEnabled READ inviteAdFreeEnabled NOTIFY inviteInfoChanged)
    [[nodiscard]] bool inviteAdFreeEnabled() const { return m_info && m_info->inviteAdFreeEnabled; }
    // What "copy link" puts on the clipboard: an invitation naming the code and the share link.
    Q_PROPERTY(QString shareText READ shareText NOTIFY inviteInfoChanged)
    [[nodiscard]] QString shareText() const;

    // Asks for the account's info. True when the server answered it for the account still signed
    // in; a refusal or an unreadable answer clears the info. A success then tries the pending code.
    QCoro::Task<bool> fetchInviteInfo();
    // With a token and a pending code: the code is removed from the store first (so it is tried
    // once, whatever the answer, however many fetches run at once), then bound; a bound code
    // refreshes the info and the profile. Nothing is ever shown or thrown.
    QCoro::Task<> checkAndAutoBindParentCode();
    // Forgets the info (logout); answers still on their way are dropped.
    void reset();

    QCoro::Task<> syncAccount() override;
    QCoro::Task<> clearAccount() override;
    void onReady() override; // fetches the info when a token is stored

Q_SIGNALS:
    void inviteInfoChanged();

private:
    void _setInfo(std::optional<InviteInfo> info);
    [[nodiscard]] static QString _currentToken();

    InviteClient m_client;
    std::optional<InviteInfo> m_info;
    quint64 m_generation = 0; // bumped by reset(): answers of earlier generations are dropped
};

} // namespace vesnor
