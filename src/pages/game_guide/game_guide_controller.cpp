/*
 * Turns a game channel into a picture and a web address, and opens that address in the system's
 * browser. enterPage() passes the channel's fields to init(), which checks them and resets the
 * page's state. openInExternalBrowser() then uses the stored address, with m_loading as the lock
 * against a second opening. A single-shot timer releases that lock after a successful opening,
 * while a failure releases it at once.
 */
#include "game_guide_controller.h"

#include "core/qml_singleton.h"
#include "i18n/tr.h"
#include "models/channel.h"
#include "pages/root/root_controller.h"
#include "platform/url_opener.h"
#include "utils/loading.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QUrl>

#include <exception>

namespace vesnor {

Q_LOGGING_CATEGORY(lcGameGuide, "vesnor.games.guide")

GameGuideController::GameGuideController(std::shared_ptr<UrlOpener> opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener)) {
    m_opening.setSingleShot(true);
    m_opening.setInterval(kOpeningTime);
    connect(&m_opening, &QTimer::timeout, this, [this] { _setLoading(false); });
}

GameGuideController::~GameGuideController() = default;

GameGuideController* GameGuideController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<GameGuideController>();
}

void GameGuideController::onInit() {
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::game, this);
}

void GameGuideController::onClose() {
    m_opening.stop();
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::game, nullptr);
}

// Arguments that don't hold a game channel leave the page as it was, with its earlier address and
// picture.
void GameGuideController::enterPage(const QVariant& args) {
    if (!RootController::isGameChannelRecord(args))
        return;
    const Channel channel = args.value<Channel>();
    init(channel.oneGuidePic, channel.extra);
}

void GameGuideController::init(const std::optional<QString>& guidePic, const std::optional<QString>& address) {
    // A timer still running for the previous channel would otherwise fire later and end an opening
    // begun for this one.
    m_opening.stop();
    m_errorMessage.clear();
    // A picture address the client does not accept shows the built-in picture.
    m_guidePic = guidePic ? ParseUtils::parseHttpUrl(*guidePic) : std::nullopt;
    const std::optional<QString> url = address ? ParseUtils::parseHttpUrl(*address) : std::nullopt;
    // An absent or rejected address is stored as an empty string, which openInExternalBrowser()
    // takes as the sign that there is nothing to open.
    m_url = url.value_or(QString());
    m_loading = false;
    if (!url)
        m_errorMessage = vesnor::tr(QStringLiteral("链接无效"));
    // One signal covers all the fields set above, so views never see the new address beside the
    // old error.
    Q_EMIT stateChanged();
}

void GameGuideController::openInExternalBrowser() {
    // Also true until init() has run once, so a click before the first channel does nothing.
    if (m_loading)
        return;
    if (m_url.isEmpty()) {
        _setError(vesnor::tr(QStringLiteral("链接无效")));
        Loading::toast(m_errorMessage);
        return;
    }
    _setError(QString());
    _setLoading(true);
    bool opened = false;
    // An exception from the opener is logged and leaves opened false, so it ends in the same
    // failure branch as a plain refusal or a null opener.
    try {
        opened = m_opener && m_opener->open(QUrl(m_url));
    } catch (const std::exception& e) {
        qCDebug(lcGameGuide).noquote() << QStringLiteral("打开游戏页面失败: ") + QString::fromUtf8(e.what());
    }
    if (!opened) {
        _setError(vesnor::tr(QStringLiteral("打开失败")));
        _setLoading(false);
        Loading::toast(m_errorMessage);
        return;
    }
    // m_loading stays true from here until the timer fires: with kOpeningTime at 1000 ms, a second
    // click after 300 ms is ignored and one after 1200 ms opens the page again.
    m_opening.start();
}

void GameGuideController::_setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT stateChanged();
}

void GameGuideController::_setError(const QString& message) {
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

} // namespace vesnor
