// SPDX-License-Identifier: Apache-2.0
// Grid printing. Pages are laid out in the printer's own units: the header
// line, the column captions, as many rows as fit, and the footer line at the
// bottom of the printable area.
#include "grids/gridprint.h"

#include "grids/gridmodel.h"
#include "grids/printtarget.h"
#include "grids/twips.h"
#include "platform/prompter.h"

#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace quillon {

namespace {

// What a column without a width of its own prints at.
constexpr int kDefaultPrintWidthTwips = 1200;
constexpr int kCellFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

struct PrintColumn
{
    int modelColumn = 0;
    qreal left = 0;
    qreal width = 0;
    bool centred = false; // check boxes print their mark in the middle
};

class PagePainter
{
public:
    PagePainter(QPainter &painter, QPrinter &printer, const GridPrintJob &job)
        : m_painter(painter), m_printer(printer), m_job(job),
          m_page(QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size())),
          m_bold(job.font)
    {
        m_bold.setBold(true);
        m_painter.setFont(m_job.font);
        m_lineHeight = QFontMetricsF(m_job.font, &m_printer).height();
        m_padding = m_lineHeight / 4;
    }

    void setColumns(QList<PrintColumn> columns, const QStringList &captions)
    {
        m_columns = std::move(columns);
        m_captions = captions;
    }

    qreal pageWidth() const { return m_page.width(); }

    void beginPage()
    {
        drawLine(m_job.setup.header, m_page.top());
        drawLine(m_job.setup.footer, m_page.bottom() - m_lineHeight);
        m_y = m_page.top() + 2 * m_lineHeight;
        m_painter.setFont(m_bold);
        m_y += drawRow(m_captions, m_y, true);
        m_painter.setFont(m_job.font);
    }

    // Prints one row, on a new page when it does not fit on this one.
    bool row(const QStringList &cells)
    {
        const qreal height = rowHeight(cells);
        if (m_y + height > rowsBottom() && m_y > firstRowTop()) {
            if (!m_printer.newPage())
                return false;
            beginPage();
        }
        m_y += drawRow(cells, m_y, false);
        return true;
    }

private:
    qreal rowsBottom() const { return m_page.bottom() - 2 * m_lineHeight; }
    qreal firstRowTop() const
    {
        return m_page.top() + 2 * m_lineHeight + rowHeight(m_captions);
    }

    qreal rowHeight(const QStringList &cells) const
    {
        qreal height = m_lineHeight;
        const QFontMetricsF metrics(m_painter.font(), &m_printer);
        for (int i = 0; i < m_columns.size() && i < cells.size(); ++i) {
            const QRectF room(0, 0, std::max<qreal>(m_columns.at(i).width - m_padding, 1), 1e6);
            height = std::max(height, metrics.boundingRect(room, kCellFlags, cells.at(i)).height());
        }
        return height + m_padding;
    }

    qreal drawRow(const QStringList &cells, qreal top, bool captions)
    {
        const qreal height = rowHeight(cells);
        for (int i = 0; i < m_columns.size() && i < cells.size(); ++i) {
            const PrintColumn &column = m_columns.at(i);
            const QRectF box(m_page.left() + column.left, top,
                             std::max<qreal>(column.width - m_padding, 1), height);
            m_painter.save();
            m_painter.setClipRect(box);
            const int flags = column.centred && !captions
                                  ? (kCellFlags & ~Qt::AlignLeft) | Qt::AlignHCenter
                                  : kCellFlags;
            m_painter.drawText(box, flags, cells.at(i));
            m_painter.restore();
        }
        if (captions) {
            const qreal rule = top + height - m_padding / 2;
            m_painter.drawLine(QPointF(m_page.left(), rule), QPointF(m_page.right(), rule));
        }
        return height;
    }

    void drawLine(const QString &text, qreal top)
    {
        const HeaderParts parts = splitHeaderText(text);
        const QRectF line(m_page.left(), top, m_page.width(), m_lineHeight);
        m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, parts.left);
        m_painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, parts.centred);
    }

    QPainter &m_painter;
    QPrinter &m_printer;
    const GridPrintJob &m_job;
    QRectF m_page;
    QFont m_bold;
    qreal m_lineHeight = 0;
    qreal m_padding = 0;
    qreal m_y = 0;
    QList<PrintColumn> m_columns;
    QStringList m_captions;
};

} // namespace

HeaderParts splitHeaderText(const QString &text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, QString()};
    return {text.left(tab), text.mid(tab + 1)};
}

bool printGrid(const GridModel &model, const GridPrintJob &job, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PagePainter pages(painter, printer, job);

    // Visible columns at their widths, narrowed all alike when together
    // they are wider than the page.
    const qreal perTwip = printer.resolution() / double(kTwipsPerInch);
    QList<PrintColumn> columns;
    QStringList captions;
    qreal total = 0;
    for (int c = 0; c < model.columnCount(); ++c) {
        const GridColumn &column = model.columns().at(c);
        if (column.isHidden())
            continue;
        const int twips = column.widthTwips == GridColumn::kDefaultWidth ? kDefaultPrintWidthTwips
                                                                         : column.widthTwips;
        columns.append({c, total, twips * perTwip, column.checkBox});
        captions.append(column.caption);
        total += twips * perTwip;
    }
    if (total > pages.pageWidth()) {
        const qreal scale = pages.pageWidth() / total;
        for (PrintColumn &column : columns) {
            column.left *= scale;
            column.width *= scale;
        }
    }
    pages.setColumns(columns, captions);

    pages.beginPage();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (const PrintColumn &column : columns)
            cells.append(model.cell(row, column.modelColumn));
        if (job.rowPrint)
            job.rowPrint(row, cells);
        if (!pages.row(cells))
            return false;
    }
    return painter.end();
}

PrintOutcome printGridCommand(const GridModel &model, const GridPrintJob &job, QPrinter &printer,
                              bool showDialogs)
{
    if (showDialogs) {
        if (!prompter().pageSetup(printer))
            return PrintOutcome::Cancelled;
        if (!prompter().printDialog(printer))
            return PrintOutcome::Cancelled;
    }
    // The window's page setup comes last, over whatever the dialogs left.
    const double margin = job.setup.marginInches;
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
    return printGrid(model, job, printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

QString printGridButton(const GridModel &model, const GridPrintJob &job,
                        const PrintButtonSetup &setup)
{
    PrintTarget target;
    if (setup.printer)
        target.printer = setup.printer();
    else
        target = choosePrintTarget(setup.showDialogs, systemHasPrinter(), setup.directory,
                                   setup.documentName);
    if (!target.printer)
        return {};
    if (setup.orientation)
        target.printer->setPageOrientation(*setup.orientation);
    switch (printGridCommand(model, job, *target.printer, setup.showDialogs)) {
    case PrintOutcome::Cancelled:
        return {};
    case PrintOutcome::Failed:
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return {};
    case PrintOutcome::Printed:
        break;
    }
    if (!deliverPrintout(target))
        return {};
    return target.pdfPath;
}

} // namespace quillon
