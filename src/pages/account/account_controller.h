#pragma once

#include "clients/login_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "pages/root/content_page.h"
#include "stores/token_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class AccountTab : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration")
public:
    enum Value { history = 0, collection = 1, movieSeek = 2, message = 3, settings = 4 };
    Q_ENUM(Value)
    // "history", "collection", ... or the number; none for anything else.
    [[nodiscard]] static std::optional<Value> fromArg(const QVariant& value);
};

// The account page: the profile header, the tabs (watch history for everyone; the others need a
// bound phone, and a guest who picks one is asked to sign in and stays where they were), and the
// copyright footer. A logout takes the page back to the watch history.
class AccountController : public QObject,
                          public Lifecycle,
                          public Registered<AccountController>,
                          public ContentPage,
                          protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML must reach the registered instance through create().
    explicit AccountController(QObject* parent);
    ~AccountController() override;
    static AccountController* create(QQmlEngine*, QJSEngine*);

    // An AccountTab value (an int: the enumeration does not resolve from the pages' QML on Qt 6.4).
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    [[nodiscard]] int currentTab() const { return m_currentTab; }

    // "" hides the footer.
    Q_PROPERTY(QString footer READ footer NOTIFY footerChanged)
    [[nodiscard]] QString footer() const { return m_footer; }

    // Each visit: the tab asked for ({"tab": "collection"}), or the watch history; then the profile
    // and the invite info are loaded again.
    QCoro::Task<> init(QVariant args);
    void enterPage(const QVariant& args) override;

    Q_INVOKABLE void onSelectTab(int tab, bool force = false);
    Q_INVOKABLE void onLogin();
    Q_INVOKABLE void onLogout();

    QCoro::Task<> _fetchFooter();

    void onInit() override;
    void onReady() override;
    void onClose() override;

Q_SIGNALS:
    void currentTabChanged();
    void footerChanged();

protected:
    // A new guest's profile is not loaded by its sign-up: while the page is on screen it loads it, so
    // the header does not stay a placeholder after a logout.
    void onTokenChanged() override;
    void onTokenCleared() override;

private:
    void _setCurrentTab(int tab);
    void _setFooter(const QString& footer);
    [[nodiscard]] static bool _checkLogin();

    LoginClient m_client;
    int m_currentTab = AccountTab::history;
    QString m_footer;
    bool m_closed = false;
};

} // namespace vesnor
