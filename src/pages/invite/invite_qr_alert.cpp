/*
 * Runs the share dialog: its open state, the two copy actions, saving the poster and the size the
 * poster is drawn at. The platform's clipboard and save dialog are handed in at construction and
 * either may be null, in which case the action that needs it quietly does nothing. The texts come
 * from the InviteStore at the moment of the action, so nothing of the account is kept here. Size
 * and file name are worked out by static functions that depend on their arguments alone.
 */
#include "invite_qr_alert.h"

#include "core/detach.h"
#include "i18n/tr.h"
#include "pages/auth/auth_page.h"
#include "platform/clipboard.h"
#include "platform/save_file_dialog.h"
#include "stores/invite_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include <QJSEngine>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

namespace vesnor {

InviteQrAlert::InviteQrAlert(Platform platform, QObject* parent)
    : QObject(parent)
    , m_platform(std::move(platform)) {}

InviteQrAlert::~InviteQrAlert() = default;

// The alert must be registered before QML first asks for it; otherwise QML gets null and a warning
// is logged.
InviteQrAlert* InviteQrAlert::create(QQmlEngine* /*qmlEngine*/, QJSEngine* /*jsEngine*/) {
    auto* alert = Registry::tryFind<InviteQrAlert>();
    if (!alert) {
        qCWarning(lcInvite) << "InviteQrAlert used from QML before it was registered";
        return nullptr;
    }
    QJSEngine::setObjectOwnership(alert, QJSEngine::CppOwnership);
    return alert;
}

QObject* InviteQrAlert::saveDialogObject() const {
    // A cross-cast: it yields null both without a dialog and with one that is not a QObject. The
    // shared pointer owns the object, so the JavaScript engine must never delete it.
    auto* dialog = dynamic_cast<QObject*>(m_platform.saveDialog.get());
    if (dialog)
        QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    return dialog;
}

bool InviteQrAlert::show() {
    if (!UserStoreMixin::isUser()) {
        AuthPage::instance()->show();
        return false;
    }
    // Showing an open dialog again still returns true but raises no second signal.
    if (!m_open) {
        m_open = true;
        Q_EMIT isOpenChanged();
    }
    return true;
}

void InviteQrAlert::close() {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT isOpenChanged();
}

void InviteQrAlert::onClose() {
    close();
}

void InviteQrAlert::copyLink() {
    auto* store = Registry::tryFind<InviteStore>();
    if (!m_platform.clipboard || !store)
        return;
    m_platform.clipboard->setText(store->shareText());
    Loading::toast(vesnor::tr(QStringLiteral("分享链接已复制")));
}

void InviteQrAlert::copyInviteCode() {
    auto* store = Registry::tryFind<InviteStore>();
    // An empty code leaves the clipboard as it was and shows no toast.
    if (!m_platform.clipboard || !store || store->inviteCode().isEmpty())
        return;
    m_platform.clipboard->setText(store->inviteCode());
    Loading::toast(vesnor::tr(QStringLiteral("邀请码已复制")));
}

void InviteQrAlert::savePosterImage(const QImage& image) {
    detach(savePoster(image));
}

// The image is taken by value so that the coroutine keeps its own copy while the dialog is open; a
// reference could dangle by then.
QCoro::Task<> InviteQrAlert::savePoster(QImage image) {
    if (!m_platform.saveDialog)
        co_return;
    auto* store = Registry::tryFind<InviteStore>();
    const QString name = posterFileName(store ? store->inviteCode() : QString());
    QPointer<InviteQrAlert> guard(this);
    auto choosing = m_platform.saveDialog->chooseSaveFile(name);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!guard || !path)
        co_return; // cancelled: nothing to say
    QSaveFile file(*path);
    // The order matters: a null image stops before a file is opened, and QSaveFile replaces the
    // target only on commit(), so a failed write leaves an existing file untouched.
    const bool saved = !image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    if (saved)
        Loading::success(vesnor::tr(QStringLiteral("分享码保存成功")));
    else
        Loading::error(vesnor::tr(QStringLiteral("分享码保存失败")));
}

// Dropping everything else keeps path separators and blanks out of the suggested name: "AB/1 2-x"
// gives "qrcode_AB12-x.png", and an empty code "qrcode_.png".
QString InviteQrAlert::posterFileName(const QString& inviteCode) {
    QString kept;
    for (const QChar c : inviteCode) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            kept.append(c);
    }
    return QStringLiteral("qrcode_") + kept + QStringLiteral(".png");
}

QSizeF InviteQrAlert::posterArea(const QSizeF& window, const std::optional<QSizeF>& poster) {
    const qreal w = window.width();
    const qreal h = window.height();
    if (poster && poster->width() > 0 && poster->height() > 0) {
        const qreal pw = poster->width();
        const qreal ph = poster->height();
        // One scale for both sides keeps the poster's proportions. A 300 x 600 poster in a 1000 x
        // 800 window has the candidates 2.83, 1.13 and 1.33; the smallest wins and gives 340 x
        // 680.
        const qreal scale = std::min({0.85 * w / pw, 0.85 * h / ph, std::max(400 / pw, 300 / ph)});
        return {pw * scale, ph * scale};
    }
    // The lower bound wins over the upper one in a window too small for both.
    const auto bounded = [](qreal value, qreal low, qreal high) { return std::max(low, std::min(value, high)); };
    // A 1000 x 800 window gives 650 x 520; at a width of 500, the 325 is raised to 400. std::clamp
    // would not do, as it is undefined when the lower bound exceeds the upper.
    return {bounded(0.65 * w, 400, 0.85 * w), bounded(0.65 * h, 300, 0.85 * h)};
}

QSizeF InviteQrAlert::posterAreaFor(qreal windowWidth, qreal windowHeight, qreal posterWidth, qreal posterHeight) {
    // QML passes plain numbers, so a side of zero or less stands for a poster that is not known
    // yet.
    std::optional<QSizeF> poster;
    if (posterWidth > 0 && posterHeight > 0)
        poster = QSizeF(posterWidth, posterHeight);
    return posterArea(QSizeF(windowWidth, windowHeight), poster);
}

} // namespace vesnor
