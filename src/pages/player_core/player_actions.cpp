/*
 * Runs the two account-bound actions on the open title as coroutines that QML starts through the
 * detached wrappers collect and sendComment. Each checks the account first, then its own busy
 * flag, and raises that flag before its first await, so a second press meets it already set. Since
 * this object can be destroyed during an await, a QPointer taken beforehand decides whether
 * members may still be touched. The favourite state is not stored by the actions: it follows the
 * signals of the title and the store.
 */
#include "pages/player_core/player_actions.h"

#include "core/detach.h"
#include "i18n/tr.h"
#include "pages/auth/auth_page.h"
#include "player/playback_controller.h"
#include "player/title_state.h"
#include "stores/collect_store.h"
#include "stores/user_store.h"
#include "utils/loading.h"

#include <QLoggingCategory>

namespace vesnor {

namespace {
Q_LOGGING_CATEGORY(lcPlayerActions, "vesnor.player.actions")
} // namespace

PlayerActions::PlayerActions(TitleState& title, PlaybackController& playback, CollectStore* favourites,
                             QObject* parent)
    : QObject(parent), m_title(title), m_playback(playback), m_favourites(favourites) {
    // Both a new title and a changed store can flip the answer. The last announced value is kept
    // so that views hear only real flips: moving from one favourite to another emits nothing.
    const auto recheck = [this] {
        const bool collected = isCollected();
        if (collected == m_collected)
            return;
        m_collected = collected;
        Q_EMIT isCollectedChanged();
    };
    connect(&m_title, &TitleState::requestChanged, this, recheck);
    if (m_favourites)
        connect(m_favourites, &CollectStore::collectsChanged, this, recheck);
}

bool PlayerActions::isCollected() const {
    return m_favourites && m_favourites->isCollected(m_title.vodId());
}

void PlayerActions::setCommentInput(const QString& text) {
    if (text == m_commentInput)
        return;
    m_commentInput = text;
    Q_EMIT commentInputChanged();
}

void PlayerActions::setCollectBusy(bool busy) {
    if (busy == m_collectBusy)
        return;
    m_collectBusy = busy;
    Q_EMIT busyChanged();
}

void PlayerActions::setSendBusy(bool busy) {
    if (busy == m_sendBusy)
        return;
    m_sendBusy = busy;
    Q_EMIT busyChanged();
}

void PlayerActions::collect() {
    detach(onCollect());
}

void PlayerActions::sendComment() {
    detach(onSendComment());
}

QCoro::Task<> PlayerActions::onCollect() {
    if (!UserStoreMixin::isUser()) {
        AuthPage::instance()->show();
        co_return;
    }
    if (m_collectBusy || !m_favourites)
        co_return;
    const QString vodId = m_title.vodId();
    bool isNumber = false;
    const qint64 id = vodId.toLongLong(&isNumber);
    if (!isNumber) {
        qCDebug(lcPlayerActions) << "no favourite without a numeric title id";
        co_return;
    }
    const auto& info = m_title.videoInfo();
    // tId is a copy, because info refers into the title state, which can change while the request
    // runs.
    const std::optional<QString> tId = info && info->vodInfo ? info->vodInfo->tId : std::nullopt;
    QPointer<PlayerActions> self(this);
    QPointer<CollectStore> favourites = m_favourites;
    setCollectBusy(true);
    if (favourites->isCollected(vodId))
        co_await favourites->removeCollect(tId, id);
    else
        co_await favourites->addCollect(tId, id);
    if (self)
        setCollectBusy(false);
}

QCoro::Task<> PlayerActions::onSendComment() {
    if (!UserStoreMixin::isUser()) {
        AuthPage::instance()->show();
        co_return;
    }
    if (m_sendBusy)
        co_return;
    // Trimming serves only the check: three spaces are refused, while " hi " is passed on with its
    // spaces.
    const QString content = m_commentInput;
    if (content.trimmed().isEmpty()) {
        Loading::toast(vesnor::tr(QStringLiteral("请输入评论内容")));
        co_return;
    }
    const QString vodId = m_title.vodId();
    QPointer<PlayerActions> self(this);
    setSendBusy(true);
    Loading::show();
    CallStatus status;
    try {
        auto request = m_client.addComment(vodId, content);
        status = co_await std::move(request);
    } catch (const std::exception& e) {
        // The exception ends here as a message, so the overlay and the busy flag are still cleared
        // below.
        status.message = QString::fromUtf8(e.what());
    }
    // The overlay does not belong to this object, so it goes before the check that may end the
    // coroutine.
    Loading::dismiss();
    if (!self)
        co_return;
    // Cleared before the status is looked at: after a failure the text is still in the input and
    // can be sent again.
    setSendBusy(false);
    if (!status.isSuccess()) {
        Loading::toast(status.messageText());
        co_return;
    }
    // Another title opened meanwhile: its input and comments are not this comment's.
    if (m_title.vodId() != vodId)
        co_return;
    setCommentInput(QString());
    detach(m_playback.reloadComments());
}

} // namespace vesnor
