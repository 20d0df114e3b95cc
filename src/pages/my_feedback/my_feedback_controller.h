#pragma once

#include "clients/feedback_client.h"
#include "core/row_list_model.h"
#include "models/feedback.h"
#include "utils/refreshable_mixin.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One card of the viewer's earlier feedback as the view shows it.
struct FeedbackRow {
    QString tagName;
    QString statusText; // "已回复" / "未回复"
    bool replied = false;
    QString addTime;
    QString content;
    QString reply;      // "" when not replied
    bool operator==(const FeedbackRow&) const = default;
};

class FeedbackRowModel : public RowListModel<FeedbackRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback dialog")
public:
    explicit FeedbackRowModel(QObject* parent = nullptr)
        : RowListModel({role("tagName", &FeedbackRow::tagName), role("statusText", &FeedbackRow::statusText),
                        role("replied", &FeedbackRow::replied), role("addTime", &FeedbackRow::addTime),
                        role("content", &FeedbackRow::content), role("reply", &FeedbackRow::reply)},
                       parent) {}
};

// The my-feedback tab: the whole history at once, pulled down to refresh. Made by the feedback
// dialog the first time the tab opens; its loads stop when the dialog closes.
class MyFeedbackController : public QObject, public RefreshableMixin<FeedbackList> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback dialog")

public:
    explicit MyFeedbackController(QObject* parent = nullptr);
    ~MyFeedbackController() override;

    Q_PROPERTY(FeedbackRowModel* rows READ rows CONSTANT)
    [[nodiscard]] FeedbackRowModel* rows() { return &m_rows; }
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
    [[nodiscard]] bool isEmpty() const { return items().isEmpty(); }
    Q_PROPERTY(RefreshController* refreshController READ refreshController CONSTANT)

    // The row texts of one earlier feedback.
    [[nodiscard]] static FeedbackRow rowOf(const FeedbackList& feedback);

    void close();

protected:
    QCoro::Task<> fetchData() override;

Q_SIGNALS:
    void itemsChanged();

private:
    FeedbackClient m_client;
    FeedbackRowModel m_rows;
    bool m_closed = false;
};

} // namespace vesnor
