// SPDX-License-Identifier: Apache-2.0
// The rows of a grid: a value per column, in the order of the window's
// column enum, and the store object behind the row, which the window reads
// back and no column shows. The columns carry a caption, a width in twips
// and whether they are hidden or shown as check boxes. Every grid window
// fills one of these; the view, the printout and the text export all read
// its cell texts.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quillon {

// The field separator of the grids' text export.
inline constexpr QChar kGridFieldSeparator = u'\t';
// The text of a check-box cell that is checked, and of one that is not.
inline const QString kGridChecked = QStringLiteral("-1");
inline const QString kGridUnchecked = QStringLiteral("0");

struct GridColumn
{
    // A column without a width of its own takes the grid's default.
    static constexpr int kDefaultWidth = -1;

    QString caption;
    int widthTwips = kDefaultWidth;
    // A hidden column keeps its cells but shows and prints none of them; a
    // width of 0 hides a column too.
    bool hidden = false;
    bool checkBox = false;

    bool isHidden() const { return hidden || widthTwips == 0; }
    bool operator==(const GridColumn &) const = default;
};

// Which object of the store a row stands for: a folder, an agent's binding
// message or a work item. Empty for rows of no object (a map row, a vote).
struct RowObject
{
    QString entryId;
    QString storeId;
    bool operator==(const RowObject &) const = default;
};

// One row as a window adds it: `cells` in column order, text for a text
// column and a bool for a check-box column (an invalid value leaves the
// box unchecked and its text empty); cells beyond the last column are kept
// and exported, though no column shows them.
struct GridRow
{
    QVariantList cells;
    RowObject object;
    bool operator==(const GridRow &) const = default;
};

// How a value becomes the text of a cell: a bool is "-1" or "0", nothing is
// empty, and a tab inside a text is a blank, so that no cell ever spills
// into the next column. gridCellText is the cell as one line, also with
// each line break a blank: what the grid shows and the tab-separated
// export writes. gridCellLines keeps the line breaks (a CR LF or a lone CR
// as a line feed): what the printout prints, the lines one under the other
// inside the cell's own column.
QString gridCellText(const QVariant &value);
QString gridCellLines(const QVariant &value);

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Item data of every cell of a row: the object behind it.
    enum Role { EntryIdRole = Qt::UserRole + 1, StoreIdRole };

    explicit GridModel(QObject *parent = nullptr);

    // Replaces the columns; the rows stay.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    void addRow(const GridRow &row);
    // Many rows in one step: the views are told once, not row by row.
    void addRows(const QList<GridRow> &rows);
    void clear();

    const GridRow &row(int row) const { return m_rows.at(row); }
    // A cell's value as it was added; invalid beyond the row's cells.
    QVariant value(int row, int column) const;
    // A cell's one-line text (gridCellText of its value): what the grid
    // shows and the text export writes. Empty beyond the row's cells. Its
    // display data is the cell with its line breaks (gridCellLines), which
    // the printout reads.
    QString cell(int row, int column) const;
    // How many cells a row holds, those beyond the last column included.
    int cellCount(int row) const { return int(m_rows.at(row).cells.size()); }
    RowObject object(int row) const { return m_rows.at(row).object; }
    static bool isChecked(const QString &cellText) { return cellText == kGridChecked; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<GridColumn> m_columns;
    QList<GridRow> m_rows;
};

} // namespace quillon
