// SPDX-License-Identifier: Apache-2.0
// The agent report commands.
#include "reports/agentreports.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "grids/gridprint.h"
#include "grids/printtarget.h"
#include "reports/agentexport.h"
#include "reports/agentfacts.h"
#include "reports/frmscripts.h"
#include "ui/appglobals.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/waitcursor.h"

#include <QPrinter>

namespace quillon {

// Carries out the main window's report commands and ties the list window to printing, help and the
// tree. For Installed Agents the window is loaded, its grid filled by a walk of the tree, and then
// shown modally; the entry ID chosen in it goes to the browser afterwards. The window's callbacks
// capture this object and look up the help handler and the printer factory when used, so the
// setters also work after construction. The view, globals and browser are held by reference and
// must outlive this object.
AgentReports::AgentReports(MainView &view, AppGlobals &globals, Browser &browser, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_globals(globals)
    , m_browser(browser)
    , m_scripts([this](QWidget *opener) {
        return new frmScripts([this](const Grid &grid, const GridPrintJob &job) { printList(grid, job); },
                              [this](QWidget *window) {
                                  if (m_help)
                                      m_help(window);
                              },
                              opener);
    })
    , m_log(view, globals)
{
}

void AgentReports::setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory)
{
    m_printer = std::move(factory);
}

void AgentReports::setHelp(std::function<void(QWidget *)> help)
{
    m_help = std::move(help);
}

frmScripts *AgentReports::scriptsWindow() const
{
    return m_scripts.window<frmScripts>();
}

void AgentReports::mnuFileInstalledAgents_Click()
{
    KeyedTree *tree = m_view.tree();
    if (!tree)
        return;
    WaitCursor wait(m_view);
    wait.on();
    m_view.StatBar(kRetrievingInstalledAgents, true);

    // The cast relies on the factory given to m_scripts in the constructor, which creates nothing
    // but frmScripts.
    auto *window = static_cast<frmScripts *>(m_scripts.load(m_view.window()));
    window->grid()->clear();
    // The rows are collected first and added in one call. A walk that fails at the third agent
    // still shows the first two: the error box comes after they are added, and the window opens
    // all the same.
    QList<GridRow> rows;
    const std::optional<MapiError> error = walkTreeAgents(
        m_globals, *tree, [&rows](const AgentFacts &facts) { rows << agentGridRow(facts); });
    window->grid()->rows()->addRows(rows);
    if (error)
        showErrorBox(error->number(), error->description());

    m_view.StatBar(QString());
    wait.off();
    // Without a session the title is the prefix alone.
    const QString user = m_globals.gSession ? m_globals.gSession->CurrentUser() : QString();
    window->setWindowTitle(kInstalledAgentsCaptionPrefix + user);
    QString chosen;
    // The entry ID is copied out in the callback, while the closed dialog can still be read. It
    // stays empty when no row was chosen, and then the tree does not move.
    m_scripts.showModal(m_view.window(), [&chosen](QDialog *closed) {
        chosen = static_cast<frmScripts *>(closed)->chosenEntryId();
    });
    // The window is gone before the tree moves.
    if (!chosen.isEmpty())
        m_browser.GotoNode(chosen);
}

void AgentReports::mnuFileExport_Click()
{
    exportAgentList(m_view, m_globals);
}

void AgentReports::printList(const Grid &grid, const GridPrintJob &job)
{
    // The setup is built anew for each print, so a changed option or printer factory applies from
    // the next one.
    PrintButtonSetup setup;
    setup.printer = m_printer;
    setup.showDialogs = m_globals.options.gPrintDialogs;
    setup.directory = m_globals.options.gLocationPath;
    setup.documentName = kInstalledAgentsCaption;
    setup.busy = [this](bool on) { m_view.SetWaitCursor(on); };
    // The rows as the grid shows them, under its columns; the page lies on
    // its side when they need it.
    const QString pdf = printGridButton(*grid.model(), grid.rows()->columns(), job, setup);
    // An empty result names no file to report, and the status bar is left as it is.
    if (!pdf.isEmpty())
        m_view.StatBar(printedToFileText(pdf));
}

} // namespace quillon
