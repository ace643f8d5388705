// SPDX-License-Identifier: Apache-2.0
// The route map window: the map lines in the grid, the grid caption naming
// the folder or the work item, and Save As, Print, Close and Help under it.
// Resizable, with the grid windows' resize rule; Esc closes it.
#pragma once

#include "routing/gridwindow.h"

#include <QDialog>

namespace quillon {

class frmMap : public QDialog
{
    Q_OBJECT
public:
    explicit frmMap(const RoutingContext &context, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    // Columns for the longest row, then the rows.
    void fill(const QList<GridRow> &rows, int mostArguments);
    void setGridCaption(const QString &caption) { m_grid->setCaption(caption); }

    void cmdSaveAs_Click();
    void cmdPrint_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const RoutingContext &m_context; // the commands' own, which outlive the window
    Grid *m_grid = nullptr;
    QList<QPushButton *> m_buttons; // left to right
};

} // namespace quillon
