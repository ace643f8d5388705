// SPDX-License-Identifier: Apache-2.0
// The rows of a grid: text lines split at their tabs, under columns that
// carry a caption, a width in twips and whether they are hidden or shown as
// check boxes. Every grid window fills one of these; the view, the printout
// and the text export all read it.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

// The field separator of every grid line.
inline constexpr QChar kGridFieldSeparator = u'\t';
// What a check-box cell holds when it is checked.
inline const QString kGridChecked = QStringLiteral("-1");

struct GridColumn
{
    // A column without a width of its own takes the grid's default.
    static constexpr int kDefaultWidth = -1;

    QString caption;
    int widthTwips = kDefaultWidth;
    // Hidden columns still hold their fields (identifiers the window reads
    // back); a width of 0 hides a column too.
    bool hidden = false;
    bool checkBox = false;

    bool isHidden() const { return hidden || widthTwips == 0; }
    bool operator==(const GridColumn &) const = default;
};

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    // Replaces the columns; the rows stay.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // One line, one row. A line with fewer fields than columns leaves the
    // rest empty; fields beyond the last column are kept with the row.
    void addLine(const QString &line);
    // Many lines in one step: the views are told once, not row by row.
    void addLines(const QStringList &lines);
    void clear();

    // The text of one cell; empty beyond the row's fields.
    QString cell(int row, int column) const;
    // Every field of a row as it was added, extra fields included.
    const QStringList &fields(int row) const { return m_rows.at(row); }
    static bool isChecked(const QString &cellText) { return cellText == kGridChecked; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<GridColumn> m_columns;
    QList<QStringList> m_rows;
};

} // namespace quillon
