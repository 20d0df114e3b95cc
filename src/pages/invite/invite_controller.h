#pragma once

#include "clients/invite_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "invite_rows.h"
#include "models/invite.h"
#include "pages/root/content_page.h"
#include "stores/token_listener.h"
#include "utils/scroll_load_more_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

// The invite page: the account's counters and rules (from InviteStore), binding the code of whoever
// invited this viewer, and the paged records of those this account invited.
class InviteController : public QObject,
                         public Lifecycle,
                         public Registered<InviteController>,
                         public ScrollLoadMoreMixin<InviteRecord>,
                         public ContentPage,
                         protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Page size of the records before the record panel first attaches (it then pages by 10).
    static constexpr RefreshSettings detachedPaging{20, true};

    // No default argument: QML must reach the registered instance through create().
    explicit InviteController(QObject* parent);
    ~InviteController() override;
    static InviteController* create(QQmlEngine*, QJSEngine*);

    // The code typed into the input.
    Q_PROPERTY(QString codeInput READ codeInput WRITE setCodeInput NOTIFY codeInputChanged)
    [[nodiscard]] QString codeInput() const { return m_codeInput; }
    void setCodeInput(const QString& text);

    Q_PROPERTY(bool isBinding READ isBinding NOTIFY isBindingChanged)
    [[nodiscard]] bool isBinding() const { return m_binding; }

    // From the account's invite info; 0, no and "" without it.
    Q_PROPERTY(int invitedTotal READ invitedTotal NOTIFY infoChanged)
    [[nodiscard]] int invitedTotal() const;
    Q_PROPERTY(int remainToNextReward READ remainToNextReward NOTIFY infoChanged)
    [[nodiscard]] int remainToNextReward() const;
    Q_PROPERTY(bool forceBindPhone READ forceBindPhone NOTIFY infoChanged)
    [[nodiscard]] bool forceBindPhone() const;
    // The rules as plain paragraphs (see rulePlainText).
    Q_PROPERTY(QString ruleText READ ruleText NOTIFY infoChanged)
    [[nodiscard]] QString ruleText() const { return m_ruleText; }
    // The guests' picture, only a web address parseHttpUrl accepts; "" otherwise.
    Q_PROPERTY(QString bgImage READ bgImage NOTIFY infoChanged)
    [[nodiscard]] QString bgImage() const;

    Q_PROPERTY(InviteRecordModel* records READ records CONSTANT)
    [[nodiscard]] InviteRecordModel* records() { return &m_rows; }
    Q_PROPERTY(bool recordsEmpty READ recordsEmpty NOTIFY recordsChanged)
    [[nodiscard]] bool recordsEmpty() const { return items().isEmpty(); }
    Q_PROPERTY(int recordTotal READ recordTotal NOTIFY recordsChanged)
    [[nodiscard]] int recordTotal() const { return m_recordTotal; }

    Q_PROPERTY(RefreshController* refreshController READ refreshController CONSTANT)
    Q_PROPERTY(ScrollPosition* scrollPosition READ scrollPosition CONSTANT)

    // Each time the root frame opens the page: the profile, then the invite info.
    Q_INVOKABLE void open();
    QCoro::Task<> init();

    // The "绑定好友" button: with a phone required, a guest gets the sign-in dialog instead.
    Q_INVOKABLE void onBindPressed();
    QCoro::Task<> pressBind();
    // Binds the typed code (trimmed); an empty code is refused with a toast and nothing is sent.
    QCoro::Task<> bindParentCode();
    // True for a user; a guest gets the sign-in dialog, waited for, and false.
    QCoro::Task<bool> requireAuthCheck();
    // The cover over the input (phone required): a user's focus moves into the field.
    Q_INVOKABLE void onCodeCoverTapped();
    // The guests' picture.
    Q_INVOKABLE void onGuestPictureTapped();

    // The record panel attaches its list (paging restarts at page 1 by 10) and detaches it.
    Q_INVOKABLE void setupRecordScrollListener();
    Q_INVOKABLE void teardownRecordScrollListener();

    // The profile header's actions.
    Q_INVOKABLE void onLogin();
    Q_INVOKABLE void onLogout();

    QCoro::Task<> fetchData() override;

    void enterPage(const QVariant& args) override; // open()
    void onInit() override;
    void onClose() override;

    // Server HTML as plain paragraphs: nothing is loaded (pictures and links are dropped, the text
    // of a link stays), list items get a bullet, blank paragraphs go.
    [[nodiscard]] static QString rulePlainText(const QString& html);

Q_SIGNALS:
    void codeInputChanged();
    void isBindingChanged();
    void infoChanged();
    void recordsChanged();
    void inviteCodeFocusRequested();

protected:
    void onTokenChanged() override;
    void onTokenCleared() override;

private:
    void _setBinding(bool binding);
    void _infoChanged();
    void _updateRows();

    InviteClient m_client;
    InviteRecordModel m_rows;
    QString m_codeInput;
    QString m_ruleText;
    bool m_binding = false;
    int m_recordTotal = 0;
    QMetaObject::Connection m_storeConnection;
};

} // namespace vesnor
