// SPDX-License-Identifier: Apache-2.0
// The printout's layout. Every cell is measured once on one line; only the
// cells too wide for their column are laid out in lines, so a list of
// short values costs one width per cell.
#include "grids/printlayout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quillon {

namespace {

constexpr int kHeaderFlags = Qt::AlignTop | Qt::TextWordWrap;
// Room right of a cell's text, in average characters, and below a row, in
// lines: enough to tell columns and rows apart, little enough to fit a
// dozen columns across a page and forty rows down it.
constexpr double kCellGapChars = 0.75;
constexpr double kRowGapLines = 0.15;
// How much the font may step at once while looking for the size that fits.
constexpr double kSizeStep = 0.1;
constexpr int kMostSizeTries = 8;

struct Measured
{
    // Per column: what it needs so that no cell wraps (its widest cell, and
    // its caption's widest word: a caption may wrap between its words),
    // the gap included.
    QList<double> columns;
    QList<double> captionWords;
    std::vector<float> cells; // one-line width of each cell, row by row
    std::vector<bool> multiLine; // the cell holds a line break
    QList<double> captions;
    QList<bool> captionMultiLine;
    double gap = 0;
};

bool holdsBreak(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator)
            return true;
    }
    return false;
}

// Qt measures a text in fixed point, which a line of a few megabytes at a
// printer's resolution overflows: such a line is measured in pieces.
double lineWidth(const QFontMetricsF &metrics, QStringView line)
{
    constexpr qsizetype kPiece = 4096;
    if (line.size() <= kPiece)
        return metrics.horizontalAdvance(line.toString());
    double width = 0;
    for (qsizetype at = 0; at < line.size(); at += kPiece)
        width += metrics.horizontalAdvance(line.mid(at, kPiece).toString());
    return width;
}

double widestLine(const QFontMetricsF &metrics, const QString &text, bool *multiLine)
{
    *multiLine = holdsBreak(text);
    if (!*multiLine)
        return lineWidth(metrics, text);
    double widest = 0;
    const QString printable = printableText(text);
    for (const QStringView line : QStringView(printable).split(QChar::LineSeparator))
        widest = std::max(widest, lineWidth(metrics, line));
    return widest;
}

double widestWord(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0;
    const QString printable = printableText(text);
    for (const QStringView word :
         QStringView(printable).split(QRegularExpression(QStringLiteral("[\\s\\x{2028}]+"))))
        widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
    return widest;
}

Measured measure(const PrintLayoutInput &input, const QFont &font, const QFont &bold)
{
    const int columnCount = int(input.captions.size());
    Measured m;
    const QFontMetricsF metrics(font, input.device);
    m.gap = metrics.averageCharWidth() * kCellGapChars;
    const QFontMetricsF captionMetrics(bold, input.device);
    for (int c = 0; c < columnCount; ++c) {
        bool multi = false;
        m.captions << widestLine(captionMetrics, input.captions.at(c), &multi);
        m.captionMultiLine << multi;
        m.captionWords << widestWord(captionMetrics, input.captions.at(c));
    }
    m.columns = m.captionWords;
    m.cells.resize(size_t(input.rows.size()) * size_t(columnCount));
    m.multiLine.resize(m.cells.size());
    size_t at = 0;
    for (const QStringList &row : input.rows) {
        for (int c = 0; c < columnCount; ++c, ++at) {
            if (c >= row.size() || row.at(c).isEmpty())
                continue;
            bool multi = false;
            const double width = widestLine(metrics, row.at(c), &multi);
            m.cells[at] = float(width);
            m.multiLine[at] = multi;
            m.columns[c] = std::max(m.columns.at(c), width);
        }
    }
    for (double &width : m.columns)
        width += m.gap;
    return m;
}

double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Columns that need more than an even share of the room share what the
// others leave; the others keep what they need.
QList<double> shareWidth(const QList<double> &needed, double room)
{
    QList<double> widths = needed;
    QList<int> order(needed.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&needed](int a, int b) { return needed.at(a) < needed.at(b); });
    double left = room;
    qsizetype open = order.size();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const double share = left / double(open);
        if (needed.at(order.at(i)) <= share) {
            left -= needed.at(order.at(i));
            --open;
            continue;
        }
        for (qsizetype j = i; j < order.size(); ++j)
            widths[order.at(j)] = share;
        break;
    }
    return widths;
}

