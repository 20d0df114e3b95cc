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
public:
    explicit RecommendModel(QObject* parent = nullptr);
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
public:
    explicit CommentModel(QObject* parent = nullptr);
};

// One episode of the title (the preview first when there is one), and whether it is the one playing.
struct EpisodeRow {
    qint64 vurlId = 0;
    QString name;
    bool current = false;
    bool operator==(const EpisodeRow&) const = default;
};

class EpisodeModel : public RowListModel<EpisodeRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
public:
    explicit EpisodeModel(QObject* parent = nullptr);
};

// One resolution of the episode being played; `label` is what its menu row shows.
struct ResolutionRow {
    qint64 id = 0;
    QString resolution;
    QString label;
    bool current = false;
    bool operator==(const ResolutionRow&) const = default;
};

class ResolutionModel : public RowListModel<ResolutionRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
public:
    explicit ResolutionModel(QObject* parent = nullptr);
    // The id of the row, 0 outside the list.
    Q_INVOKABLE qint64 idAt(int index) const;
};

// One playback rate of the speed menu: the rate as the player takes it and the row's text.
struct RateRow {
    QString rate;
    QString label;
    bool current = false;
    bool operator==(const RateRow&) const = default;
};

class RateModel : public RowListModel<RateRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
public:
    explicit RateModel(QObject* parent = nullptr);
    // The rate of the row, empty outside the list.
    Q_INVOKABLE QString rateAt(int index) const;
};

} // namespace vesnor
