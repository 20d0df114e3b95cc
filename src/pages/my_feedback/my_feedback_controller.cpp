/*
 * Shows the viewer's earlier feedback as rows. fetchData() gets the history and ends the load with
 * it; the refresh controller's itemsChanged then turns the items into rows through rowOf().
 * close() stops the loads, and the destructor calls it as well.
 */
#include "my_feedback_controller.h"

#include "i18n/tr.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace vesnor {

namespace {

Q_LOGGING_CATEGORY(lcMyFeedback, "vesnor.feedback")

} // namespace

MyFeedbackController::MyFeedbackController(QObject* parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(refreshController(), QJSEngine::CppOwnership);
    // The model is a member of this object, so a deletion by the QML engine would free memory it
    // does not own.
    QJSEngine::setObjectOwnership(&m_rows, QJSEngine::CppOwnership);
    connect(refreshController(), &RefreshController::itemsChanged, this, [this] {
        QList<FeedbackRow> rows;
        rows.reserve(items().size());
        for (const FeedbackList& feedback : items())
            rows.append(rowOf(feedback));
        m_rows.setRows(rows);
        Q_EMIT itemsChanged();
    });
    // Comes after the connection above, so that no change of the items it may set off is missed.
    initRefresh(PagingSettings::myFeedback);
}

MyFeedbackController::~MyFeedbackController() {
    close();
}

// May be called more than once: the dialog can close the tab before the destructor does, and the
// second call returns at once.
void MyFeedbackController::close() {
    if (m_closed)
        return;
    m_closed = true;
    abandonLoads();
}

FeedbackRow MyFeedbackController::rowOf(const FeedbackList& feedback) {
    FeedbackRow row;
    row.tagName = feedback.tagName.value_or(QString());
    row.replied = feedback.isReplied();
    row.statusText = vesnor::tr(row.replied ? QStringLiteral("已回复") : QStringLiteral("未回复"));
    row.addTime = feedback.addTime.value_or(QString());
    row.content = feedback.feedCont.value_or(QString());
    // Dereferenced without a check of its own, so isReplied() must be true only when feedBack
    // holds a value.
    row.reply = row.replied ? *feedback.feedBack : QString();
    return row;
}

QCoro::Task<> MyFeedbackController::fetchData() {
    QPointer<MyFeedbackController> guard(this);
    const LoadTicket ticket = currentLoad();
    QList<FeedbackList> list;
    try {
        auto request = m_client.feedHistory();
        if (auto history = (co_await std::move(request)).take())
            list = std::move(*history);
    } catch (const std::exception& e) {
        qCWarning(lcMyFeedback).noquote() << "feedback history unreadable:" << e.what();
    }
    if (!guard || m_closed)
        co_return;
    // A failed or unreadable answer ends the load with an empty list.
    endLoad(ticket, list);
}

} // namespace vesnor