// One column's widths from its widest cell down, with how many of its
// cells each of them leaves too wide.
struct WidthSteps
{
    QList<double> widths; // falling
    QList<int> wrapped; // cells wider than widths[i]
    int at = 0;
};

WidthSteps widthSteps(const Measured &m, int column, qsizetype rowCount)
{
    const qsizetype columnCount = m.columns.size();
    std::vector<float> cells;
    cells.reserve(size_t(rowCount));
    for (qsizetype row = 0; row < rowCount; ++row)
        cells.push_back(m.cells[size_t(row * columnCount + column)]);
    std::sort(cells.begin(), cells.end(), std::greater<float>());
    // Below its caption's widest word a column does not go: the caption
    // would break inside a word.
    const double floor = m.captionWords.at(column) + m.gap;
    WidthSteps steps;
    steps.widths << m.columns.at(column);
    steps.wrapped << 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const double width = std::max(double(cells[i]) + m.gap, floor);
        if (width < steps.widths.last()) {
            steps.widths << width;
            steps.wrapped << int(i);
        }
        if (width <= floor)
            break;
    }
    return steps;
}

// Narrows the columns until they fit across `room` with the fewest cells
// wrapped: a column whose few widest values are far wider than the rest
// gives those up, and a column of values all alike keeps them whole. The
// width to give back is cut in equal parts, and for every count of parts a
// column's cheapest narrowing is known, so the best way to share them out
// is found column by column. When even the narrowest columns do not fit,
// the wide ones share the room evenly.
QList<double> fitWidths(const Measured &m, qsizetype rowCount, double room)
{
    QList<double> widths = m.columns;
    const double excess = sum(widths) - room;
    if (excess > 0) {
        constexpr int kParts = 256;
        constexpr int kNever = std::numeric_limits<int>::max() / 2;
        const double part = excess / kParts;
        const int columnCount = int(widths.size());
        // cost[c][p]: the fewest cells of column c that wrap when it gives
        // back at least p parts; step[c][p]: the width it then takes.
        QList<QList<int>> cost(columnCount, QList<int>(kParts + 1, kNever));
        QList<QList<double>> step(columnCount, QList<double>(kParts + 1, 0));
        for (int c = 0; c < columnCount; ++c) {
            const WidthSteps steps = widthSteps(m, c, rowCount);
            qsizetype at = 0;
            for (int p = 0; p <= kParts; ++p) {
                while (at < steps.widths.size() && widths.at(c) - steps.widths.at(at) < p * part - 1e-9)
                    ++at;
                if (at == steps.widths.size())
                    break;
                cost[c][p] = steps.wrapped.at(at);
                step[c][p] = steps.widths.at(at);
            }
        }
        // best[p]: the fewest wrapped cells for p parts over the columns so
        // far; taken[c][p]: how many of them column c gave.
        QList<int> best(kParts + 1, kNever);
        best[0] = 0;
        QList<QList<int>> taken(columnCount, QList<int>(kParts + 1, 0));
        for (int c = 0; c < columnCount; ++c) {
            QList<int> next(kParts + 1, kNever);
            for (int p = 0; p <= kParts; ++p) {
                for (int mine = 0; mine <= p; ++mine) {
                    if (best.at(p - mine) >= kNever || cost.at(c).at(mine) >= kNever)
                        continue;
                    const int total = best.at(p - mine) + cost.at(c).at(mine);
                    if (total < next.at(p)) {
                        next[p] = total;
                        taken[c][p] = mine;
                    }
                }
            }
            best = next;
        }
        if (best.at(kParts) >= kNever)
            return shareWidth(widths, room);
        for (int c = columnCount - 1, p = kParts; c >= 0; --c) {
            const int mine = taken.at(c).at(p);
            widths[c] = step.at(c).at(mine);
            p -= mine;
        }
    }
    // What is left over widens every column alike.
    const double extra = widths.isEmpty() ? 0 : (room - sum(widths)) / double(widths.size());
    for (double &w : widths)
        w += extra;
    return widths;
}

