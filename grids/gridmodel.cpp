// SPDX-License-Identifier: Apache-2.0
// The grid's rows.
#include "grids/gridmodel.h"

namespace quillon {

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridModel::addLine(const QString &line)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(line.split(kGridFieldSeparator));
    endInsertRows();
}

void GridModel::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // One reset instead of one insertion per row: a view told of 100,000
    // insertions one by one relayouts 100,000 times.
    beginResetModel();
    m_rows.reserve(m_rows.size() + lines.size());
    for (const QString &line : lines)
        m_rows.append(line.split(kGridFieldSeparator));
    endResetModel();
}

void GridModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString GridModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QStringList &fields = m_rows.at(row);
    return column < fields.size() ? fields.at(column) : QString();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool checkBox = m_columns.at(index.column()).checkBox;
    const QString text = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check box shows its state, not the text behind it.
        return checkBox ? QVariant() : QVariant(text);
    case Qt::CheckStateRole:
        if (checkBox)
            return isChecked(text) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (checkBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The grids only show what the program put there.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace quillon
