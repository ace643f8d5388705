// The route map window.
#include "routing/frmmap.h"

#include "grids/gridwindowlayout.h"
#include "routing/pagetexts.h"
#include "routing/routemapview.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace quillon {

namespace {

const QString kMapFileName = QStringLiteral("Routing Map.txt");
constexpr int kDesignInnerWidth = 11520;
constexpr int kDesignInnerHeight = 5400;

} // namespace

frmMap::frmMap(const RoutingContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMap"));
    setWindowTitle(kRoutingMapCaption);
    setSizeGripEnabled(true);
    m_grid = addRoutingGrid(this, mapColumns(0), true);

    QPushButton *saveAs = addButton(this, QStringLiteral("cmdSaveAs"), QStringLiteral("&Save As..."));
    QPushButton *print = addButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    QPushButton *close = addButton(this, QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"));
    QPushButton *help = addButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    m_buttons = {saveAs, print, close, help};
    connect(saveAs, &QPushButton::clicked, this, &frmMap::cmdSaveAs_Click);
    connect(print, &QPushButton::clicked, this, &frmMap::cmdPrint_Click);
    // The cancel button: Esc rejects the dialog as Close does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connectHelp(m_context, help, this);

    resize(twipsToPixelsX(this, kDesignInnerWidth), twipsToPixelsY(this, kDesignInnerHeight));
}

void frmMap::fill(const QStringList &lines, int mostArguments)
{
    m_grid->setColumns(mapColumns(mostArguments));
    m_grid->rows()->addLines(lines);
}

void frmMap::cmdSaveAs_Click()
{
    saveRoutingGridAs(m_context, *m_grid, kMapFileName);
}

void frmMap::cmdPrint_Click()
{
    printRoutingGrid(m_context, *m_grid,
                     listPageTexts(m_grid->caption(), QDateTime::currentDateTime()));
}

void frmMap::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    const int gridHeight = pixelsToTwipsY(this, m_grid->height());
    const GridWindowLayout layout = computeGridWindowLayout(
        pixelsToTwipsX(this, width()), pixelsToTwipsY(this, height()), gridHeight);
    if (layout.snapWidth) {
        // The rule sets the outer width, frame included, so the inner width
        // stays below the minimum: snap once, not on every resize after.
        const int frame = frameGeometry().width() - width();
        const int snapped = twipsToPixelsX(this, kGridWindowSnapOuterWidth) - frame;
        if (snapped != width()) {
            resize(snapped, height()); // lays out again at the new width
            return;
        }
    }
    const int w = twipsToPixelsX(this, layout.gridWidth);
    const int h = twipsToPixelsY(this, layout.gridHeight);
    m_grid->setGeometry(0, 0, w, h);
    const int top = twipsToPixelsY(this, layout.buttonTop);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons.at(i);
        button->setGeometry(twipsToPixelsX(this, layout.buttonLeft[size_t(i)]), top,
                            twipsToPixelsX(this, 1215), button->sizeHint().height());
    }
}

} // namespace quillon
