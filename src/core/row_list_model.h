#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace vesnor {

// What every list model shows QML besides its rows: how many there are, as a property views bind to.
class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit CountedListModel(QObject* parent = nullptr)
        : QAbstractListModel(parent) {
        connect(this, &QAbstractItemModel::rowsInserted, this, &CountedListModel::countChanged);
        connect(this, &QAbstractItemModel::rowsRemoved, this, &CountedListModel::countChanged);
        connect(this, &QAbstractItemModel::modelReset, this, &CountedListModel::countChanged);
    }
    [[nodiscard]] int count() const { return rowCount(); }
Q_SIGNALS:
    void countChanged();
};

// A list model over plain rows that is updated in place: a row that stays at its index and changes
// reports dataChanged, and only the tail is inserted or removed. Views keep the delegates they have
// (and their pictures) instead of building every row again. Subclasses name the roles and read them
// out of a row, as a table of roles (see role()).
template <class Row> class RowListModel : public CountedListModel {
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row&)> read;
    };
    // A role that shows one member of the row.
    template <class T> [[nodiscard]] static Role role(const char* name, T Row::*member) {
        return {QByteArray(name), [member](const Row& row) { return QVariant::fromValue(row.*member); }};
    }

    explicit RowListModel(QList<Role> roles, QObject* parent = nullptr)
        : CountedListModel(parent)
        , m_roles(std::move(roles)) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        const qsizetype at = role - Qt::UserRole - 1;
        if (!index.isValid() || index.row() >= m_rows.size() || at < 0 || at >= m_roles.size())
            return {};
        return m_roles.at(at).read(m_rows.at(index.row()));
    }
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + 1 + int(i), m_roles.at(i).name);
        return names;
    }
    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }
    [[nodiscard]] const Row& row(int index) const { return m_rows.at(index); }

    void setRows(QList<Row> rows) {
        if (rows.size() < m_rows.size()) {
            beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
            m_rows.resize(rows.size());
            endRemoveRows();
        }
        const qsizetype kept = m_rows.size();
        qsizetype runStart = -1;
        for (qsizetype i = 0; i <= kept; ++i) {
            const bool changed = i < kept && !(m_rows.at(i) == rows.at(i));
            if (changed) {
                m_rows[i] = rows.at(i);
                if (runStart < 0)
                    runStart = i;
            } else if (runStart >= 0) {
                Q_EMIT dataChanged(index(int(runStart)), index(int(i) - 1));
                runStart = -1;
            }
        }
        if (rows.size() > kept) {
            beginInsertRows({}, int(kept), int(rows.size()) - 1);
            m_rows.append(rows.mid(kept));
            endInsertRows();
        }
    }

private:
    QList<Role> m_roles;
    QList<Row> m_rows;
};

} // namespace vesnor
