#include "player_lists.h"

namespace vesnor {

namespace {

template <class Model> void announceCount(Model* model) {
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, &Model::countChanged);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, &Model::countChanged);
}

} // namespace

RecommendModel::RecommendModel(QObject* parent)
    : RowListModel({role("vodId", &RecommendRow::vodId), role("vodName", &RecommendRow::vodName),
                    role("vodPic", &RecommendRow::vodPic), role("vodScroe", &RecommendRow::vodScroe),
                    role("vodContinu", &RecommendRow::vodContinu), role("vodType", &RecommendRow::vodType)},
                   parent) {
    announceCount(this);
}

CommentModel::CommentModel(QObject* parent)
    : RowListModel({role("id", &CommentRow::id), role("content", &CommentRow::content),
                    role("like", &CommentRow::like), role("addDate", &CommentRow::addDate),
                    role("userName", &CommentRow::userName), role("userPic", &CommentRow::userPic)},
                   parent) {
    announceCount(this);
}

} // namespace vesnor
