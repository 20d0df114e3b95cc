/*
 * Loads the system messages page by page and mirrors them into the row model that QML shows.
 * fetchData() gets one page and passes it to endLoad(); an itemsChanged of the refresh controller
 * then rebuilds the rows through rowOf(). A changed or cleared token empties the list, and after
 * onClose() a late answer is dropped. Links pass openableUrl() both when a row is built and when
 * one is opened, so the row's flag and the click follow one rule.
 */
#include "message_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "platform/url_opener.h"
#include "stores/user_store.h"
#include "utils/parse_utils.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <exception>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcMessage, "vesnor.message")

} // namespace

MessageController::MessageController(QObject* parent) : QObject(parent), m_urlOpener(makeSystemUrlOpener()) {
    // The rows are replaced before this class's own itemsChanged goes out, so a listener that
    // reads them then finds them in step with items().
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        QList<MessageRow> rows;
        rows.reserve(items().size());
        for (const Message& message : items())
            rows.append(rowOf(message));
        m_rows.setRows(rows);
        Q_EMIT itemsChanged();
    });
}

MessageController::~MessageController() = default;

MessageController* MessageController::create(QQmlEngine*, QJSEngine*) {
    auto* controller = registeredForQml<MessageController>();
    // Keeps the QML engine from taking the refresh controller for garbage of its own and deleting
    // it.
    QJSEngine::setObjectOwnership(controller->refreshController(), QJSEngine::CppOwnership);
    return controller;
}

void MessageController::onInit() {
    initRefresh(PagingSettings::messages);
    startTokenListening(this);
}

void MessageController::onClose() {
    // Set first, so that a fetchData() still waiting for its answer returns before endLoad().
    m_closed = true;
    stopTokenListening();
    abandonLoads();
}

MessageRow MessageController::rowOf(const Message& message) {
    MessageRow row;
    row.title = message.sysTitle.value_or(QString());
    row.timeText = message.sysTimeStr().value_or(QString());
    row.content = message.sysContent.value_or(QString());
    row.endName = message.sysEndName.value_or(QString());
    row.endUrl = message.sysEndUrl.value_or(QString());
    row.linkOpenable = openableUrl(row.endUrl).has_value();
    return row;
}

std::optional<QString> MessageController::openableUrl(const QString& url) {
    const QString text = url.trimmed();
    // A link names its scheme; only the web's are accepted (parseHttpUrl would read "javascript:x"
    // as a host name).
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return std::nullopt;
    return ParseUtils::parseHttpUrl(text);
}

void MessageController::onOpenUrl(const QString& url) {
    const std::optional<QString> address = openableUrl(url);
    if (!address || !m_urlOpener)
        return;
    const QUrl target(*address);
    if (m_urlOpener->canOpen(target))
        m_urlOpener->open(target);
}

QCoro::Task<> MessageController::fetchData() {
    QPointer<MessageController> guard(this);
    // Taken before the wait: by the time the answer arrives, currentLoad() may already name a
    // newer load.
    const LoadTicket ticket = currentLoad();
    QList<Message> list;
    // Messages are a bound phone's: a guest's list is empty without asking.
    if (UserStoreMixin::isUser()) {
        try {
            auto request = m_client.systemMessages(ticket.page, pageSize());
            if (auto page = (co_await std::move(request)).take())
                list = std::move(*page);
        } catch (const std::exception& e) {
            qCWarning(lcMessage).noquote() << "messages unreadable:" << e.what();
        }
    }
    if (!guard || m_closed)
        co_return;
    // Reached with an empty list too (a guest, a failed call, an unreadable answer), so the load
    // is ended in those cases as well.
    endLoad(ticket, list);
}

void MessageController::onTokenChanged() {
    // Another account's messages are not kept on screen.
    abandonLoads();
    // Cleared after the loads are abandoned, or one still under way could fill the list again.
    clearItems();
}

void MessageController::onTokenCleared() {
    abandonLoads();
    clearItems();
}

} // namespace vesnor
