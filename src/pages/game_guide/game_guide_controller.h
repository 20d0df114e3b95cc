#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "pages/root/content_page.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

class UrlOpener;

// The game guide page of a game channel: a large guide picture; a click on it opens the channel's
// game address in the system's browser.
class GameGuideController : public QObject,
                            public Lifecycle,
                            public Registered<GameGuideController>,
                            public ContentPage {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString url READ url NOTIFY stateChanged)
    // An opening is in progress (also before the first channel arrives).
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The last error ("" when there is none).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // The guide picture's address ("" when the channel has none: the built-in picture shows).
    Q_PROPERTY(QString guidePic READ guidePic NOTIFY stateChanged)

public:
    // The system's browser takes a moment to come up: an opening counts as in progress that long,
    // so a double click opens the page once.
    static constexpr std::chrono::milliseconds kOpeningTime{1000};

    GameGuideController(std::shared_ptr<UrlOpener> opener, QObject* parent);
    ~GameGuideController() override;
    static GameGuideController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QString url() const { return m_url; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString guidePic() const { return m_guidePic.value_or(QString()); }

    void init(const std::optional<QString>& guidePic, const std::optional<QString>& address);
    // Opens the game address in the system's browser, one opening at a time; a failure is said in a
    // message.
    Q_INVOKABLE void openInExternalBrowser();

    // Tests put a recorder in place of the system's browser.
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { m_opener = std::move(opener); }

    void enterPage(const QVariant& args) override;
    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void stateChanged();

private:
    void _setLoading(bool loading);
    void _setError(const QString& message);

    std::shared_ptr<UrlOpener> m_opener;
    QString m_url;
    bool m_loading = true;
    QString m_errorMessage;
    std::optional<QString> m_guidePic;
    QTimer m_opening;
};

} // namespace vesnor
