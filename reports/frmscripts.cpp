// SPDX-License-Identifier: Apache-2.0
// The installed-agents window.
#include "reports/frmscripts.h"

#include "grids/gridwindowchildren.h"
#include "grids/twips.h"
#include "platform/generaldate.h"
#include "platform/prompter.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QResizeEvent>

namespace quillon {

namespace {

// Builds the installed-agents dialog, a grid above all else with four buttons, and prepares its
// rows for print. The dialog reads no store itself: its owner fills the grid, and printing and
// help go to handlers given at construction. Double click, Enter and Go To all end in
// SSDBGrid1_DblClick, which keeps the row's entry ID and accepts the dialog. Printing hands over
// the grid with a job that rewrites the printed cells.
constexpr int kDesignWidth = 7212;
constexpr int kDesignHeight = 4344;
const QString kDesignFontFamily = QStringLiteral("Arial");
constexpr double kMarginInches = 0.5;
const QChar kTab = QLatin1Char('\t');
const QChar kBackslash = QLatin1Char('\\');
const QString kPrintedCheck = QStringLiteral("X");
const QString kAgentsGridName = QStringLiteral("Installed agents");
// Every column prints, so the printed cells are in column order.
constexpr int kFirstEventCell = agentcol::New;
constexpr int kLastEventCell = agentcol::Scheduled;

} // namespace

// The order must follow agentcol, because agentGridRow fills the cells by those indexes and
// rewritePrintedAgentRow finds the folder and event cells by them.
QList<GridColumn> installedAgentsColumns()
{
    const int deflt = GridColumn::kDefaultWidth;
    return {
        {QStringLiteral("Name"), deflt},
        {QStringLiteral("Folder"), 1488},
        {QStringLiteral("Server"), 1000},
        {QStringLiteral("Handler"), 1200},
        {QStringLiteral("Created"), 1700},
        {QStringLiteral("Created By"), deflt},
        {QStringLiteral("Last Modified"), 1700},
        {QStringLiteral("Last Modified By"), deflt},
        {QStringLiteral("New"), 900, false, true},
        {QStringLiteral("Update"), 900, false, true},
        {QStringLiteral("Delete"), 900, false, true},
        {QStringLiteral("Scheduled"), 900, false, true},
    };
}

PageSetup installedAgentsPageSetup(const QString &caption, const QDateTime &now, const QString &note)
{
    // The note follows the caption directly, so any space between them has to be part of the note.
    return {kMarginInches, kTab + caption + note, kTab + kPrintFooterPrefix + generalDateText(now)};
}

QString spacedFolderPath(const QString &path)
{
    // The first two characters are copied as they are, which keeps a leading double backslash
    // together: \\Mailbox\Inbox becomes \\Mailbox \Inbox. A path of two characters or fewer comes
    // back unchanged.
    QString out = path.left(2);
    for (qsizetype i = 2; i < path.size(); ++i) {
        if (path.at(i) == kBackslash)
            out += QLatin1Char(' ');
        out += path.at(i);
    }
    return out;
}

// Changes the cells in place. Both steps check the size, so a row with fewer cells is rewritten
// only as far as it goes.
void rewritePrintedAgentRow(QStringList &cells)
{
    if (cells.size() > agentcol::Folder)
        cells[agentcol::Folder] = spacedFolderPath(cells.at(agentcol::Folder));
    for (int c = kFirstEventCell; c <= kLastEventCell && c < cells.size(); ++c)
        cells[c] = GridModel::isChecked(cells.at(c)) ? kPrintedCheck : QString();
}

// Either handler may be empty, and its button then does nothing. The help handler is copied into
// the button's connection, while the print handler is kept as a member.
frmScripts::frmScripts(PrintHandler print, std::function<void(QWidget *)> help, QWidget *parent)
    : QDialog(parent), m_print(std::move(print))
{
    setObjectName(QStringLiteral("frmScripts"));
    setWindowTitle(kInstalledAgentsCaption);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setSizeGripEnabled(true);

    m_grid = addWindowGrid(this, kDesignFontFamily, installedAgentsColumns(), true, kAgentsGridName);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { SSDBGrid1_DblClick(); });
    // Enter on a row chooses it as a double click does.
    m_grid->setEnterActsOnRow(true);
    connect(m_grid, &Grid::rowEntered, this, [this] { SSDBGrid1_DblClick(); });

    QPushButton *printButton = addGridButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    QPushButton *goTo = addGridButton(this, QStringLiteral("cmdGoTo"), QStringLiteral("&Go To"));
    QPushButton *close = addGridButton(this, QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"));
    QPushButton *helpButton = addGridButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    // resizeEvent passes this list to the layout helper, so a button left out here would not be
    // placed by it.
    m_buttons = {printButton, goTo, close, helpButton};
    connect(printButton, &QPushButton::clicked, this, &frmScripts::cmdPrint_Click);
    connect(goTo, &QPushButton::clicked, this, &frmScripts::cmdGoTo_Click);
    // Esc rejects the dialog, as Close does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this, help] {
        if (help)
            help(this);
    });

    // The design size is in twips and is converted to pixels for this window. It is set last
    // because the resize handling needs the grid and the buttons.
    resize(twipsToPixelsX(this, kDesignWidth), twipsToPixelsY(this, kDesignHeight));
}

void frmScripts::cmdPrint_Click()
{
    if (!m_print)
        return;
    // The title is read at the moment of printing, so the page header carries the user name that
    // the owner has added to the caption by then.
    GridPrintJob job{installedAgentsPageSetup(windowTitle(), QDateTime::currentDateTime(), m_printNote),
                     [](int, QStringList &cells) { rewritePrintedAgentRow(cells); },
                     m_grid->cellFont()};
    m_print(*m_grid, job);
}

void frmScripts::cmdGoTo_Click()
{
    // A Qt view can have a current row without a selection, and SSDBGrid1_DblClick checks only the
    // current row. This test makes the button ask for a real selection first.
    if (!m_grid->selectionModel()->hasSelection()) {
        prompter().inform(kSelectAgentInGrid);
        return;
    }
    SSDBGrid1_DblClick();
}

void frmScripts::SSDBGrid1_DblClick()
{
    const int row = m_grid->currentRow();
    // A negative row means there is no current one, as in an empty grid; the dialog then stays
    // open.
    if (row < 0)
        return;
    // Stored before accept(), because the owner reads the choice when the dialog closes. Close and
    // Esc bypass this, so nothing is chosen.
    m_chosen = m_grid->rows()->object(row).entryId;
    accept();
}

void frmScripts::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The grid and buttons are placed by hand at each change of size, as no Qt layout is set up
    // here.
    placeGridWindowChildren(this, m_grid, m_buttons);
}

} // namespace quillon
