// SPDX-License-Identifier: Apache-2.0
// How a grid's printout is laid out, worked out from its texts before
// anything is drawn, so that every footer can say "Page N of M": the font
// (the grid's, or a little smaller when that lets the columns fit across
// the page), every column's width from what it holds, every row's height
// (a value too wide for its column wraps within its row, which grows), and
// which rows go on which page. Lengths are in the printer's units.
#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

class QPaintDevice;
class QTextLayout;

namespace quillon {

// The smallest size the printout steps its font down to, and how far at
// most below the grid's own size: a font the user enlarged stays large.
inline constexpr double kMinPrintPointSize = 7.0;
inline constexpr double kMostPrintShrink = 0.8;

// A header or footer line: the part before a tab prints at the left, the
// part after it centred. A text without a tab is all left part.
struct HeaderParts
{
    QString left;
    QString centred;
    bool operator==(const HeaderParts &) const = default;
};
HeaderParts splitHeaderText(const QString &text);

// The right part of every footer.
inline const QString kPageOfText = QStringLiteral("Page %1 of %2");
QString pageOfText(int page, int pages);

// A stretch of rows on one page. A row taller than a whole page goes on over
// the next pages: each of them shows it from `firstOffset` on.
struct PrintPage
{
    int firstRow = 0;
    int endRow = 0; // one beyond the last row on the page
    double firstOffset = 0;
    bool operator==(const PrintPage &) const = default;
};

// How far apart the printout's lines stand, and where in a line its
// baseline sits: by the ink of letters, accents and descenders, not by the
// font's own ascent and descent, which some fonts make far roomier.
struct LinePitch
{
    double pitch = 0;
    double baseline = 0; // below the line's top
};
LinePitch linePitch(const QFont &font, const QPaintDevice *device);

struct PrintLayoutInput
{
    QStringList captions;
    QList<bool> centred; // per column: check-box marks print in the middle
    QList<QStringList> rows; // the printed cells, one per column
    QString header; // left part, tab, centred part
    QString footer; // the same; the page number goes at its right
    QFont font;
    const QPaintDevice *device = nullptr;
    QSizeF page; // the printable area
};

class PrintLayout
{
public:
    static PrintLayout compute(const PrintLayoutInput &input);

    // The width every column would take on one line, in `font`, against the
    // page's width: what the choice of the page's orientation goes by.
    static double naturalWidth(const PrintLayoutInput &input);

    QFont font;
    QFont bold; // of the captions
    LinePitch pitch;
    double lineHeight = 0; // the pitch
    double cellGap = 0; // room right of every cell's text
    double rowGap = 0; // room below every row
    QList<double> lefts;
    QList<double> widths;
    double headerHeight = 0;
    double footerHeight = 0;
    // Room kept free at both ends of the header's and the footer's centred
    // part: the left part's, the page number's.
    double headerSide = 0;
    double footerSide = 0;
    static double centredWidth(double side, double pageWidth)
    {
        return std::max(pageWidth - 2 * side, pageWidth / 3);
    }
    double captionsHeight = 0;
    double rowsTop = 0; // where the first row of a page starts
    double rowsBottom = 0; // where the last one must end
    QList<double> rowHeights;
    QList<PrintPage> pages;

    // Whether a cell's text fits its column on one line, which is drawn
    // the quick way.
    bool fitsOnOneLine(int row, int column) const
    {
        return m_oneLine[size_t(row) * size_t(widths.size()) + size_t(column)];
    }
    bool captionFitsOnOneLine(int column) const { return m_captionOneLine.at(column); }
    int pageCount() const { return int(pages.size()); }

private:
    std::vector<bool> m_oneLine;
    QList<bool> m_captionOneLine;
};

// A cell's text as the printout lays it out: line breaks kept as breaks.
QString printableText(const QString &text);

// Lays `layout` out in lines no wider than `width`, breaking at blanks
// where it can and inside a word where it must; returns how many lines it
// took. Each line is to be drawn `pitch` times its number below the top.
int layOutWrapped(QTextLayout &layout, double width, const LinePitch &pitch);

} // namespace quillon
