// SPDX-License-Identifier: Apache-2.0
// The grid's rows and the text of their cells.
#include "grids/gridmodel.h"

#include <algorithm>

namespace quillon {

namespace {

// Holds a grid's rows and columns for Qt's views and turns cell values into text. Rows come in
// through addRow or addRows, and each change is wrapped in the begin and end calls that keep
// attached views in step. data() fetches the stored value and passes it through the same text
// conversion that cell() uses, differing only in what a line break becomes.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The value's text with every tab a blank and every line break (a CR LF
// counted once) `lineBreak`.
QString cellTextWith(const QVariant &value, QChar lineBreak)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Bools are caught before toString, which would give "true" or "false" instead of the texts
    // isChecked compares with.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? kGridChecked : kGridUnchecked;
    QString text = value.toString();
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c == u'\t' || isLineBreak(c); }))
        return text;
    // The pair goes first; otherwise the loop would turn CR and LF into two breaks. With a blank
    // as the break, "a\r\nb\tc" becomes "a b c".
    text.replace(QStringLiteral("\r\n"), QString(lineBreak));
    for (QChar &c : text) {
        if (c == u'\t')
            c = u' ';
        else if (isLineBreak(c))
            c = lineBreak;
    }
    return text;
}

} // namespace

QString gridCellText(const QVariant &value)
{
    return cellTextWith(value, u' ');
}

QString gridCellLines(const QVariant &value)
{
    return cellTextWith(value, u'\n');
}

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset makes views read the column count and captions again, and Grid reapplies widths and
// hidden columns on its signal.
void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridModel::addRow(const GridRow &row)
{
    const int at = int(m_rows.size());
    // Views must hear the new row's index before the list grows; with three rows stored, the new
    // one is 3.
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void GridModel::addRows(const QList<GridRow> &rows)
{
    if (rows.isEmpty())
        return;
    // One reset instead of one insertion per row: a view told of 100,000
    // insertions one by one relayouts 100,000 times.
    beginResetModel();
    m_rows.append(rows);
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

QVariant GridModel::value(int row, int column) const
{
    // The column is checked against the row's own cells, not m_columns, so extra cells stay
    // readable and a short row gives an invalid value.
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList &cells = m_rows.at(row).cells;
    return column < cells.size() ? cells.at(column) : QVariant();
}

QString GridModel::cell(int row, int column) const
{
    return gridCellText(value(row, column));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // This check has to come before the unguarded at() calls below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool checkBox = m_columns.at(index.column()).checkBox;
    const QVariant value = this->value(index.row(), index.column());
    switch (role) {
    case EntryIdRole:
        return m_rows.at(index.row()).object.entryId;
    case StoreIdRole:
        return m_rows.at(index.row()).object.storeId;
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check box shows its state, not the text behind it.
        return checkBox ? QVariant() : QVariant(gridCellLines(value));
    case Qt::CheckStateRole:
        // An invalid value becomes an empty text, which differs from "-1", so the box shows
        // unchecked.
        if (checkBox)
            return isChecked(gridCellText(value)) ? Qt::Checked : Qt::Unchecked;
        // The invalid answer marks a text cell: the grid's delegate and printedCellText both tell
        // check boxes apart by it.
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
    // Row headings and roles other than the display text are left to Qt's defaults.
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
