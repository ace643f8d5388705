// SPDX-License-Identifier: Apache-2.0
// The route map window.
#include "routing/frmmap.h"

#include "grids/gridwindowchildren.h"
#include "routing/pagetexts.h"
#include "routing/routemapview.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace quillon {

namespace {

// Named alike for Save As and, without a printer, for the printout's PDF.
const QString kMapDocumentName = QStringLiteral("Routing Map");
// Built from the constant above it, which has to stay declared first: objects at namespace scope
// in one file are initialised in the order they are declared.
const QString kMapFileName = kMapDocumentName + QStringLiteral(".txt");
const QString kMapGridName = QStringLiteral("Route map");
// In twips, 1440 to the inch, so the window opens at 8 by 3.75 inches; the constructor converts
// both to pixels.
constexpr int kDesignInnerWidth = 11520;
constexpr int kDesignInnerHeight = 5400;

} // namespace

frmMap::frmMap(const RoutingContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMap"));
    setWindowTitle(kRoutingMapCaption);
    setSizeGripEnabled(true);
    // The columns for no arguments only stand in until fill() knows the longest row.
    m_grid = addRoutingGrid(this, mapColumns(0), true, kMapGridName);

    QPushButton *saveAs = addGridButton(this, QStringLiteral("cmdSaveAs"), QStringLiteral("&Save As..."));
    QPushButton *print = addGridButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    QPushButton *close = addGridButton(this, QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"));
    QPushButton *help = addGridButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    // resizeEvent() hands this list to placeGridWindowChildren(), so a new button has to be added
    // here as well, at its place from the left.
    m_buttons = {saveAs, print, close, help};
    connect(saveAs, &QPushButton::clicked, this, &frmMap::cmdSaveAs_Click);
    connect(print, &QPushButton::clicked, this, &frmMap::cmdPrint_Click);
    // The cancel button: Esc rejects the dialog as Close does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connectHelp(m_context, help, this);

    // A starting size only, not a fixed one: the user may change it, and resizeEvent() then places
    // the grid and buttons anew.
    resize(twipsToPixelsX(this, kDesignInnerWidth), twipsToPixelsY(this, kDesignInnerHeight));
}

void frmMap::fill(const QList<GridRow> &rows, int mostArguments)
{
    // The columns go in before the rows, so that the longest row already has a column for its last
    // argument.
    m_grid->setColumns(mapColumns(mostArguments));
    m_grid->rows()->addRows(rows);
}

void frmMap::cmdSaveAs_Click()
{
    saveRoutingGridAs(m_context, *m_grid, kMapFileName);
}

void frmMap::cmdPrint_Click()
{
    printRoutingGrid(m_context, *m_grid,
                     listPageTexts(m_grid->caption(), QDateTime::currentDateTime()),
                     kMapDocumentName);
}

void frmMap::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeGridWindowChildren(this, m_grid, m_buttons);
}

} // namespace quillon
