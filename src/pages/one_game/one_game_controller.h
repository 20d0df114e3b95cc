#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "models/channel.h"
#include "pages/root/content_page.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class UrlOpener;

// The single web game page: the address the side bar picked among the channel's candidates,
// shown in the in-app web view, or why it cannot be.
class OneGameController : public QObject, public Lifecycle, public Registered<OneGameController>, public ContentPage {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString url READ url NOTIFY stateChanged)
    // True until the first address arrives.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // "" when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    // The opener takes the windows a game page asks for to the system's browser.
    OneGameController(std::shared_ptr<UrlOpener> opener, QObject* parent);
    ~OneGameController() override;
    static OneGameController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QString url() const { return m_url; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    void init(const WebCode& webCode);
    // Tests put a recorder in place of the system's browser.
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { m_opener = std::move(opener); }

    // A window the game page asked for: opened in the system's browser when the viewer clicked for
    // it and it is a web address; anything else is dropped.
    Q_INVOKABLE bool openNewWindow(const QUrl& url, bool userInitiated);

    void enterPage(const QVariant& args) override;
    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void stateChanged();

private:
    void _set(const QString& url, bool loading, const QString& errorMessage);

    std::shared_ptr<UrlOpener> m_opener;
    QString m_url;
    bool m_loading = true;
    QString m_errorMessage;
};

} // namespace vesnor
