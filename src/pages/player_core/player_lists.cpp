/*
 * Ties the fields of each row struct to the role names that views use to read them, and adds two
 * lookups that turn a menu row into the value behind it. Role names are plain strings, so the odd
 * spellings `vodScroe` and `vodContinu` must stay the same here and in the views that use them.
 */
#include "player_lists.h"

namespace vesnor {

RecommendModel::RecommendModel(QObject* parent)
    : RowListModel({role("vodId", &RecommendRow::vodId), role("vodName", &RecommendRow::vodName),
                    role("vodPic", &RecommendRow::vodPic), role("vodScroe", &RecommendRow::vodScroe),
                    role("vodContinu", &RecommendRow::vodContinu), role("vodType", &RecommendRow::vodType)},
                   parent) {}

CommentModel::CommentModel(QObject* parent)
    : RowListModel({role("id", &CommentRow::id), role("content", &CommentRow::content),
                    role("like", &CommentRow::like), role("addDate", &CommentRow::addDate),
                    role("userName", &CommentRow::userName), role("userPic", &CommentRow::userPic)},
                   parent) {}

EpisodeModel::EpisodeModel(QObject* parent)
    : RowListModel({role("vurlId", &EpisodeRow::vurlId), role("name", &EpisodeRow::name),
                    role("current", &EpisodeRow::current)},
                   parent) {}

ResolutionModel::ResolutionModel(QObject* parent)
    : RowListModel({role("id", &ResolutionRow::id), role("resolution", &ResolutionRow::resolution),
                    role("label", &ResolutionRow::label), role("current", &ResolutionRow::current)},
                   parent) {}

// Both bounds are tested before row() is reached: with three rows, index 2 is the last that reads
// a row, while -1 and 3 give 0.
qint64 ResolutionModel::idAt(int index) const {
    return index >= 0 && index < rowCount() ? row(index).id : 0;
}

RateModel::RateModel(QObject* parent)
    : RowListModel({role("rate", &RateRow::rate), role("label", &RateRow::label), role("current", &RateRow::current)},
                   parent) {}

QString RateModel::rateAt(int index) const {
    // A row outside the list gives a null string, so a caller can tell it from a rate with
    // isEmpty().
    return index >= 0 && index < rowCount() ? row(index).rate : QString();
}

} // namespace vesnor
