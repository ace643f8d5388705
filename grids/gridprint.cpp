// SPDX-License-Identifier: Apache-2.0
// Grid printing. The cells are read once, the layout worked out from them
// (printlayout.h), and then each page is drawn in the printer's own units:
// the header line, the column captions over a rule, its rows, and the
// footer line with the page number at the bottom of the printable area.
#include "grids/gridprint.h"

#include "grids/gridmodel.h"
#include "grids/printtarget.h"
#include "platform/prompter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace quillon {

namespace {

constexpr int kRowRuleGrey = 200;

// The cells a printout prints, read once: the hook's rewriting included.
PrintLayoutInput collectCells(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
                              const GridPrintJob &job)
{
    PrintLayoutInput input;
    QList<int> shown;
    for (int c = 0; c < columns.size() && c < rows.columnCount(); ++c) {
        if (columns.at(c).isHidden())
            continue;
        shown << c;
        input.captions << columns.at(c).caption;
        input.centred << columns.at(c).checkBox;
    }
    const int rowCount = rows.rowCount();
    input.rows.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        QStringList cells;
        cells.reserve(shown.size());
        for (const int c : std::as_const(shown))
            cells.append(printedCellText(rows, row, c));
        if (job.rowPrint)
            job.rowPrint(row, cells);
        input.rows.append(std::move(cells));
    }
    input.header = job.setup.header;
    input.footer = job.setup.footer;
    input.font = job.font;
    return input;
}

