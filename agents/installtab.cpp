// SPDX-License-Identifier: Apache-2.0
// The installation tab's controls and handlers. The boxes' own change
// handlers run whenever a box changes, also when another handler changes it
// (the routing box checks the four event boxes, and the schedule box then
// resets the schedule).
#include "agents/installtab.h"

#include "agents/frmschedule.h"
#include "agents/installer.h"
#include "agents/scriptcheckprompt.h"
#include "agents/schedulewordslabel.h"
#include "agents/frmproperties.h"
#include "ui/appglobals.h"
#include "browse/browser.h"
#include "browse/folderpaths.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "browse/nodeselection.h"
#include "grids/grid.h"
#include "platform/mapierror.h"
#include "platform/os/eventlog.h"
#include "platform/programfiles.h"
#include "platform/prompter.h"
#include "ui/accessiblecaption.h"
#include "ui/errortext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Line break inside the prompt texts built below.
const QString kCr = QStringLiteral("\r");
constexpr int kVbScriptFilterIndex = 2;

// The folder path shown; the folder itself is the row's object, which the
// installation goes into.
enum TargetColumn : int { TargetFolder };
const QList<GridColumn> kTargetColumns{
    {QStringLiteral("Folder"), 6800, false, false},
};

// Takes the caption from the eventBoxes() entry with this name. A name not in that list still
// gives a usable box, but one without caption or object name, so the names passed by the
// constructor must match the list.
QCheckBox *eventBox(const QString &name, QWidget *parent)
{
    for (const EventBox &box : eventBoxes()) {
        if (box.name == name) {
            auto *check = new QCheckBox(box.caption, parent);
            check->setObjectName(box.name);
            return check;
        }
    }
    return new QCheckBox(parent);
}

} // namespace

// The source path is lower-cased for display only. For C:\A\Count.vbs, agent Count and folder
// Inbox the lines read "Install c:\a\count.vbs", "as agent 'Count' in" and "Inbox?". With two or
// more rows a line for the additional folders follows the first folder, and the question mark
// moves to its end.
QString installConfirmation(const QString &sourcePath, const QString &agentName,
                            const QString &firstFolder, int rowCount)
{
    QString text = QStringLiteral("Install ") + sourcePath.toLower() + kCr
        + QStringLiteral("as agent '") + agentName + QStringLiteral("' in ") + kCr + firstFolder;
    if (rowCount > 1)
        text += kCr + kAdditionalFolders;
    return text + QLatin1Char('?');
}

// Three lines: what happened, the advice to look in the log, and where that log is.
QString installErrorsMessage(const QString &logFile)
{
    return kInstallErrors + kCr + kConsultLog + kCr + QStringLiteral("The log is kept in ")
        + logFile + QLatin1Char('.');
}

