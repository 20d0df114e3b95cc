#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One row of the invitation records as the record panel shows it.
struct InviteRecordRow {
    QString typeLabel;  // "成功邀请 - CODE" / "邀请失败"
    QString timeText;   // "yyyy-MM-dd HH:mm"
    QString totalText;  // "累计邀请N人"
    QString rewardText; // "" when there is no reward line
    bool operator==(const InviteRecordRow&) const = default;
};

class InviteRecordModel : public RowListModel<InviteRecordRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invite page")
public:
    explicit InviteRecordModel(QObject* parent = nullptr)
        : RowListModel({role("typeLabel", &InviteRecordRow::typeLabel), role("timeText", &InviteRecordRow::timeText),
                        role("totalText", &InviteRecordRow::totalText),
                        role("rewardText", &InviteRecordRow::rewardText)},
                       parent) {}
};

} // namespace vesnor
