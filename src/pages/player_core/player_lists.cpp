#include "player_lists.h"

namespace vesnor {

namespace {

template <class Model> void announceCount(Model* model) {
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, &Model::countChanged);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, &Model::countChanged);
}

} // namespace

RecommendModel::RecommendModel(QObject* parent) : RowListModel(parent) { announceCount(this); }

QVariant RecommendModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RecommendRow& r = row(index.row());
    switch (role) {
    case VodIdRole:
        return r.vodId;
    case VodNameRole:
        return r.vodName;
    case VodPicRole:
        return r.vodPic;
    case VodScroeRole:
        return r.vodScroe;
    case VodContinuRole:
        return r.vodContinu;
    case VodTypeRole:
        return r.vodType;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecommendModel::roleNames() const {
    return {{VodIdRole, "vodId"},       {VodNameRole, "vodName"},         {VodPicRole, "vodPic"},
            {VodScroeRole, "vodScroe"}, {VodContinuRole, "vodContinu"}, {VodTypeRole, "vodType"}};
}

CommentModel::CommentModel(QObject* parent) : RowListModel(parent) { announceCount(this); }

QVariant CommentModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CommentRow& c = row(index.row());
    switch (role) {
    case IdRole:
        return c.id;
    case ContentRole:
        return c.content;
    case LikeRole:
        return c.like;
    case AddDateRole:
        return c.addDate;
    case UserNameRole:
        return c.userName;
    case UserPicRole:
        return c.userPic;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommentModel::roleNames() const {
    return {{IdRole, "id"},           {ContentRole, "content"},   {LikeRole, "like"},
            {AddDateRole, "addDate"}, {UserNameRole, "userName"}, {UserPicRole, "userPic"}};
}

} // namespace vesnor