InstallTab::InstallTab(MainView &view, AppGlobals &globals, Browser &browser, frmFolder &picker,
                       QWidget *parent)
    : QWidget(parent), m_view(view), m_globals(globals), m_browser(browser), m_picker(picker),
      m_txtSource(new QLineEdit(this)), m_txtAgentName(new QLineEdit(this)),
      m_chkRouting(new QCheckBox(QStringLiteral("&Routing Agent"), this)),
      m_fraWhen(new QGroupBox(QStringLiteral("&When the following events occur:"), this)),
      m_chkScheduled(eventBox(QStringLiteral("chkScheduled"), m_fraWhen)),
      m_chkNew(eventBox(QStringLiteral("chkNew"), m_fraWhen)),
      m_chkUpdate(eventBox(QStringLiteral("chkUpdate"), m_fraWhen)),
      m_chkDelete(eventBox(QStringLiteral("chkDelete"), m_fraWhen)),
      m_cmdSchedule(new QPushButton(QStringLiteral("Sc&hedule..."), this)),
      m_lblScheduleWords(new ScheduleWordsLabel(gSchedule, m_fraWhen)),
      m_cmdScript(new QPushButton(QStringLiteral("Select Sourc&e Script"), this)),
      m_cmdFolder(new QPushButton(QStringLiteral("Select Target &Folder"), this)),
      m_cmdInstall(new QPushButton(QStringLiteral("&Install Agent"), this)),
      m_SSDBTarget(new Grid(this))
{
    setObjectName(QStringLiteral("installTab"));
    m_txtSource->setObjectName(QStringLiteral("txtSource"));
    m_txtAgentName->setObjectName(QStringLiteral("txtAgentName"));
    m_chkRouting->setObjectName(QStringLiteral("chkRouting"));
    m_fraWhen->setObjectName(QStringLiteral("fraWhen"));
    m_cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
    m_cmdScript->setObjectName(QStringLiteral("cmdScript"));
    m_cmdFolder->setObjectName(QStringLiteral("cmdFolder"));
    m_cmdInstall->setObjectName(QStringLiteral("cmdInstall"));
    m_SSDBTarget->setObjectName(QStringLiteral("SSDBTarget"));
    m_SSDBTarget->setColumns(kTargetColumns);
    // The two boxes are filled by the commands only.
    m_txtSource->setEnabled(false);
    m_txtAgentName->setEnabled(false);
    m_cmdSchedule->setEnabled(false);

    auto *lblSource = new QLabel(QStringLiteral("Source Script:"), this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    auto *lblAgentName = new QLabel(QStringLiteral("Agent Name:"), this);
    lblAgentName->setObjectName(QStringLiteral("lblAgentName"));
    auto *lblTargets = new QLabel(QStringLiteral("Target Folders:"), this);
    lblTargets->setObjectName(QStringLiteral("lblTargets"));
    // What a screen reader calls the boxes and the grid: their labels (a
    // table is not named by its label, so it carries the label's text).
    lblSource->setBuddy(m_txtSource);
    lblAgentName->setBuddy(m_txtAgentName);
    m_SSDBTarget->setAccessibleName(accessibleCaption(lblTargets->text()));

    auto *events = new QGridLayout(m_fraWhen);
    events->addWidget(m_chkScheduled, 0, 0, Qt::AlignLeft);
    events->addWidget(m_chkNew, 0, 1, Qt::AlignLeft);
    events->addWidget(m_chkUpdate, 1, 0, Qt::AlignLeft);
    events->addWidget(m_chkDelete, 1, 1, Qt::AlignLeft);
    // What the Schedule button has set, as an installation writes it.
    events->addWidget(m_lblScheduleWords, 2, 0, 1, 2);
    m_lblScheduleWords->setAccessibleName(accessibleCaption(m_cmdSchedule->text()));

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblSource, 0, 0);
    layout->addWidget(m_txtSource, 0, 1);
    layout->addWidget(m_cmdScript, 0, 2);
    layout->addWidget(lblAgentName, 1, 0);
    layout->addWidget(m_txtAgentName, 1, 1);
    layout->addWidget(m_chkRouting, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_fraWhen, 3, 0, 1, 2);
    auto *side = new QVBoxLayout;
    side->addWidget(m_cmdSchedule);
    side->addWidget(m_cmdFolder);
    side->addWidget(m_cmdInstall);
    side->addStretch();
    layout->addLayout(side, 1, 2, 4, 1);
    layout->addWidget(lblTargets, 4, 0, 1, 2);
    layout->addWidget(m_SSDBTarget, 5, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(5, 1);

    connect(m_cmdScript, &QPushButton::clicked, this, &InstallTab::cmdScript_Click);
    connect(m_cmdFolder, &QPushButton::clicked, this, &InstallTab::cmdFolder_Click);
    connect(m_cmdInstall, &QPushButton::clicked, this, &InstallTab::cmdInstall_Click);
    connect(m_cmdSchedule, &QPushButton::clicked, this, &InstallTab::cmdSchedule_Click);
    connect(m_chkRouting, &QCheckBox::toggled, this, &InstallTab::chkRouting_Click);
    connect(m_chkScheduled, &QCheckBox::toggled, this, &InstallTab::chkScheduled_Click);
}

// Without a session the name is empty, and the folder path helpers are then called with an empty
// user.
QString InstallTab::currentUser() const
{
    return m_globals.gSession ? m_globals.gSession->CurrentUser() : QString();
}

// A copy of the boxes, so one install run uses the same choice for every folder.
InstallChoice InstallTab::choice() const
{
    InstallChoice c;
    c.scheduled = m_chkScheduled->isChecked();
    c.onNew = m_chkNew->isChecked();
    c.onUpdate = m_chkUpdate->isChecked();
    c.onDelete = m_chkDelete->isChecked();
    c.routing = m_chkRouting->isChecked();
    c.agentNameText = m_txtAgentName->text();
    return c;
}

void InstallTab::cmdScript_Click()
{
    m_txtSource->clear();
    m_txtAgentName->clear();
    const bool routing = m_chkRouting->isChecked();

    FileDialogSetup setup;
    setup.title = routing ? kOpenRoutingAgent : kOpenScriptAgent;
    setup.filter = kOpenScriptFilter;
    setup.filterIndex = kVbScriptFilterIndex;
    setup.fileName = routing ? kProposedRoutingFile : kProposedScriptFile;
    setup.initialDir = programDataDirectory(programDirectory());
    setup.mustExist = true;
    const std::optional<QString> path = prompter().openFile(setup);
    if (!path)
        return;
    m_txtSource->setText(*path);
    if (path->isEmpty())
        return;
    if (!confirmScriptFile(*path)) {
        m_txtSource->clear();
        return;
    }

    InputPrompt prompt;
    prompt.prompt = kAgentNamePrompt;
    prompt.title = routing ? kRoutingNameTitle : kScriptNameTitle;
    prompt.defaultText = routing ? kDefaultRoutingName : kDefaultScriptName;
    const QString name = prompter().input(prompt).value_or(QString());
    m_txtAgentName->setText(name);
    if (name.isEmpty())
        m_txtSource->clear();
}

void InstallTab::chkRouting_Click()
{
    const bool routing = m_chkRouting->isChecked();
    if (!routing)
        m_fraWhen->setEnabled(true);
    // Turning routing on checks all four boxes, turning it off clears all four; a selection made
    // before is not restored. A box already in the wanted state emits no toggled, so if the
    // schedule box was checked beforehand, the edited schedule is kept.
    for (QCheckBox *box : {m_chkNew, m_chkUpdate, m_chkScheduled, m_chkDelete})
        box->setChecked(routing);
    // Disabling the group locks its four boxes. The schedule button is a child of the tab, not of
    // the group, so a routing agent's schedule can still be edited.
    if (routing)
        m_fraWhen->setEnabled(false);
}

void InstallTab::chkScheduled_Click()
{
    if (m_chkScheduled->isChecked()) {
        gSchedule = defaultSchedule();
        m_cmdSchedule->setEnabled(true);
    } else {
        m_cmdSchedule->setEnabled(false);
    }
    m_lblScheduleWords->setScheduled(m_chkScheduled->isChecked());
}

void InstallTab::cmdSchedule_Click()
{
    showScheduleDialog(m_view.window());
    m_lblScheduleWords->refresh();
}

void InstallTab::cmdFolder_Click()
{
    // The target list is replaced, not extended: it is emptied before the picker opens, so leaving
    // the picker without a choice leaves no targets.
    m_SSDBTarget->clear();
    m_picker.tree()->setMultiSelect(true);
    m_picker.setWindowTitle(kPickerCaption);
    m_view.StatBar(kPickerHint, false);
    // The IDs tested after exec must come from this opening; a result left from an earlier one
    // would pass the test. One non-empty ID is enough to go on.
    m_picker.clearResult();
    m_picker.exec();
    if (!m_picker.entryID().isEmpty() || !m_picker.storeID().isEmpty())
        addPickedFolders();
    m_view.StatBar(QString(), false);
}

void InstallTab::addPickedFolders()
{
    const KeyedTree *tree = m_picker.tree();
    const QString user = currentUser();
    for (const QString &key : tree->selectedKeys()) {
        const QString fullPath = tree->fullPath(key);
        const QString path = StripUserPrefix(fullPath, user);
        switch (tree->image(key)) {
        case node::Store:
        case node::Root:
            prompter().inform(kCannotInstallIn + kCr + path, PromptIcon::Critical);
            break;
        case node::FolderNoRights:
            if (isUnderFavorites(fullPath, user))
                prompter().inform(kCannotInstallUnderFavorites + kCr + kSelectSourceFolder,
                                  PromptIcon::Critical);
            else
                prompter().inform(kNoPermissionToInstall + kCr + path, PromptIcon::Critical);
            break;
        default:
            m_SSDBTarget->rows()->addRow({{path}, {key, tree->tag(key)}});
            break;
        }
    }
}

void InstallTab::cmdInstall_Click()
{
    const GridModel *targets = m_SSDBTarget->rows();
    const int rows = targets->rowCount();
    // A routing agent gets the same check: with no source, name or target
    // every installation could only fail.
    if (rows == 0 || m_txtSource->text().isEmpty() || m_txtAgentName->text().isEmpty()) {
        prompter().inform(kMustSpecify, PromptIcon::Critical);
        return;
    }
    const QString source = m_txtSource->text();
    const QString name = m_txtAgentName->text();
    const QString confirmation = installConfirmation(source, name, targets->value(0, TargetFolder).toString(), rows);

    const InstallChoice boxes = choice();
    if (!boxes.scheduled && !boxes.onNew && !boxes.onUpdate && !boxes.onDelete
        && !prompter().askYesNo(kNoEventsQuestion, PromptAnswer::No))
        return;
    if (!prompter().askYesNo(confirmation, PromptAnswer::Yes))
        return;
    // Read once for every folder, and before anything is written: a file
    // that cannot be used stops the install with its reason.
    ScriptSource script;
    try {
        script = readScriptSource(source);
    } catch (const MapiError &error) {
        showErrorBox(error.number(), error.description());
        return;
    }

    m_view.StatBar(kInstallingAgents, true);
    m_view.SetWaitCursor(true);
    bool failed = false;
    if (m_globals.gSession && m_globals.gEvents) {
        AgentInstaller installer(*m_globals.gSession, *m_globals.gEvents);
        for (int row = 0; row < rows; ++row) {
            const RowObject folder = targets->object(row);
            if (installer.InstallScript(script, name, folder.entryId, folder.storeId,
                                        targets->value(row, TargetFolder).toString(), boxes)
                != 0)
                failed = true;
        }
    } else {
        failed = true;
    }
    m_browser.RefreshFolders();
    m_view.SetWaitCursor(false);
    m_view.StatBar(QString(), false);

    if (failed)
        prompter().inform(installErrorsMessage(eventLogFile()), PromptIcon::Critical);
    else
        prompter().inform(kInstalledOk, PromptIcon::Information);
}

} // namespace quillon