QSizeF printableSize(const QPrinter &printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

class PageDrawer
{
public:
    PageDrawer(QPainter &painter, const PrintLayoutInput &input, const PrintLayout &layout,
               const QPaintDevice *device)
        : m_painter(painter), m_input(input), m_layout(layout), m_device(device)
    {
    }

    void draw(int pageIndex)
    {
        const PrintPage &page = m_layout.pages.at(pageIndex);
        m_painter.setFont(m_layout.font);
        drawLine(m_input.header, 0, m_layout.headerSide, QString());
        drawLine(m_input.footer, m_input.page.height() - m_layout.footerHeight, m_layout.footerSide,
                 pageOfText(pageIndex + 1, m_layout.pageCount()));

        const double captionsTop = m_layout.headerHeight + m_layout.lineHeight / 2;
        m_painter.setFont(m_layout.bold);
        for (int c = 0; c < m_input.captions.size(); ++c)
            drawCell(m_input.captions.at(c), -1, c, captionsTop, m_layout.captionFitsOnOneLine(c),
                     false, m_layout.bold);
        const double rule = m_layout.rowsTop - m_layout.rowGap / 2;
        m_painter.drawLine(QPointF(0, rule), QPointF(m_input.page.width(), rule));
        m_painter.setFont(m_layout.font);

        // A row taller than a page shows on each page the lines from where
        // the page before left it to where the next one takes it up.
        const PrintPage *next =
            pageIndex + 1 < m_layout.pageCount() ? &m_layout.pages.at(pageIndex + 1) : nullptr;
        double y = m_layout.rowsTop;
        for (int row = page.firstRow; row < page.endRow; ++row) {
            const double from = row == page.firstRow ? page.firstOffset : 0;
            const bool goesOn = next && row == page.endRow - 1 && next->firstRow == row;
            const double to = goesOn ? next->firstOffset : std::numeric_limits<double>::max();
            const QStringList &cells = m_input.rows.at(row);
            for (int c = 0; c < m_input.captions.size() && c < cells.size(); ++c) {
                if (!cells.at(c).isEmpty())
                    drawCell(cells.at(c), row, c, y - from, m_layout.fitsOnOneLine(row, c),
                             m_input.centred.at(c), m_layout.font, from, to);
            }
            y += m_layout.rowHeights.at(row) - from;
            // A faint rule under every row but the page's last, so that a
            // row that wrapped reads as one row.
            if (row + 1 < page.endRow) {
                const double under = y - m_layout.rowGap / 2;
                m_painter.save();
                m_painter.setPen(QPen(QColor(kRowRuleGrey, kRowRuleGrey, kRowRuleGrey), 0));
                m_painter.drawLine(QPointF(0, under), QPointF(m_input.page.width(), under));
                m_painter.restore();
            }
        }
    }

private:
    // The lines of a cell whose row starts at `top` that lie between `from`
    // and `to` below the row's top. `row` is -1 for a caption.
    void drawCell(const QString &text, int row, int column, double top, bool oneLine, bool centred,
                  const QFont &font, double from = 0,
                  double to = std::numeric_limits<double>::max())
    {
        constexpr double kSlack = 0.01;
        const double left = m_layout.lefts.at(column);
        const double room = m_layout.widths.at(column) - m_layout.cellGap;
        if (oneLine) {
            if (from > kSlack)
                return;
            double x = left;
            if (centred) {
                const QFontMetricsF metrics(font, m_device);
                x += (room - metrics.horizontalAdvance(text)) / 2;
            }
            m_painter.drawText(QPointF(x, top + m_layout.pitch.baseline), text);
            return;
        }
        // A row that goes on over pages keeps its cells laid out from page
        // to page: a value of megabytes is laid out once, not once a page.
        const bool spans = row >= 0 && (from > kSlack || to < std::numeric_limits<double>::max());
        std::unique_ptr<QTextLayout> once;
        QTextLayout *lines = nullptr;
        if (spans) {
            if (m_spanningRow != row) {
                m_spanning.clear();
                m_spanning.resize(size_t(m_input.captions.size()));
                m_spanningRow = row;
            }
            std::unique_ptr<QTextLayout> &kept = m_spanning[size_t(column)];
            if (!kept)
                kept = laidOut(text, font, room);
            lines = kept.get();
        } else {
            once = laidOut(text, font, room);
            lines = once.get();
        }
        const double pitch = m_layout.pitch.pitch;
        // A line belongs to the page its top is on.
        for (int i = std::max(0, int(std::ceil((from - kSlack) / pitch))); i < lines->lineCount(); ++i) {
            if (i * pitch >= to - kSlack)
                break;
            lines->lineAt(i).draw(&m_painter, QPointF(left, top + i * pitch));
        }
    }

    std::unique_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, double room) const
    {
        auto lines = std::make_unique<QTextLayout>(printableText(text), font,
                                                   const_cast<QPaintDevice *>(m_device));
        layOutWrapped(*lines, room, m_layout.pitch);
        return lines;
    }

    // A header or footer line: its left part, its centred part clear of
    // `side` at both ends, and `right` at the right edge.
    void drawLine(const QString &text, double top, double side, const QString &right)
    {
        const HeaderParts parts = splitHeaderText(text);
        const double width = m_input.page.width();
        const double height = std::max(m_layout.headerHeight, m_layout.footerHeight);
        constexpr int kWrap = Qt::AlignTop | Qt::TextWordWrap;
        if (!parts.left.isEmpty())
            m_painter.drawText(QRectF(0, top, width, height), Qt::AlignLeft | kWrap, parts.left);
        if (!parts.centred.isEmpty()) {
            const double centred = PrintLayout::centredWidth(side, width);
            m_painter.drawText(QRectF((width - centred) / 2, top, centred, height),
                               Qt::AlignHCenter | kWrap, parts.centred);
        }
        if (!right.isEmpty())
            m_painter.drawText(QRectF(0, top, width, height), Qt::AlignRight | Qt::AlignTop, right);
    }

    QPainter &m_painter;
    const PrintLayoutInput &m_input;
    const PrintLayout &m_layout;
    const QPaintDevice *m_device;
    int m_spanningRow = -1;
    std::vector<std::unique_ptr<QTextLayout>> m_spanning; // per column
};

bool printCells(PrintLayoutInput &input, QPrinter &printer)
{
    input.device = &printer;
    input.page = printableSize(printer);
    const PrintLayout layout = PrintLayout::compute(input);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PageDrawer drawer(painter, input, layout, &printer);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        drawer.draw(page);
    }
    return painter.end();
}

QPageLayout::Orientation orientationFor(PrintLayoutInput &input, const QPrinter &printer)
{
    QPageLayout upright = printer.pageLayout();
    upright.setOrientation(QPageLayout::Portrait);
    input.device = &printer;
    input.page = upright.paintRectPixels(printer.resolution()).size();
    return PrintLayout::naturalWidth(input) > input.page.width() ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait;
}

