// SPDX-License-Identifier: Apache-2.0
// The agent report commands of the main window: Installed Agents (the list
// in frmScripts, which prints), Export Agent List (the same facts in a CSV
// file) and Agent Log (one agent's log in the external editor). The list
// and the export walk the tree with identifiers of their own and leave the
// main window's selection as it was.
#pragma once

#include "grids/modalform.h"
#include "reports/agentlog.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace quillon {

class Browser;
class MainView;
class frmScripts;
struct AppGlobals;

inline const QString kRetrievingInstalledAgents = QStringLiteral("Retrieving installed agents");
inline const QString kInstalledAgentsCaptionPrefix = QStringLiteral("Installed Agents - ");

class AgentReports : public QObject
{
    Q_OBJECT
public:
    AgentReports(MainView &view, AppGlobals &globals, Browser &browser, QObject *parent = nullptr);

    // Seams: the printer Print prints on (by default the system's, or a PDF
    // file the user names when it has none), and the Help button.
    void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory);
    void setHelp(std::function<void(QWidget *)> help);

    void mnuFileInstalledAgents_Click();
    void mnuFileExport_Click();
    AgentLogViewer &log() { return m_log; }

    // The window while it is loaded (shown), for tests.
    frmScripts *scriptsWindow() const;

private:
    void printList(const class Grid &grid, const struct GridPrintJob &job);

    MainView &m_view;
    AppGlobals &m_globals;
    Browser &m_browser;
    std::function<std::unique_ptr<QPrinter>()> m_printer;
    std::function<void(QWidget *)> m_help;
    ModalForm m_scripts;
    AgentLogViewer m_log;
};

} // namespace quillon
