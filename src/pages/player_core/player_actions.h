#pragma once

#include "clients/player_client.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

class CollectStore;
class PlaybackController;
class TitleState;

// What the viewer does to the open title besides watching it: marking it a favourite and writing a
// comment. Both need a phone-bound account; a guest gets the sign-in dialog instead.
//
// A press while the previous request of the same action is still under way does nothing, so a
// double click never sends two.
class PlayerActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each player has its own")

public:
    // Without a favourites store the title is never collected and the button does nothing.
    PlayerActions(TitleState& title, PlaybackController& playback, CollectStore* favourites,
                  QObject* parent = nullptr);

    // The open title is among the favourites (the button's colour).
    Q_PROPERTY(bool isCollected READ isCollected NOTIFY isCollectedChanged)
    [[nodiscard]] bool isCollected() const;

    // The comment being written (the input's text).
    Q_PROPERTY(QString commentInput READ commentInput WRITE setCommentInput NOTIFY commentInputChanged)
    [[nodiscard]] QString commentInput() const { return m_commentInput; }
    void setCommentInput(const QString& text);

    Q_PROPERTY(bool collectBusy READ collectBusy NOTIFY busyChanged)
    [[nodiscard]] bool collectBusy() const { return m_collectBusy; }
    Q_PROPERTY(bool sendBusy READ sendBusy NOTIFY busyChanged)
    [[nodiscard]] bool sendBusy() const { return m_sendBusy; }

    // The views' presses; each starts its task without waiting.
    Q_INVOKABLE void collect();
    Q_INVOKABLE void sendComment();

    // Favourite toggle: removes the title when it is a favourite, else adds it.
    QCoro::Task<> onCollect();
    // Sends the comment; on success the input empties and the comments load again.
    QCoro::Task<> onSendComment();

Q_SIGNALS:
    void isCollectedChanged();
    void commentInputChanged();
    void busyChanged();

private:
    void setCollectBusy(bool busy);
    void setSendBusy(bool busy);

    TitleState& m_title;
    PlaybackController& m_playback;
    QPointer<CollectStore> m_favourites;
    PlayerClient m_client;
    QString m_commentInput;
    bool m_collectBusy = false;
    bool m_sendBusy = false;
    bool m_collected = false;
};

} // namespace vesnor
