// SPDX-License-Identifier: Apache-2.0
// The installation tab of the main window: the source script and the agent
// name, the events or "Routing Agent", the schedule, the target folders
// picked in the folder picker, and the install command over all of them.
#pragma once

#include "agents/agenttexts.h"

#include <QString>
#include <QWidget>

// Declares the widget that gathers the choices for an install, and the fixed texts that go with
// it. Its click handlers share one state: the tab's own controls, the target grid, and four
// objects handed in by reference that live outside the tab. Other types appear here by forward
// declaration, so code that needs more than a pointer or reference to them must include their
// definitions itself.
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace quillon {

class Browser;
class MainView;
class Grid;
class ScheduleWordsLabel;
class frmFolder;
struct AppGlobals;
struct InstallChoice;

inline const QString kOpenScriptAgent = QStringLiteral("Open Exchange Scripting Agent");
inline const QString kOpenRoutingAgent = QStringLiteral("Open Exchange Routing Agent");
inline const QString kProposedScriptFile = QStringLiteral("New Agent.vbs");
inline const QString kProposedRoutingFile = QStringLiteral("Routing.vbs");
inline const QString kAgentNamePrompt = QStringLiteral("Agent Name:");
inline const QString kScriptNameTitle = QStringLiteral("Agent Name for Script");
inline const QString kRoutingNameTitle = QStringLiteral("Agent Name for Route");
inline const QString kDefaultScriptName = QStringLiteral("New Agent");
inline const QString kDefaultRoutingName = QStringLiteral("Routing Agent");
inline const QString kPickerCaption = QStringLiteral("Select Multiple Folders");
inline const QString kPickerHint = QStringLiteral("Use Ctrl + Click to select a range of folders");
inline const QString kCannotInstallIn = QStringLiteral("Agents cannot be installed in folder");
inline const QString kCannotInstallUnderFavorites = QStringLiteral("Cannot install agents under Favorites.");
inline const QString kSelectSourceFolder = QStringLiteral("Select the source folder.");
inline const QString kNoPermissionToInstall =
    QStringLiteral("You do not have permissions to install agents in folder");
inline const QString kMustSpecify =
    QStringLiteral("Must specify source script, agent name, and target folder(s).");
inline const QString kAdditionalFolders = QStringLiteral("and additional selected folders");
inline const QString kInstallingAgents = QStringLiteral("Installing agents");
inline const QString kInstallErrors = QStringLiteral("Errors occurred during agent installation.");
inline const QString kConsultLog = QStringLiteral("Please consult the application error log.");
inline const QString kInstalledOk = QStringLiteral("Agent installed OK in target folder(s).");

// "Install <path in lower case>\ras agent '<name>' in \r<first folder>
// [\rand additional selected folders]?"
QString installConfirmation(const QString &sourcePath, const QString &agentName,
                            const QString &firstFolder, int rowCount);
// The final error message, with where the log is kept.
QString installErrorsMessage(const QString &logFile);

class InstallTab : public QWidget
{
    Q_OBJECT
public:
    // The four references are needed for the tab's whole life, so the objects behind them must
    // outlive it. A parent, when given, deletes the tab along with itself.
    InstallTab(MainView &view, AppGlobals &globals, Browser &browser, frmFolder &picker,
               QWidget *parent = nullptr);

    // The handlers are ordinary public methods, not declared as slots: connect them by member
    // function pointer, since a connection by SLOT text would not find them.
    void cmdScript_Click();
    void cmdFolder_Click();
    void cmdInstall_Click();
    void cmdSchedule_Click();
    void chkRouting_Click();
    void chkScheduled_Click();

    Grid *targets() const { return m_SSDBTarget; }
    ScheduleWordsLabel *scheduleWords() const { return m_lblScheduleWords; }

private:
    // Returned by value although InstallChoice is merely declared here: a file that defines or
    // calls this must have the full struct.
    InstallChoice choice() const;
    QString currentUser() const;
    void addPickedFolders();

    MainView &m_view;
    AppGlobals &m_globals;
    Browser &m_browser;
    frmFolder &m_picker;

    QLineEdit *m_txtSource;
    QLineEdit *m_txtAgentName;
    QCheckBox *m_chkRouting;
    QGroupBox *m_fraWhen;
    QCheckBox *m_chkScheduled;
    QCheckBox *m_chkNew;
    QCheckBox *m_chkUpdate;
    QCheckBox *m_chkDelete;
    QPushButton *m_cmdSchedule;
    ScheduleWordsLabel *m_lblScheduleWords;
    QPushButton *m_cmdScript;
    QPushButton *m_cmdFolder;
    QPushButton *m_cmdInstall;
    Grid *m_SSDBTarget;
};

} // namespace quillon
