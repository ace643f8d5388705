// SPDX-License-Identifier: Apache-2.0
// The installed-agents window: the agent list in the grid, Print, Go To,
// Close and Help under it, resizable with the grid windows' resize rule.
// Esc closes it. Go To, Enter on a row and a double click close it with the
// chosen row's agent (its binding message's entry ID), which the command
// then jumps to.
#pragma once

#include "grids/grid.h"
#include "grids/gridprint.h"
#include "reports/agentfacts.h"

#include <QDialog>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QPushButton;

namespace quillon {

inline const QString kInstalledAgentsCaption = QStringLiteral("Installed Agents");
inline const QString kSelectAgentInGrid = QStringLiteral("You must select an agent in the grid.");

QList<GridColumn> installedAgentsColumns();

// The page setup of the printout: the caption centred at the head, with
// `note` after it (what a filter left out, filteredHeaderNote()), the
// program and the moment of printing centred at the foot.
PageSetup installedAgentsPageSetup(const QString &caption, const QDateTime &now,
                                   const QString &note = QString());
// How a row prints: a blank before every backslash after the second
// character of the folder, so long paths can wrap, and "X" or nothing in
// the event cells.
void rewritePrintedAgentRow(QStringList &cells);
QString spacedFolderPath(const QString &path);

class frmScripts : public QDialog
{
    Q_OBJECT
public:
    // `print` prints the grid with the given job; `help` answers Help.
    using PrintHandler = std::function<void(const Grid &, const GridPrintJob &)>;
    frmScripts(PrintHandler print, std::function<void(QWidget *)> help, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    // The entry ID Go To or a double click chose; empty after Close.
    QString chosenEntryId() const { return m_chosen; }

    // What the printout's header says after the window's caption, for as
    // long as it is set: the list's filter, when one hides rows.
    void setPrintHeaderNote(const QString &note) { m_printNote = note; }
    QString printHeaderNote() const { return m_printNote; }

    void cmdPrint_Click();
    void cmdGoTo_Click();
    void SSDBGrid1_DblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PrintHandler m_print;
    Grid *m_grid = nullptr;
    QList<QPushButton *> m_buttons; // left to right
    QString m_chosen;
    QString m_printNote;
};

} // namespace quillon
