#include "category_models.h"

namespace vesnor {

QVariant CategoryCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CategoryCardRow& card = row(index.row());
    switch (role) {
    case NameRole:
        return card.name;
    case PosterRole:
        return card.poster;
    case BriefRole:
        return card.brief;
    case TagsRole:
        return card.tags;
    case DaysAgoRole:
        return card.daysAgo;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryCardModel::roleNames() const {
    return {{NameRole, "name"}, {PosterRole, "poster"}, {BriefRole, "brief"}, {TagsRole, "tags"},
            {DaysAgoRole, "daysAgo"}};
}

CategoryBannerModel::CategoryBannerModel(QObject* parent) : RowListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &CategoryBannerModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CategoryBannerModel::countChanged);
}

QVariant CategoryBannerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CategoryBannerRow& banner = row(index.row());
    switch (role) {
    case TitleRole:
        return banner.title;
    case SlidePicRole:
        return banner.slidePic;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryBannerModel::roleNames() const {
    return {{TitleRole, "title"}, {SlidePicRole, "slidePic"}};
}

CategorySectionModel::~CategorySectionModel() = default;

int CategorySectionModel::rowCount(const QModelIndex& parent) const {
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

CategoryCardModel* CategorySectionModel::cards(int section) const {
    return section >= 0 && size_t(section) < m_cards.size() ? m_cards[size_t(section)].get() : nullptr;
}

void CategorySectionModel::setSections(const QList<CategorySectionRow>& sections) {
    const qsizetype count = sections.size();
    if (count < m_titles.size()) {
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
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {TitleRole});
        }
    }
    if (count > kept) {
        beginInsertRows({}, int(kept), int(count) - 1);
        for (qsizetype i = kept; i < count; ++i) {
            m_titles.append(sections.at(i).title);
            auto model = std::make_unique<CategoryCardModel>(this);
            model->setRows(sections.at(i).cards);
            m_cards.push_back(std::move(model));
        }
        endInsertRows();
    }
}

} // namespace vesnor
