#pragma once

#include "core/row_list_model.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace vesnor {

// One card of a channel page's section as the view shows it.
struct CategoryCardRow {
    QString name;
    QString poster;
    QString brief;
    QString tags;
    int daysAgo = -1; // days since the last update, for the "new" badge; -1: no badge
    bool operator==(const CategoryCardRow&) const = default;
};

// The cards of one section.
class CategoryCardModel : public RowListModel<CategoryCardRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel page")
public:
    explicit CategoryCardModel(QObject* parent = nullptr);
};

// One banner's thumbnail.
struct CategoryBannerRow {
    QString title;
    QString slidePic;
    bool operator==(const CategoryBannerRow&) const = default;
};

class CategoryBannerModel : public RowListModel<CategoryBannerRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel page")
public:
    explicit CategoryBannerModel(QObject* parent = nullptr);
};

struct CategorySectionRow {
    QString title;
    QList<CategoryCardRow> cards;
};

// The sections of the channel page, each with its own card model. A section at an index keeps its
// card model across channels, so a switch updates the cards the view already has.
class CategorySectionModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel page")
public:
    enum Role { TitleRole = Qt::UserRole + 1, CardsRole };
    using QAbstractListModel::QAbstractListModel;
    ~CategorySectionModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setSections(const QList<CategorySectionRow>& sections);
    [[nodiscard]] QString title(int section) const { return m_titles.value(section); }
    [[nodiscard]] CategoryCardModel* cards(int section) const;

private:
    QList<QString> m_titles;
    std::vector<std::unique_ptr<CategoryCardModel>> m_cards; // one per row
};

} // namespace vesnor