// The caller's wait cursor, off again on every way out.
class Busy
{
public:
    explicit Busy(std::function<void(bool)> tell) : m_tell(std::move(tell)) {}
    ~Busy() { set(false); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
    void set(bool on)
    {
        if (m_tell && on != m_on)
            m_tell(on);
        m_on = on;
    }

private:
    std::function<void(bool)> m_tell;
    bool m_on = false;
};

// The window's margins come first: the dialogs show them and may change
// them, and what the user chose there is what prints.
void setStartingMargins(QPrinter &printer, const PageSetup &setup)
{
    const double margin = setup.marginInches;
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
}

bool runPrintDialogs(QPrinter &printer)
{
    return prompter().pageSetup(printer) && prompter().printDialog(printer);
}

} // namespace

QString filteredHeaderNote(const QString &filter, int shown, int total)
{
    return kFilteredNote.arg(filter).arg(shown).arg(total);
}

QString printedCellText(const QAbstractItemModel &rows, int row, int column)
{
    const QModelIndex index = rows.index(row, column);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.value<Qt::CheckState>() == Qt::Checked ? kGridChecked : QString();
    return index.data(Qt::DisplayRole).toString();
}

bool printGrid(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
               const GridPrintJob &job, QPrinter &printer)
{
    PrintLayoutInput input = collectCells(rows, columns, job);
    return printCells(input, printer);
}

bool printGrid(const GridModel &model, const GridPrintJob &job, QPrinter &printer)
{
    return printGrid(model, model.columns(), job, printer);
}

QPageLayout::Orientation preferredOrientation(const QAbstractItemModel &rows,
                                              const QList<GridColumn> &columns,
                                              const GridPrintJob &job, const QPrinter &printer)
{
    PrintLayoutInput input = collectCells(rows, columns, job);
    return orientationFor(input, printer);
}

bool setUpPrinter(QPrinter &printer, const PageSetup &setup, bool showDialogs)
{
    setStartingMargins(printer, setup);
    return !showDialogs || runPrintDialogs(printer);
}

PrintOutcome printGridCommand(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
                              const GridPrintJob &job, QPrinter &printer, bool showDialogs)
{
    if (!setUpPrinter(printer, job.setup, showDialogs))
        return PrintOutcome::Cancelled;
    return printGrid(rows, columns, job, printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

PrintOutcome printGridCommand(const GridModel &model, const GridPrintJob &job, QPrinter &printer,
                              bool showDialogs)
{
    return printGridCommand(model, model.columns(), job, printer, showDialogs);
}

QString printGridButton(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
                        const GridPrintJob &job, const PrintButtonSetup &setup)
{
    PrintTarget target;
    if (setup.printer)
        target.printer = setup.printer();
    else
        target = choosePrintTarget(setup.showDialogs, systemHasPrinter(), setup.directory,
                                   setup.documentName);
    if (!target.printer)
        return {};
    QPrinter &printer = *target.printer;
    Busy busy(setup.busy);
    // Read once, for the choice of the page's side and for the printout.
    busy.set(true);
    PrintLayoutInput cells = collectCells(rows, columns, job);
    setStartingMargins(printer, job.setup);
    printer.setPageOrientation(setup.orientation ? *setup.orientation : orientationFor(cells, printer));
    busy.set(false);
    if (setup.showDialogs && !runPrintDialogs(printer))
        return {};
    // Whatever file the dialogs or the caller's printer named, the pages
    // are drawn apart and put there whole.
    if (!drawIntoScratch(target))
        return {};
    busy.set(true);
    const bool drawn = printCells(cells, printer);
    busy.set(false);
    if (!drawn) {
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return {};
    }
    if (!deliverPrintout(target))
        return {};
    return target.chosenInSaveDialog ? target.pdfPath : QString();
}

QString printGridButton(const GridModel &model, const GridPrintJob &job,
                        const PrintButtonSetup &setup)
{
    return printGridButton(model, model.columns(), job, setup);
}

} // namespace quillon
