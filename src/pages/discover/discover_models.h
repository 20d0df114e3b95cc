#pragma once

#include "core/row_list_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace vesnor {

// One card of the discover page as the view shows it: a ranking with its first entries.
struct DiscoverCardRow {
    qint64 cateId = 0;
    QString name;
    QString background; // "" shows the built-in cover
    QStringList posters; // always three slots; "" leaves a slot empty
    QStringList titles;  // the entries' names, in rank order
    bool operator==(const DiscoverCardRow&) const = default;

    // The same card on screen: the same ranking under the same name.
    [[nodiscard]] QString key() const { return QString::number(cateId) + QLatin1Char('_') + name; }
};

class DiscoverCardModel : public RowListModel<DiscoverCardRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discover page")
public:
    explicit DiscoverCardModel(QObject* parent = nullptr);
};

// One module: a themed one (section) or a ranking one (rank).
struct DiscoverModuleRow {
    QString title;
    bool themed = false;
    QList<DiscoverCardRow> cards;
};

// The modules of the discover page, the themed ones first, each with its own card model. A module at
// an index keeps its card model when the page is loaded again.
class DiscoverModuleModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discover page")
public:
    enum Role { TitleRole = Qt::UserRole + 1, ThemedRole, CardsRole };
    using QAbstractListModel::QAbstractListModel;
    ~DiscoverModuleModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setModules(const QList<DiscoverModuleRow>& modules);
    [[nodiscard]] QString title(int module) const { return m_titles.value(module); }
    [[nodiscard]] bool themed(int module) const { return m_themed.value(module); }
    [[nodiscard]] DiscoverCardModel* cards(int module) const;

private:
    QList<QString> m_titles;
    QList<bool> m_themed;
    std::vector<std::unique_ptr<DiscoverCardModel>> m_cards; // one per row
};

} // namespace vesnor
