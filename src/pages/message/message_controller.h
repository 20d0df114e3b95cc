#pragma once

#include "clients/message_client.h"
#include "core/lifecycle.h"
#include "core/registry.h"
#include "core/row_list_model.h"
#include "models/message.h"
#include "stores/token_listener.h"
#include "utils/refreshable_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace vesnor {

class UrlOpener;

// One system message as the message tab shows it.
struct MessageRow {
    QString title;
    QString timeText;  // "yyyy.MM.dd HH:mm", "" without a time
    QString content;
    QString endName;
    QString endUrl;
    bool linkOpenable = false; // a web address the browser may be handed
    bool operator==(const MessageRow&) const = default;
};

class MessageModel : public RowListModel<MessageRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the message page")
public:
    explicit MessageModel(QObject* parent = nullptr)
        : RowListModel({role("title", &MessageRow::title), role("timeText", &MessageRow::timeText),
                        role("content", &MessageRow::content), role("endName", &MessageRow::endName),
                        role("endUrl", &MessageRow::endUrl), role("linkOpenable", &MessageRow::linkOpenable)},
                       parent) {}
};

// The account page's message tab: the viewer's system messages, pulled down to refresh and paged by
// 20 at the end of the list. A page that answers after a refresh started is dropped, so it never
// replaces the refreshed list.
class MessageController : public QObject,
                          public Lifecycle,
                          public Registered<MessageController>,
                          public RefreshableMixin<Message>,
                          protected TokenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML must reach the registered instance through create().
    explicit MessageController(QObject* parent);
    ~MessageController() override;
    static MessageController* create(QQmlEngine*, QJSEngine*);

    Q_PROPERTY(MessageModel* rows READ rows CONSTANT)
    [[nodiscard]] MessageModel* rows() { return &m_rows; }
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
    [[nodiscard]] bool isEmpty() const { return items().isEmpty(); }
    Q_PROPERTY(RefreshController* refreshController READ refreshController CONSTANT)

    // A message's link: handed to the browser only when it is a web address parseHttpUrl accepts
    // and the system can open it; anything else (javascript:, file:, ...) does nothing.
    Q_INVOKABLE void onOpenUrl(const QString& url);
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { m_urlOpener = std::move(opener); }

    [[nodiscard]] static MessageRow rowOf(const Message& message);
    // The address a message's link is opened at, if any.
    [[nodiscard]] static std::optional<QString> openableUrl(const QString& url);

    QCoro::Task<> fetchData() override;

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void itemsChanged();

protected:
    void onTokenChanged() override;
    void onTokenCleared() override;

private:
    MessageClient m_client;
    MessageModel m_rows;
    std::shared_ptr<UrlOpener> m_urlOpener;
    bool m_closed = false;
};

} // namespace vesnor
