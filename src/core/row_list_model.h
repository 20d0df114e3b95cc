#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

namespace vesnor {

// A list model over plain rows that is updated in place: a row that stays at its index and changes
// reports dataChanged, and only the tail is inserted or removed. Views keep the delegates they have
// (and their pictures) instead of building every row again. Subclasses name the roles and read them
// out of a row.
template <class Row> class RowListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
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
    QList<Row> m_rows;
};

} // namespace vesnor
