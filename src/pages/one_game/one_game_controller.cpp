/*
 * Turns the candidate handed over on page entry into one published state: a parsed http address or
 * an error text. enterPage filters the arguments and passes them to init, which parses the address
 * and stores the result through _set, where the three fields change together and QML is signalled
 * once. Windows the game asks for take a separate path through openNewWindow and leave that state
 * alone.
 */
#include "one_game_controller.h"

#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "pages/root/root_controller.h"
#include "platform/url_opener.h"
#include "services/web_view_service.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>

namespace vesnor {

Q_LOGGING_CATEGORY(lcOneGame, "vesnor.games.page")

OneGameController::OneGameController(std::shared_ptr<UrlOpener> opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener)) {}

OneGameController::~OneGameController() = default;

OneGameController* OneGameController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<OneGameController>();
}

void OneGameController::onInit() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::oneGame, this);
}

void OneGameController::onClose() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::oneGame, nullptr);
}

void OneGameController::enterPage(const QVariant& args) {
    if (RootController::isWebGameRecord(args))
        init(args.value<WebCode>());
}

void OneGameController::init(const WebCode& webCode) {
    // A missing domain and one that does not parse both end as nullopt, so either shows the error
    // and clears the previous address.
    const std::optional<QString> address = webCode.domain ? ParseUtils::parseHttpUrl(*webCode.domain) : std::nullopt;
    if (!address) {
        _set(QString(), false, vesnor::tr(QStringLiteral("链接无效")));
        return;
    }
    _set(*address, false, QString());
}

bool OneGameController::openNewWindow(const QUrl& url, bool userInitiated) {
    if (!WebViewService::allowsNewWindow(url, userInitiated) || !m_opener)
        return false;
    try {
        return m_opener->open(url);
    } catch (const std::exception& e) {
        qCDebug(lcOneGame).noquote() << QStringLiteral("打开网页失败: ") + QString::fromUtf8(e.what());
        return false;
    }
}

void OneGameController::_set(const QString& url, bool loading, const QString& errorMessage) {
    // Entering again with the same outcome emits nothing, so bound views are not refreshed.
    if (url == m_url && loading == m_loading && errorMessage == m_errorMessage)
        return;
    m_url = url;
    m_loading = loading;
    m_errorMessage = errorMessage;
    Q_EMIT stateChanged();
}

} // namespace vesnor
