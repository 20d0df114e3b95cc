/*
 * Presents the discover modules to QML as a list of lists: the outer model has one row per module,
 * and each row hands out a card model of its own. Titles, themed flags and card models sit in
 * three parallel containers that must keep the same length, since rowCount() looks at the titles
 * alone. setModules() is what changes them, trimming or growing at the end and rewriting the rows
 * in between in place.
 */
#include "discover_models.h"

namespace vesnor {

DiscoverCardModel::DiscoverCardModel(QObject* parent)
    : RowListModel({role("cateId", &DiscoverCardRow::cateId), role("name", &DiscoverCardRow::name),
                    role("background", &DiscoverCardRow::background), role("posters", &DiscoverCardRow::posters),
                    role("titles", &DiscoverCardRow::titles),
                    {QByteArrayLiteral("key"), [](const DiscoverCardRow& row) { return QVariant(row.key()); }}},
                   parent) {}

DiscoverModuleModel::~DiscoverModuleModel() = default;

int DiscoverModuleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant DiscoverModuleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case TitleRole:
        return m_titles.at(index.row());
    case ThemedRole:
        return m_themed.at(index.row());
    case CardsRole:
        return QVariant::fromValue(cards(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoverModuleModel::roleNames() const {
    return {{TitleRole, "title"}, {ThemedRole, "themed"}, {CardsRole, "cards"}};
}

// The model keeps ownership of what it returns; the pointer dies when a shorter module list drops
// that row. An index out of range gives null, and the sign is tested before the cast because -1
// would turn into a huge size_t.
DiscoverCardModel* DiscoverModuleModel::cards(int module) const {
    return module >= 0 && size_t(module) < m_cards.size() ? m_cards[size_t(module)].get() : nullptr;
}

void DiscoverModuleModel::setModules(const QList<DiscoverModuleRow>& modules) {
    const qsizetype count = modules.size();
    // Row ranges are inclusive at both ends: going from 5 modules to 3 removes rows 3 to 4, then
    // leaves kept at 3 and inserts nothing.
    if (count < m_titles.size()) {
        beginRemoveRows({}, int(count), int(m_titles.size()) - 1);
        m_titles.resize(count);
        m_themed.resize(count);
        m_cards.resize(size_t(count));
        endRemoveRows();
    }
    const qsizetype kept = m_titles.size();
    for (qsizetype i = 0; i < kept; ++i) {
        // The card model is refilled rather than replaced, so its pointer stays valid for the view
        // and CardsRole need not appear in the dataChanged below.
        m_cards[size_t(i)]->setRows(modules.at(i).cards);
        if (m_titles.at(i) != modules.at(i).title || m_themed.at(i) != modules.at(i).themed) {
            m_titles[i] = modules.at(i).title;
            m_themed[i] = modules.at(i).themed;
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {TitleRole, ThemedRole});
        }
    }
    if (count > kept) {
        beginInsertRows({}, int(kept), int(count) - 1);
        for (qsizetype i = kept; i < count; ++i) {
            m_titles.append(modules.at(i).title);
            m_themed.append(modules.at(i).themed);
            auto cards = std::make_unique<DiscoverCardModel>();
            cards->setRows(modules.at(i).cards);
            m_cards.push_back(std::move(cards));
        }
        endInsertRows();
    }
}

} // namespace vesnor
