#include "pages/tool_bar/tool_bar_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"
#include "pages/side_bar/side_bar_controller.h"
#include "services/fullscreen_service.h"
#include "utils/alert_utils.h"

#include <QJSEngine>

namespace vesnor {

ToolBarController::ToolBarController(QObject* parent) : QObject(parent) {
    for (int type = 0; type < 4; ++type) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(kCloseDelayMs);
        connect(timer, &QTimer::timeout, this, [this, type] { hideOverlay(type); });
        m_closeTimers[type] = timer;
    }
}

ToolBarController::~ToolBarController() = default;

ToolBarController* ToolBarController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<ToolBarController>();
}

void ToolBarController::onInit() {
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        connect(fullscreen, &FullscreenService::isFullscreenChanged, this, &ToolBarController::isFullScreenChanged);
}

void ToolBarController::onClose() {
    for (auto* timer : m_closeTimers)
        timer->stop();
}

bool ToolBarController::isFullScreen() const {
    auto* fullscreen = Registry::tryFind<FullscreenService>();
    return fullscreen && fullscreen->isFullscreen();
}

void ToolBarController::onAppIcon() {
    auto* sideBar = Registry::tryFind<SideBarController>();
    if (!sideBar || !sideBar->selectFirstChannel())
        RootController::to()->selectCategory();
}

void ToolBarController::onMenuTap(int setting) {
    hideOverlay();
    switch (setting) {
    case MenuSetting::language:
        Q_EMIT languageDialogRequested();
        break;
    case MenuSetting::about:
        RootController::to()->selectAbout();
        break;
    default:
        break;
    }
}

void ToolBarController::onMini() {
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        fullscreen->minimize();
}

void ToolBarController::onFullScreen() {
    if (auto* fullscreen = Registry::tryFind<FullscreenService>())
        fullscreen->toggleWindowFullscreen();
}

void ToolBarController::onCloseApp() { detach(_confirmClose()); }

QCoro::Task<> ToolBarController::_confirmClose() {
    const bool confirmed = co_await AlertUtils::show(tr("取消"), tr("确定"), tr("确定要退出吗？"));
    if (confirmed)
        Q_EMIT closeRequested();
}

void ToolBarController::showOverlay(int type) {
    if (type < 0 || type > 3)
        return;
    for (int other = 0; other < 4; ++other) {
        if (other != type)
            hideOverlay(other);
    }
    m_closeTimers[type]->stop();
    if (!m_shown[type]) {
        m_shown[type] = true;
        Q_EMIT overlaysChanged();
    }
}

void ToolBarController::hideOverlay(int type) {
    if (type < 0) {
        for (int each = 0; each < 4; ++each)
            hideOverlay(each);
        return;
    }
    if (type > 3)
        return;
    m_closeTimers[type]->stop();
    if (m_shown[type]) {
        m_shown[type] = false;
        Q_EMIT overlaysChanged();
    }
}

void ToolBarController::hideOverlayWithDelay(int type) {
    if (type >= 0 && type <= 3)
        m_closeTimers[type]->start();
}

void ToolBarController::cancelHideOverlay(int type) {
    if (type >= 0 && type <= 3)
        m_closeTimers[type]->stop();
}

} // namespace vesnor
