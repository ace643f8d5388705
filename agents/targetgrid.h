// The installation tab's target list SSDBTarget: a grid filled by adding
// text lines whose fields are separated by tab characters, split into the
// columns from left to right. Three columns: the folder path shown, and the
// folder's entry ID and store ID, hidden.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace quillon {

// What the tab needs of a line-filled grid.
class LineGrid
{
public:
    virtual ~LineGrid() = default;
    virtual void clearRows() = 0;
    virtual void addLine(const QString &line) = 0;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
};

class TargetGrid : public QTableWidget, public LineGrid
{
    Q_OBJECT
public:
    explicit TargetGrid(QWidget *parent = nullptr);

    void clearRows() override;
    void addLine(const QString &line) override;
    int rowCount() const override { return QTableWidget::rowCount(); }
    QString cell(int row, int column) const override;
};

} // namespace quillon
