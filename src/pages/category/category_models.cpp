/*
 * Holds the rows a channel page shows: flat lists of cards and banners, and a list of sections in
 * which each row owns a card model. New content enters through setSections(), which trims, updates
 * and extends the existing rows instead of resetting the model. m_titles and m_cards run in
 * parallel and must change length together.
 */
#include "category_models.h"

namespace vesnor {

CategoryCardModel::CategoryCardModel(QObject* parent)
    : RowListModel({role("name", &CategoryCardRow::name), role("poster", &CategoryCardRow::poster),
                    role("brief", &CategoryCardRow::brief), role("tags", &CategoryCardRow::tags),
                    role("daysAgo", &CategoryCardRow::daysAgo)},
                   parent) {}

CategoryBannerModel::CategoryBannerModel(QObject* parent)
    : RowListModel({role("title", &CategoryBannerRow::title), role("slidePic", &CategoryBannerRow::slidePic)},
                   parent) {}

CategorySectionModel::~CategorySectionModel() = default;

int CategorySectionModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant CategorySectionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case TitleRole:
        return m_titles.at(index.row());
    case CardsRole:
        return QVariant::fromValue(cards(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> CategorySectionModel::roleNames() const {
    return {{TitleRole, "title"}, {CardsRole, "cards"}};
}

// The model keeps ownership; the pointer is null out of range and ends with its section when the
// list shrinks.
CategoryCardModel* CategorySectionModel::cards(int section) const {
    return section >= 0 && size_t(section) < m_cards.size() ? m_cards[size_t(section)].get() : nullptr;
}

void CategorySectionModel::setSections(const QList<CategorySectionRow>& sections) {
    const qsizetype count = sections.size();
    if (count < m_titles.size()) {
        // Going from 5 sections to 3 removes rows 3 to 4; the last index is inclusive.
        beginRemoveRows({}, int(count), int(m_titles.size()) - 1);
        m_titles.resize(count);
        m_cards.resize(size_t(count));
        endRemoveRows();
    }
    // Sections that stay: their card models update in place, their titles report a change.
    const qsizetype kept = m_titles.size();
    for (qsizetype i = 0; i < kept; ++i) {
        m_cards[size_t(i)]->setRows(sections.at(i).cards);
        if (m_titles.at(i) != sections.at(i).title) {
            m_titles[i] = sections.at(i).title;
            // Only the title role is reported: the card model pointer is the same, and that model
            // announces its own changes.
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {TitleRole});
        }
    }
    if (count > kept) {
        beginInsertRows({}, int(kept), int(count) - 1);
        for (qsizetype i = kept; i < count; ++i) {
            m_titles.append(sections.at(i).title);
            // Both the parent and m_cards refer to the model, yet it is deleted once: m_cards is
            // destroyed before the QObject base deletes its remaining children.
            auto model = std::make_unique<CategoryCardModel>(this);
            model->setRows(sections.at(i).cards);
            m_cards.push_back(std::move(model));
        }
        endInsertRows();
    }
}

} // namespace vesnor
