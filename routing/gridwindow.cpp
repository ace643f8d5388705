// SPDX-License-Identifier: Apache-2.0
// The routing windows' shared parts.
#include "routing/gridwindow.h"

#include "grids/gridtext.h"
#include "grids/printtarget.h"
#include "grids/saveas.h"
#include "ui/appglobals.h"

#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace quillon {

namespace {

const QString kDesignFontFamily = QStringLiteral("MS Sans Serif");
const QString kLineEnd = QStringLiteral("\r\n");
// Twips, like the three values below. kButtonPitch runs from one button's left edge to the next
// one's, so it includes the space between them.
constexpr int kMargin = 120;
constexpr int kButtonPitch = 1332;
constexpr int kButtonRow = 500;
constexpr int kButtonGap = 120;

} // namespace

Grid *addRoutingGrid(QWidget *window, const QList<GridColumn> &columns, bool fontKeys,
                     const QString &accessibleName)
{
    return addWindowGrid(window, kDesignFontFamily, columns, fontKeys, accessibleName);
}

void printRoutingGrid(const RoutingContext &context, const Grid &grid, const PageSetup &setup,
                      const QString &documentName)
{
    PrintButtonSetup button;
    button.printer = context.printer;
    // Without globals the print dialogs stay off and no directory is proposed.
    button.showDialogs = context.globals && context.globals->options.gPrintDialogs;
    button.directory = context.globals ? context.globals->options.gLocationPath : QString();
    button.documentName = documentName;
    button.busy = context.busy;
    // The rows as the grid shows them, under its columns.
    const QString pdf = printGridButton(*grid.model(), grid.rows()->columns(),
                                        GridPrintJob{setup, {}, grid.cellFont()}, button);
    // A path comes back when the printout went to a file; only then is there something to tell the
    // status bar.
    if (!pdf.isEmpty() && context.status)
        context.status(printedToFileText(pdf));
}

QByteArray routingGridText(const GridModel &model)
{
    QStringList captions;
    for (const GridColumn &column : model.columns())
        captions << column.caption;
    // The caption line uses the same separator as the cells, so captions and values fall into the
    // same columns when the file is opened.
    return (captions.join(kGridFieldSeparator) + kLineEnd).toLocal8Bit() + gridText(model);
}

void saveRoutingGridAs(const RoutingContext &context, const Grid &grid, const QString &fileName)
{
    const QString dir = context.globals ? context.globals->options.gLocationPath : QString();
    const GridModel *model = grid.rows();
    // The text is built only when saveAs() calls back. The lambda holds a pointer to the grid's
    // model, not a copy, so the grid has to live until then.
    saveAs(textSaveSetup(fileName, dir), [model] { return routingGridText(*model); });
}

int layoutFixedGridWindow(QDialog *window, Grid *grid, const QList<QPushButton *> &buttons,
                          int innerWidth, int innerHeight)
{
    // Margins above and below and the button row come off the height: 5400 leaves 5400 - 240 - 500
    // = 4660 for the grid, and the buttons start at 120 + 4660 + 120 = 4900.
    const int gridHeight = innerHeight - 2 * kMargin - kButtonRow;
    grid->setGeometry(twipsToPixelsX(window, kMargin), twipsToPixelsY(window, kMargin),
                      twipsToPixelsX(window, innerWidth - 2 * kMargin),
                      twipsToPixelsY(window, gridHeight));
    const int rowTop = twipsToPixelsY(window, kMargin + gridHeight + kButtonGap);
    // Counts back from the right edge so that the last button ends one margin before it, however
    // many there are. With four buttons the first starts three pitches, 3996 twips, left of the
    // last.
    int left = innerWidth - kMargin - kGridButtonWidth - (int(buttons.size()) - 1) * kButtonPitch;
    for (QPushButton *button : buttons) {
        button->setGeometry(twipsToPixelsX(window, left), rowTop,
                            twipsToPixelsX(window, kGridButtonWidth), button->sizeHint().height());
        left += kButtonPitch;
    }
    window->setFixedSize(twipsToPixelsX(window, innerWidth), twipsToPixelsY(window, innerHeight));
    return rowTop;
}

void connectHelp(const RoutingContext &context, QPushButton *button, QWidget *window)
{
    // The handler is copied, so the connection does not depend on the context staying alive. With
    // the window as receiver, the connection ends when the window is destroyed.
    const auto help = context.help;
    QObject::connect(button, &QPushButton::clicked, window, [help, window] {
        if (help)
            help(window);
    });
}

} // namespace quillon