double wrappedHeight(const QString &text, const QFont &font, const QPaintDevice *device, double width,
                     const LinePitch &pitch)
{
    QTextLayout layout(printableText(text), font, const_cast<QPaintDevice *>(device));
    return layOutWrapped(layout, width, pitch) * pitch.pitch;
}

// No ligatures: "ffi" printed as one glyph reads back from the PDF as one
// character, and a search for the value would not find it.
QFont printFont(const QFont &font)
{
    QFont printed = font;
    printed.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return printed;
}

double sizeOf(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

} // namespace

QString pageOfText(int page, int pages)
{
    return kPageOfText.arg(page).arg(pages);
}

QString printableText(const QString &text)
{
    if (!holdsBreak(text))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

LinePitch linePitch(const QFont &font, const QPaintDevice *device)
{
    // Accented capitals reach highest, descenders and brackets lowest.
    static const QString kInk = QStringLiteral("\u00C1\u00C5\u00C7\u00D6\u00DDgjpqy|()[]{}");
    const QFontMetricsF metrics(font, device);
    const QRectF ink = metrics.tightBoundingRect(kInk);
    const double roomy = metrics.ascent() + metrics.descent();
    constexpr double kInkSlack = 1.06;
    constexpr double kLeast = 0.8; // of the font's own height
    LinePitch pitch;
    pitch.pitch = std::clamp(ink.height() * kInkSlack, roomy * kLeast, roomy);
    pitch.baseline = -ink.top() + (pitch.pitch - ink.height()) / 2;
    return pitch;
}

int layOutWrapped(QTextLayout &layout, double width, const LinePitch &pitch)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) {
        line.setLineWidth(std::max(width, 1.0));
        // Every line stands at the top: its drawer puts it `pitch` times
        // its number below, in floating point, which a cell of a hundred
        // thousand lines would overflow in the layout's own fixed point.
        // The line draws its text at its top plus its own ascent.
        line.setPosition(QPointF(0, pitch.baseline - line.ascent()));
    }
    layout.endLayout();
    return lines;
}

double PrintLayout::naturalWidth(const PrintLayoutInput &input)
{
    const QFont font = printFont(input.font);
    QFont bold = font;
    bold.setBold(true);
    return sum(measure(input, font, bold).columns);
}

