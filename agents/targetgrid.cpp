// The target list: columns 1 and 2 carry the IDs the installation needs and
// stay hidden; the user sees only the folder paths.
#include "agents/targetgrid.h"

#include <QHeaderView>

namespace quillon {

namespace {
// Also caps the fields addLine keeps; the header captions below must match it in number.
constexpr int kColumns = 3;
const QString kFolderColumn = QStringLiteral("Folder");
} // namespace

TargetGrid::TargetGrid(QWidget *parent) : QTableWidget(0, kColumns, parent)
{
    setObjectName(QStringLiteral("SSDBTarget"));
    setHorizontalHeaderLabels({kFolderColumn, QStringLiteral("EntryID"), QStringLiteral("StoreID")});
    setColumnHidden(1, true);
    setColumnHidden(2, true);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TargetGrid::clearRows()
{
    // Dropping the rows deletes their items but leaves the columns, captions and hidden state as
    // the constructor set them.
    setRowCount(0);
}

// The line "A<tab>B" fills columns 0 and 1 and leaves column 2 without an item; a fourth field
// would be dropped.
void TargetGrid::addLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    // The count before the insertion is the index of the new last row.
    const int row = QTableWidget::rowCount();
    insertRow(row);
    for (int column = 0; column < kColumns && column < fields.size(); ++column)
        setItem(row, column, new QTableWidgetItem(fields.at(column)));
}

QString TargetGrid::cell(int row, int column) const
{
    // item() gives null for a cell never filled or out of range, which reads as an empty string.
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

} // namespace quillon
