#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace vesnor {

// One recommended title beside the player.
struct RecommendRow {
    QString vodId;
    QString vodName;
    QString vodPic;
    QString vodScroe;
    QString vodContinu;
    QString vodType;
    bool operator==(const RecommendRow&) const = default;
};

class RecommendModel : public RowListModel<RecommendRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RecommendModel(QObject* parent = nullptr);
    [[nodiscard]] int count() const { return rowCount(); }
Q_SIGNALS:
    void countChanged();
};

// One comment under the player, with its writer's masked name.
struct CommentRow {
    QString id;
    QString content;
    QString like;
    QString addDate;
    QString userName;
    QString userPic;
    bool operator==(const CommentRow&) const = default;
};

class CommentModel : public RowListModel<CommentRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit CommentModel(QObject* parent = nullptr);
    [[nodiscard]] int count() const { return rowCount(); }
Q_SIGNALS:
    void countChanged();
};

} // namespace vesnor