PrintLayout PrintLayout::compute(const PrintLayoutInput &input)
{
    PrintLayout layout;
    const double pageWidth = input.page.width();
    const int columnCount = int(input.captions.size());

    // The grid's size, or the largest smaller one down to the floor with
    // which every column fits across on one line.
    const double base = sizeOf(input.font);
    const double floor = base <= kMinPrintPointSize ? base
                                                   : std::max(kMinPrintPointSize, base * kMostPrintShrink);
    QFont font = printFont(input.font);
    font.setPointSizeF(base);
    QFont bold = font;
    bold.setBold(true);
    Measured m = measure(input, font, bold);
    double size = base;
    for (int tries = 0; sum(m.columns) > pageWidth && size > floor && tries < kMostSizeTries; ++tries) {
        // Widths grow with the size: aim at the size that just fits, then
        // creep down if hinting made it a hair too wide.
        const double aim = std::floor(size * pageWidth / sum(m.columns) / kSizeStep) * kSizeStep;
        size = std::max(floor, std::min(aim, size - kSizeStep));
        font.setPointSizeF(size);
        bold.setPointSizeF(size);
        m = measure(input, font, bold);
    }
    layout.font = font;
    layout.bold = bold;
    const QFontMetricsF metrics(font, input.device);
    const double gap = m.gap;
    layout.pitch = linePitch(font, input.device);
    layout.lineHeight = layout.pitch.pitch;
    layout.cellGap = gap;
    layout.rowGap = layout.lineHeight * kRowGapLines;

    layout.widths = fitWidths(m, input.rows.size(), pageWidth);
    double left = 0;
    for (const double width : std::as_const(layout.widths)) {
        layout.lefts << left;
        left += width;
    }

    // Captions and rows: one line each, unless a cell needs more.
    constexpr double kFitSlack = 0.01;
    double captions = layout.lineHeight;
    for (int c = 0; c < columnCount; ++c) {
        const double room = layout.widths.at(c) - gap;
        const bool one = !m.captionMultiLine.at(c) && m.captions.at(c) <= room + kFitSlack;
        layout.m_captionOneLine << one;
        if (!one)
            captions = std::max(captions, wrappedHeight(input.captions.at(c), bold, input.device, room, layout.pitch));
    }
    layout.captionsHeight = captions + layout.rowGap;

    layout.m_oneLine.resize(m.cells.size());
    layout.rowHeights.reserve(input.rows.size());
    size_t at = 0;
    for (const QStringList &row : input.rows) {
        double height = layout.lineHeight;
        for (int c = 0; c < columnCount; ++c, ++at) {
            const double room = layout.widths.at(c) - gap;
            const bool one = !m.multiLine[at] && m.cells[at] <= room + kFitSlack;
            layout.m_oneLine[at] = one;
            if (!one && c < row.size())
                height = std::max(height, wrappedHeight(row.at(c), font, input.device, room, layout.pitch));
        }
        layout.rowHeights << height + layout.rowGap;
    }

    // Header and footer: the centred part keeps clear of the left part and
    // of the page number, and wraps when it is longer than its room.
    const HeaderParts header = splitHeaderText(input.header);
    const HeaderParts footer = splitHeaderText(input.footer);
    const int mostPages = int(input.rows.size()) + 1;
    const double pageNumber = metrics.horizontalAdvance(pageOfText(mostPages, mostPages));
    const auto sideOf = [&](const HeaderParts &parts, double right) {
        const double leftWidth = metrics.horizontalAdvance(parts.left);
        return std::max(leftWidth < pageWidth / 3 ? leftWidth : 0.0, right);
    };
    const auto lineHeight = [&](const HeaderParts &parts, double side) {
        const auto height = [&](const QString &text, double width) {
            return text.isEmpty() ? 0.0
                                  : metrics.boundingRect(QRectF(0, 0, width, 1e9), kHeaderFlags, text).height();
        };
        return std::max({layout.lineHeight, height(parts.left, pageWidth),
                         height(parts.centred, layout.centredWidth(side, pageWidth))});
    };
    layout.headerSide = sideOf(header, 0);
    layout.footerSide = sideOf(footer, pageNumber + gap);
    layout.headerHeight = lineHeight(header, layout.headerSide);
    layout.footerHeight = lineHeight(footer, layout.footerSide);
    layout.rowsTop = layout.headerHeight + layout.lineHeight / 2 + layout.captionsHeight;
    layout.rowsBottom = input.page.height() - layout.footerHeight - layout.lineHeight / 2;

    // Pages: as many rows as fit; a row taller than a whole page starts on
    // a page of its own and goes on over the next ones, cut between lines.
    const double room = std::max(layout.rowsBottom - layout.rowsTop, layout.lineHeight);
    const double slice = std::max(layout.lineHeight,
                                  std::floor(room / layout.lineHeight + 1e-6) * layout.lineHeight);
    PrintPage page;
    double y = 0;
    int row = 0;
    double offset = 0;
    while (row < input.rows.size()) {
        const double height = layout.rowHeights.at(row) - offset;
        if (y + height <= room) {
            y += height;
            offset = 0;
            page.endRow = ++row;
            continue;
        }
        if (y > 0) {
            layout.pages << page;
            page = {row, row, offset};
            y = 0;
            continue;
        }
        page.endRow = row + 1;
        layout.pages << page;
        offset += slice;
        page = {row, row, offset};
    }
    if (layout.pages.isEmpty() || page.endRow > page.firstRow)
        layout.pages << page;
    return layout;
}

HeaderParts splitHeaderText(const QString &text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, QString()};
    return {text.left(tab), text.mid(tab + 1)};
}

} // namespace quillon
