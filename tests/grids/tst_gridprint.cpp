// SPDX-License-Identifier: Apache-2.0
// Grid printouts read back from PDF: "Page N of M" in every footer, no value
// cut (a value too wide for its column wraps within its row, or the font is
// a little smaller, never below 7 pt), as many rows a page as the font
// allows, the side the columns need, the margins chosen in page setup, the
// rows as the grid shows them; and the file a printout goes into: refused
// when it is not a plain file of ours, left whole when the disk is full.
#include "grids/gridmodel.h"
#include "grids/gridprint.h"
#include "grids/printlayout.h"
#include "grids/printtarget.h"
#include "platform/faults.h"
#include "platform/os/safefile.h"
#include "tests/testlib/pdfprinter.h"
#include "tests/testlib/pdfwords.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

// Word boxes read back from a PDF are in points while page setup works in inches, so a margin of
// 0.5 inch is looked for at 36.
constexpr double kPointsPerInch = 72;
// Owner and group given to a file that must belong to somebody else. The chown runs only when the
// test is root, whose id is 0, so this id is never the test's own.
constexpr uid_t kNobody = 65534;

// Each caption gets the same width, so a test has only to name its columns. A test that needs a
// check box column sets the model's columns itself.
QList<GridColumn> columnsOf(const QStringList &captions)
{
    QList<GridColumn> columns;
    for (const QString &caption : captions)
        columns << GridColumn{caption, 1200};
    return columns;
}

// A grid whose rows start with a key of their own ("R000", "R001", ...)
// and go on with `cells(row)`.
void fill(GridModel &model, const QStringList &captions, int rows,
          const std::function<QStringList(int)> &cells)
{
    // The key takes column 0, so `cells(row)` has to return one text fewer than there are
    // captions.
    model.setColumns(columnsOf(captions));
    QList<GridRow> lines;
    for (int row = 0; row < rows; ++row) {
        GridRow line;
        // Three digits with leading zeros make row 7 "R007". readGrid() takes only words of
        // exactly four characters as keys, so a row number of 1000 or more would give a key it
        // passes over.
        line.cells << QStringLiteral("R%1").arg(row, 3, 10, QLatin1Char('0'));
        for (const QString &cell : cells(row))
            line.cells << cell;
        lines << line;
    }
    model.addRows(lines);
}

// The word "Brightfen" in the footer is what readGrid() looks for to find the footer line and the
// lower end of a page's last row. Change it here and there together. The page numbers are not part
// of this text: the tests expect the printing to put them at the footer's end.
GridPrintJob jobIn(const QFont &font)
{
    GridPrintJob job;
    job.setup.header = QStringLiteral("\tTitle");
    job.setup.footer = QStringLiteral("\tBrightfen Quillon - now");
    job.font = font;
    return job;
}

// What one printed cell reads: the words of its row's band (from its key
// down to the next key or the page's footer) that lie in its column (from
// its caption to the next one's), in reading order. `crossing` collects the
// words that stand out of their column.
struct PrintedGrid
{
    QMap<QString, QStringList> cells; // key -> the columns' texts
    QStringList crossing;
    // One entry for each page, counting the keys found on it. A page without a key adds 0 and
    // keeps the index equal to the page's.
    QList<int> rowsPerPage;
    QStringList footers;
};

// Rebuilds the table from word positions alone. On each page the caption line gives the columns'
// left edges, the keys in the first column give the rows' upper edges, and each word goes to the
// cell whose band and column hold its upper left corner. Captions must be single words, none of
// them twice on the caption line, since they are compared with whole words.
PrintedGrid readGrid(const QList<PdfPage> &pages, const QStringList &captions)
{
    PrintedGrid grid;
    for (const PdfPage &page : pages) {
        const QList<PdfWord> heads = page.lineOf(captions.first());
        QList<double> lefts;
        for (const QString &caption : captions) {
            for (const PdfWord &w : heads) {
                if (w.text == caption)
                    lefts << w.xMin;
            }
        }
        // A caption missing or found twice leaves no usable edges. The whole result is then empty,
        // pages already read included, so a caller's count of cells fails instead of passing on
        // half a table. It also means that `heads` has a first word wherever it is used below.
        if (lefts.size() != captions.size())
            return {};
        // The page's right edge closes the last column, so `lefts.at(column + 1)` exists for each
        // column.
        lefts << page.width;
        double footerTop = page.height;
        QStringList footer;
        for (const PdfWord &w : page.lineOf(QStringLiteral("Brightfen")))
            footer << w.text;
        // The topmost word of the footer line ends the band of the page's last row. Without this
        // limit the footer's words would be read as part of that row.
        for (const PdfWord &w : page.lineOf(QStringLiteral("Brightfen")))
            footerTop = std::min(footerTop, w.yMin);
        grid.footers << footer.join(QLatin1Char(' '));

        QList<PdfWord> keys;
        for (const PdfWord &w : page.words) {
            // A key is a word of four characters starting with "R", left of the second column and
            // below the captions. The last condition keeps words of the page header from counting
            // as rows.
            if (w.xMin < lefts.at(1) && w.text.size() == 4 && w.text.startsWith(QLatin1Char('R'))
                && w.yMin > heads.first().yMax)
                keys << w;
        }
        std::sort(keys.begin(), keys.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.yMin < b.yMin; });
        grid.rowsPerPage << int(keys.size());
        // Bands start at a key, so words above a page's first key belong to no row here. A test of
        // text that runs over several pages has to look at the pages' words itself.
        for (qsizetype k = 0; k < keys.size(); ++k) {
            // Half a point of slack takes in words of the key's own line that sit slightly higher.
            // The next key's edge is moved by the same amount, so bands meet without gap or
            // overlap: keys at 100 and 112 give a band from 99.5 up to, but not including, 111.5.
            const double top = keys.at(k).yMin - 0.5;
            const double bottom = k + 1 < keys.size() ? keys.at(k + 1).yMin - 0.5 : footerTop;
            QList<PdfWord> band;
            for (const PdfWord &w : page.words) {
                if (w.yMin >= top && w.yMin < bottom)
                    band << w;
            }
            std::sort(band.begin(), band.end(), [](const PdfWord &a, const PdfWord &b) {
                return qAbs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
            });
            QStringList texts(captions.size());
            for (const PdfWord &w : band) {
                // Walks right as long as the word starts at or past the next column's edge, less
                // half a point. With edges at 36, 150 and 300, a word at 149.8 is in column 1,
                // since 149.8 is not below 149.5. A word left of the first edge stays in column 0.
                int column = 0;
                while (column + 1 < captions.size() && w.xMin >= lefts.at(column + 1) - 0.5)
                    ++column;
                // The word still counts as its column's text, but its right end lies past the next
                // column's start. With that edge at 300, a word ending at 301 is noted and one
                // ending at 300.4 is not. For the last column the edge is the page's own, so
                // running into the right margin is not noted.
                if (w.xMax > lefts.at(column + 1) + 0.5)
                    grid.crossing << w.text;
                texts[column] += (texts.at(column).isEmpty() ? QString() : QStringLiteral(" ")) + w.text;
            }
            // The lookup adds an empty list for a key not seen before. A stored row has one text
            // for each caption, blank ones included, so an empty list can only mean a new key.
            QStringList &cells = grid.cells[keys.at(k).text];
            if (cells.isEmpty()) {
                cells = texts;
            } else {
                // A row that goes on over the next page.
                for (int c = 0; c < texts.size(); ++c) {
                    if (!texts.at(c).isEmpty())
                        cells[c] += QStringLiteral(" ") + texts.at(c);
                }
            }
        }
    }
    return grid;
}

// Blanks do not count: a value broken inside a word reads back with one.
QString compact(QString text)
{
    // Both the printed and the expected text go through this before they are compared. A lost or
    // changed character still shows, a line break or blank does not: "8 Jan" and "2024" on two
    // lines equal "8 Jan 2024".
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The printer is made when the setup's function is called, after this one has returned, so the
// path is captured by value. Letter is set explicitly so that the paper does not depend on the
// machine's default. With no `side` the choice between upright and landscape is left to the
// printing.
PrintButtonSetup toPdf(const QString &path, std::optional<QPageLayout::Orientation> side = {})
{
    PrintButtonSetup setup;
    setup.printer = [path] {
        auto printer = pdfPrinter(path)();
        printer->setPageSize(QPageSize(QPageSize::Letter));
        return printer;
    };
    setup.orientation = side;
    return setup;
}

// Returns what is missing, or an empty string when the tool is there. The tests fail on it rather
// than skip, so that a machine without pdftotext does not pass without having read a single
// printout.
QString needPdfToText()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
               ? QStringLiteral("pdftotext is missing: tools/install-deps.sh installs poppler-utils")
               : QString();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in `_data` supplies the rows for the test
// of the same name, and init() and cleanup() run around each of those rows, so no row sees the
// files, prompts or faults of another. Most tests print through printGridButton() and then judge
// the PDF, the prompts shown or the directory's entries.
class tst_GridPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layoutFontAndWrapping_data();
    void layoutFontAndWrapping();
    void fewWideValuesWrapAndNotTheirNeighbours();
    void noValueIsCut_data();
    void noValueIsCut();
    void asManyRowsAPageAsTheFontAllows();
    void aRowTallerThanAPageGoesOnOverTheNext();
    void aValueOfMegabytesPrintsWhole();
    void theSideTheColumnsNeed_data();
    void theSideTheColumnsNeed();
    void marginsChosenInPageSetupArePrinted_data();
    void marginsChosenInPageSetupArePrinted();
    void rowsAsTheGridShowsThemAndTheFilterSaid();
    void printFileTargets_data();
    void printFileTargets();
    void noPrinterSaveDialogAsksAgainForARefusedFile();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void aCutOffPrintoutReplacesNothing();
    void theWaitCursorIsOffForEveryQuestion();

private:
    // Declared before the installer that is built from it. Members are destroyed in reverse order,
    // so the installer goes first even when cleanup() stopped early and did not reset it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installer;
    // A fresh directory for each run of a test. Several tests compare its complete listing, which
    // works only because nothing else puts files there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Prompts scripted or recorded by the run before are dropped first, so that the texts and
// positions a test checks are its own.
void tst_GridPrint::init()
{
    m_prompter.clear();
    m_installer = std::make_unique<PrompterInstaller>(m_prompter);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Faults go first because a failing QVERIFY returns at once, and a disk fault left set would then
// hit the next test. The check after it turns a question that no test had scripted into a failure.
void tst_GridPrint::cleanup()
{
    Faults::clearAll();
    QVERIFY(m_prompter.unexpected().isEmpty());
    m_installer.reset();
    m_dir.reset();
}

void tst_GridPrint::layoutFontAndWrapping_data()
{
    // The page's width is the columns' one-line width over `squeeze`.
    QTest::addColumn<double>("size");
    // A factor of 0.8 makes the page 1.25 times as wide as the columns need, 1.1 makes it about
    // 0.91 times as wide and 2.0 gives half the width.
    QTest::addColumn<double>("squeeze");
    QTest::addColumn<double>("smallest"); // the font the printout may take
    QTest::addColumn<double>("largest");
    QTest::addColumn<bool>("wraps");
    // The expected sizes fit a lower limit of four fifths of the grid's font, raised to 7 pt where
    // that is less, but not above the font itself. So 20 pt stops at 16; 7.8 pt would stop at 6.24
    // and is held at 7; 6 pt stays 6. A squeeze of 1.1 needs about 9.1 pt from 10, which is above
    // the limit of 8, so nothing has to wrap.
    QTest::newRow("room to spare: the grid's font, one line each") << 10.0 << 0.8 << 10.0 << 10.0 << false;
    QTest::newRow("a little too wide: a smaller font, one line each") << 10.0 << 1.1 << 8.0 << 9.9 << false;
    QTest::newRow("far too wide at the design size: 7 pt and wrapped") << 7.8 << 2.0 << 7.0 << 7.0 << true;
    QTest::newRow("an enlarged font stays large and wraps") << 20.0 << 2.0 << 16.0 << 16.0 << true;
    QTest::newRow("a font under 7 pt is not made larger") << 6.0 << 2.0 << 6.0 << 6.0 << true;
}

// Works on the layout alone, without drawing a page: it measures the columns, derives a page width
// from that, and checks the font, widths and row heights computed for it.
void tst_GridPrint::layoutFontAndWrapping()
{
    QFETCH(double, size);
    QFETCH(double, squeeze);
    QFETCH(double, smallest);
    QFETCH(double, largest);
    QFETCH(bool, wraps);
    QPrinter printer(QPrinter::HighResolution);
    PrintLayoutInput input;
    input.captions = QStringList{"Name", "Folder", "Handler", "Created"};
    input.centred = {false, false, false, false};
    for (int row = 0; row < 30; ++row)
        input.rows << QStringList{QStringLiteral("Agent %1").arg(row),
                                  QStringLiteral("\\Public Folders \\Sales \\East %1").arg(row),
                                  QStringLiteral("Exchange Scripting Agent"),
                                  QStringLiteral("8 Jan 2024 08:00:%1").arg(row, 2, 10, QLatin1Char('0'))};
    input.font = QFont(QStringLiteral("DejaVu Sans"));
    input.font.setPointSizeF(size);
    input.device = &printer;
    // The width here only holds the place. The real one comes from naturalWidth(), which measures
    // the input, so captions, rows, font and device have to be set before that call.
    input.page = QSizeF(1e6, 12000);
    input.page.setWidth(PrintLayout::naturalWidth(input) / squeeze);

    const PrintLayout layout = PrintLayout::compute(input);
    // The sizes come out of floating point arithmetic, so the limits get a tiny tolerance. It
    // matters most where both limits are the same number, as in the rows that expect exactly 7 or
    // 16.
    QVERIFY2(layout.font.pointSizeF() >= smallest - 1e-6 && layout.font.pointSizeF() <= largest + 1e-6,
             qPrintable(QString::number(layout.font.pointSizeF())));
    double total = 0;
    for (const double w : layout.widths)
        total += w;
    QVERIFY2(total <= input.page.width() + 0.5, qPrintable(QString::number(total)));
    int wrapped = 0;
    for (int row = 0; row < input.rows.size(); ++row) {
        QVERIFY(layout.rowHeights.at(row) >= layout.lineHeight);
        // Half a line above the line height tells one line from two while leaving room for some
        // padding: with a line of 100, a row of 110 is a single line and one of 200 is wrapped.
        if (layout.rowHeights.at(row) > layout.lineHeight * 1.5)
            ++wrapped;
    }
    // Only whether anything wrapped is compared, not how many rows did.
    QCOMPARE(wrapped > 0, wraps);
}

void tst_GridPrint::fewWideValuesWrapAndNotTheirNeighbours()
{
    // Three paths far longer than the rest: when the page is a little too
    // narrow for them, they wrap, and nothing else does.
    QPrinter printer(QPrinter::HighResolution);
    PrintLayoutInput input;
    input.captions = QStringList{"Name", "Folder", "Handler"};
    input.centred = {false, false, false};
    // In ascending order, because the wrapped rows are collected from the top down and the two
    // lists are compared as they stand.
    const QList<int> longOnes{7, 40, 83};
    for (int row = 0; row < 100; ++row) {
        const QString folder = longOnes.contains(row)
                                   ? QStringLiteral("\\Public Folders \\All Public Folders \\Sales \\East "
                                                    "\\Regional Offices \\Branch %1")
                                         .arg(row)
                                   : QStringLiteral("\\Sales \\East %1").arg(row);
        input.rows << QStringList{QStringLiteral("Forward to Team %1").arg(row), folder,
                                  QStringLiteral("Exchange Scripting Agent")};
    }
    input.font = QFont(QStringLiteral("DejaVu Sans"));
    // At 7 pt the font cannot be made any smaller, so wrapping is the only way left to fit. With a
    // larger font the missing 15 percent could be gained by shrinking, and no row would have to
    // wrap.
    input.font.setPointSizeF(7);
    input.device = &printer;
    input.page = QSizeF(1e6, 1e6);
    input.page.setWidth(PrintLayout::naturalWidth(input) * 0.85);

    const PrintLayout layout = PrintLayout::compute(input);
    QList<int> wrapped;
    for (int row = 0; row < input.rows.size(); ++row) {
        if (layout.rowHeights.at(row) > layout.lineHeight * 1.5)
            wrapped << row;
    }
    QCOMPARE(wrapped, longOnes);
}

void tst_GridPrint::noValueIsCut_data()
{
    // Captions are single words, as readGrid() needs, and `odd` has one text fewer than there are
    // captions because fill() puts the key in front.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("odd"); // row 7's cells after its key
    // 34 letters four times over make 136 without a blank, so the value can only be broken inside
    // the word.
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious").repeated(4);
    QTest::newRow("a word longer than the page is wide")
        << QStringList{"Key", "Name", "Folder"} << QStringList{word, "\\Sales"};
    QTest::newRow("a long path wraps at its blanks")
        << QStringList{"Key", "Name", "Folder"}
        << QStringList{"Archive",
                       "\\Public Folders \\All Public Folders \\Sales \\East \\Regional Offices "
                       "\\Branch Offices \\Northern Region \\Warehouse Teams \\Night Shift"};
    QTest::newRow("a line break starts a new line in the cell")
        << QStringList{"Key", "Name", "Folder"} << QStringList{"first line\nsecond line", "\\Sales"};
    QTest::newRow("many columns share the page")
        << QStringList{"Key", "One", "Two", "Three", "Four", "Five", "Six", "Seven"}
        << QStringList{"Exchange Scripting Agent", "8 Jan 2024 08:00:00", "Administrator Jones",
                       "Exchange Routing Engine", "9 Feb 2025 17:30:00", "Administrator Smith",
                       "\\Public Folders \\Sales \\East"};
}

void tst_GridPrint::noValueIsCut()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, odd);
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    GridModel model;
    // Ordinary cells name their own place, "v3c2" for row 3 and column 2, so a text printed in the
    // wrong row or column does not match. The odd row stands among them, so that its extra lines
    // would show if they ran into the rows after it.
    fill(model, captions, 40, [&](int row) {
        if (row == 7)
            return odd;
        QStringList cells;
        for (int c = 1; c < captions.size(); ++c)
            cells << QStringLiteral("v%1c%2").arg(row).arg(c);
        return cells;
    });
    const QString pdf = m_dir->filePath(QStringLiteral("cut.pdf"));
    // An empty result does not prove that anything was printed: a printout that fails on a full
    // disk returns one too. The proof is the PDF read below. Portrait is forced so that the
    // columns cannot gain room by turning the page.
    QVERIFY(printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 10)),
                            toPdf(pdf, QPageLayout::Portrait))
                .isEmpty());
    QVERIFY(m_prompter.prompts().isEmpty());

    const QList<PdfPage> pages = readPdf(pdf);
    const PrintedGrid grid = readGrid(pages, captions);
    // Also catches a page whose captions could not be found, since readGrid() then returns no
    // cells at all.
    QCOMPARE(grid.cells.size(), 40);
    QVERIFY2(grid.crossing.isEmpty(), qPrintable(grid.crossing.join(QLatin1Char('|'))));
    for (int row = 0; row < 40; ++row) {
        const QString key = QStringLiteral("R%1").arg(row, 3, 10, QLatin1Char('0'));
        const QStringList printed = grid.cells.value(key);
        QCOMPARE(printed.size(), captions.size());
        for (int c = 1; c < captions.size(); ++c) {
            const QString value = model.cell(row, c);
            QCOMPARE(compact(printed.at(c)), compact(value));
        }
    }
    // Page numbers, each page its own.
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY2(grid.footers.at(p).endsWith(pageOfText(p + 1, int(pages.size()))),
                 qPrintable(grid.footers.at(p)));
}

void tst_GridPrint::asManyRowsAPageAsTheFontAllows()
{
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    // The installed-agents list's design font, on its side on A4: every
    // page but the last full, forty rows and more each.
    GridModel model;
    const QStringList captions{"Key", "Name", "Folder", "Handler"};
    fill(model, captions, 500, [](int row) {
        return QStringList{QStringLiteral("Agent %1").arg(row), QStringLiteral("\\Sales \\East"),
                           QStringLiteral("Exchange Scripting Agent")};
    });
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.8);
    const QString pdf = m_dir->filePath(QStringLiteral("rows.pdf"));
    PrintButtonSetup setup = toPdf(pdf, QPageLayout::Landscape);
    // Replaces the printer from toPdf(), which would be on Letter paper; the row count checked
    // below is meant for A4.
    setup.printer = [pdf] {
        auto printer = pdfPrinter(pdf)();
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    };
    printGridButton(model, jobIn(font), setup);

    const QList<PdfPage> pages = readPdf(pdf);
    const PrintedGrid grid = readGrid(pages, captions);
    QCOMPARE(grid.cells.size(), 500);
    // Taking the first entry is allowed because 500 cells were found above, which needs at least
    // one page.
    const int perPage = grid.rowsPerPage.first();
    QVERIFY2(perPage >= 40, qPrintable(QString::number(perPage)));
    // The division rounded up: at 40 rows a page, (500 + 39) / 40 gives 13, that is twelve full
    // pages and one with the last 20 rows.
    QCOMPARE(pages.size(), (500 + perPage - 1) / perPage);
    for (int p = 0; p + 1 < grid.rowsPerPage.size(); ++p)
        QCOMPARE(grid.rowsPerPage.at(p), perPage);
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY(grid.footers.at(p).endsWith(pageOfText(p + 1, int(pages.size()))));
}

void tst_GridPrint::aRowTallerThanAPageGoesOnOverTheNext()
{
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    // Even at 7 pt, 150 lines need about 1050 points, more than the 792 points of a Letter page's
    // longer side, so the row cannot fit on one page whatever font or side is chosen.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line%1").arg(i, 3, 10, QLatin1Char('0'));
    GridModel model;
    const QStringList captions{"Key", "Text"};
    // The tall row is the middle one, so the test also sees that printing gets into it after a
    // normal row and goes on with a normal row behind it.
    fill(model, captions, 3, [&](int row) {
        return QStringList{row == 1 ? lines.join(QLatin1Char('\n')) : QStringLiteral("short")};
    });
    const QString pdf = m_dir->filePath(QStringLiteral("tall.pdf"));
    printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 10)), toPdf(pdf));

    const QList<PdfPage> pages = readPdf(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // Every line once, in order, over the pages; none over the footer.
    QStringList seen;
    // Reads the pages' words directly, since readGrid() leaves out what stands above a page's
    // first key, and a continued row may have lines there.
    for (const PdfPage &page : pages) {
        const double footer = page.lineOf(QStringLiteral("Brightfen")).first().yMin;
        for (const PdfWord &w : page.words) {
            if (w.text.startsWith(QStringLiteral("line"))) {
                seen << w.text;
                QVERIFY(w.yMax < footer);
            }
        }
    }
    // Comparing the whole lists finds a line lost at a page break, one printed on both pages and
    // one out of order.
    QCOMPARE(seen, lines);
    const QString all = [&] {
        QString text;
        for (const PdfPage &page : pages)
            text += page.text() + QLatin1Char(' ');
        return text;
    }();
    QVERIFY(all.contains(QStringLiteral("R000")) && all.contains(QStringLiteral("R002")));
    const PrintedGrid grid = readGrid(pages, captions);
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY(grid.footers.at(p).endsWith(pageOfText(p + 1, int(pages.size()))));
}

void tst_GridPrint::aValueOfMegabytesPrintsWhole()
{
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    // One line of megabytes is wider than Qt's fixed point holds at the
    // printer's resolution: measured whole, its width came out wrong (at
    // three megabytes, smaller than a column), and the cell printed one
    // line of it.
    QString big;
    int words = 0;
    // Each word carries its own number, so a lost piece can be counted. Three million characters
    // come to about 389,000 words, and after the loop `words` is their number, with `words - 1`
    // the last one written.
    while (big.size() < 3000000)
        big += QStringLiteral("w%1 ").arg(words++);
    GridModel model;
    fill(model, {"Key", "Value"}, 3, [&](int row) { return QStringList{row == 1 ? big : QStringLiteral("short")}; });
    const QString pdf = m_dir->filePath(QStringLiteral("big.pdf"));
    printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 8)), toPdf(pdf));

    QProcess tool;
    // Run directly for plain text, with "-" sending it to standard output. No word positions are
    // needed here, only which words are present.
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Two minutes instead of Qt's default of 30 seconds, because the text is so large. The wait
    // also returns false when the tool could not be started.
    QVERIFY(tool.waitForFinished(120000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("\\bw(\\d+)\\b"));
    QSet<int> seen;
    for (auto it = word.globalMatch(text); it.hasNext();)
        seen.insert(it.next().captured(1).toInt());
    // A set holds each number once, so a word read twice cannot make up for one that is missing.
    QCOMPARE(seen.size(), words);
    QVERIFY(seen.contains(words - 1));
    QVERIFY(text.contains(QStringLiteral("R002")));
}

void tst_GridPrint::theSideTheColumnsNeed_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("asked"); // -1 none, else the orientation asked for
    // Portrait has the value 0 in Qt, so "none" needs a number outside the enumeration.
    QTest::addColumn<bool>("landscape");
    QTest::newRow("three columns fit upright") << 3 << -1 << false;
    QTest::newRow("twelve wide columns lie on their side") << 12 << -1 << true;
    QTest::newRow("upright when the caller says so") << 12 << int(QPageLayout::Portrait) << false;
}

void tst_GridPrint::theSideTheColumnsNeed()
{
    QFETCH(int, columns);
    QFETCH(int, asked);
    QFETCH(bool, landscape);
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    QStringList captions{"Key"};
    for (int c = 1; c < columns; ++c)
        captions << QStringLiteral("C%1").arg(c);
    GridModel model;
    fill(model, captions, 5, [&](int) {
        // With twelve columns a row holds eleven of these 19-character values, 209 characters
        // besides the key, while with three columns there are two. That difference is what decides
        // the side.
        QStringList cells;
        for (int c = 1; c < columns; ++c)
            cells << QStringLiteral("8 Jan 2024 08:00:00");
        return cells;
    });
    const QString pdf = m_dir->filePath(QStringLiteral("side.pdf"));
    // Without an orientation from the caller the printing has to choose for itself; with one, the
    // twelve columns must stay upright although they would be given the other side.
    printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 8)),
                    toPdf(pdf, asked < 0 ? std::nullopt
                                         : std::optional(QPageLayout::Orientation(asked))));
    const QList<PdfPage> pages = readPdf(pdf);
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first().width > pages.first().height, landscape);
}

void tst_GridPrint::marginsChosenInPageSetupArePrinted_data()
{
    QTest::addColumn<double>("window"); // the window's margins
    QTest::addColumn<double>("chosen"); // what the user sets in page setup; 0 leaves them
    // In each row that changes the margins, the window's and the chosen ones differ by 0.75 inch,
    // or 54 points, so the test's tolerance of 3 points cannot mistake one for the other.
    QTest::newRow("left as the window set them") << 0.5 << 0.0;
    QTest::newRow("wider than the window's") << 0.5 << 1.25;
    QTest::newRow("the vote table's, narrowed") << 1.5 << 0.75;
}

void tst_GridPrint::marginsChosenInPageSetupArePrinted()
{
    QFETCH(double, window);
    QFETCH(double, chosen);
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    GridModel model;
    fill(model, {"Key", "Recipient"}, 3, [](int) { return QStringList{"ann"}; });
    GridPrintJob job = jobIn(QFont(QStringLiteral("DejaVu Sans"), 9));
    job.setup.marginInches = window;
    // Replaces the title from jobIn() with a word that starts at the left margin, which gives the
    // test something to measure there.
    job.setup.header = QStringLiteral("Left\t");

    QMarginsF shown;
    // The prompts are scripted before the call and answered during it. The callback plays the
    // user: it notes the margins the dialog opens with, then changes them on the printer as page
    // setup would. `shown` therefore has its value only after printGridButton() has run.
    m_prompter.expectPageSetup(true, [&](QPrinter &printer) {
        shown = printer.pageLayout().margins(QPageLayout::Inch);
        if (chosen > 0)
            printer.setPageMargins(QMarginsF(chosen, chosen, chosen, chosen), QPageLayout::Inch);
    });
    m_prompter.expectPrint(true);
    const QString pdf = m_dir->filePath(QStringLiteral("margins.pdf"));
    PrintButtonSetup setup = toPdf(pdf);
    setup.showDialogs = true;
    printGridButton(model, job, setup);
    QVERIFY(m_prompter.verifyAllConsumed());

    // The dialog started from the window's margins; the printout has the
    // ones it ended with.
    QCOMPARE(shown, QMarginsF(window, window, window, window));
    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    // In points, like the word boxes: a chosen 1.25 inches is expected at 90, and the window's 0.5
    // inch, when left alone, at 36.
    const double margin = (chosen > 0 ? chosen : window) * kPointsPerInch;
    const double left = pages.first().lineOf(QStringLiteral("Left")).first().xMin;
    QVERIFY2(qAbs(left - margin) < 3, qPrintable(QString::number(left)));
    // The grid's first caption must start at the same margin as the page header.
    QVERIFY(qAbs(pages.first().lineOf(QStringLiteral("Key")).first().xMin - margin) < 3);
}

void tst_GridPrint::rowsAsTheGridShowsThemAndTheFilterSaid()
{
    if (const QString missing = needPdfToText(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    // A view that sorts and filters its grid prints what it shows, and the
    // header says what the filter left out.
    GridModel model;
    const QStringList captions{"Key", "Name", "New"};
    model.setColumns({{"Key", 1200}, {"Name", 1200}, {"New", 900, false, true}});
    model.addRows({{{"R000", "Sales report", true}, {}}, {{"R001", "Archive", false}, {}},
                   {{"R002", "Sales digest", true}, {}}, {{"R003", "Cleanup", false}, {}}});
    QSortFilterProxyModel shown;
    shown.setSourceModel(&model);
    // Filters on the Name column, where two of the four rows contain "Sales", and sorts by key
    // downwards. R002 and then R000 remain, which is neither the model's order nor its row count.
    shown.setFilterKeyColumn(1);
    shown.setFilterFixedString(QStringLiteral("Sales"));
    shown.sort(0, Qt::DescendingOrder);
    GridPrintJob job = jobIn(QFont(QStringLiteral("DejaVu Sans"), 9));
    job.setup.header = QStringLiteral("\tInstalled Agents")
                       + filteredHeaderNote(QStringLiteral("Sales"), shown.rowCount(), model.rowCount());
    QList<QStringList> hooked;
    // Called with each row that is printed, in the order shown. It gets the cells by reference, so
    // what it writes is what is printed; the copy is taken before the check box text is changed,
    // so that the test can see what came in.
    job.rowPrint = [&hooked](int, QStringList &cells) {
        hooked << cells;
        cells[2] = GridModel::isChecked(cells.at(2)) ? QStringLiteral("X") : QString();
    };
    const QString pdf = m_dir->filePath(QStringLiteral("shown.pdf"));
    // A proxy model knows nothing of the grid's column settings, so they are passed beside it,
    // from the model underneath.
    printGridButton(shown, model.columns(), job, toPdf(pdf));

    // The hook sees the check box as the grid's checked text.
    QCOMPARE(hooked, (QList<QStringList>{{"R002", "Sales digest", "-1"}, {"R000", "Sales report", "-1"}}));
    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    QStringList header;
    for (const PdfWord &w : pages.first().lineOf(QStringLiteral("Installed")))
        header << w.text;
    QCOMPARE(header.join(QLatin1Char(' ')),
             QStringLiteral("Installed Agents - Filter \"Sales\": 2 of 4 rows"));
    const QString text = pages.first().text();
    QVERIFY(!text.contains(QStringLiteral("Archive")) && !text.contains(QStringLiteral("Cleanup")));
    QVERIFY2(text.indexOf(QStringLiteral("R002")) < text.indexOf(QStringLiteral("R000")), qPrintable(text));
}

void tst_GridPrint::printFileTargets_data()
{
    // What stands where the printout is to go; "theirs" needs root, which
    // may hand a file to another user.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("dialogs"); // chosen in the print dialog, or the caller's printer
    QTest::addColumn<QString>("reason"); // empty: printed there
    // The reasons are compared as parts of the complete message, word for word, so a changed
    // wording in the program has to be changed here too.
    const QList<std::pair<QString, QString>> kinds{
        {"a new file", ""},
        {"a file of ours", ""},
        {"a link to a file of ours", ""},
        {"a FIFO", "it is a FIFO (named pipe)"},
        {"a link to a FIFO", "it is a link to a FIFO (named pipe)"},
        {"a device", "it is a device"},
        {"a link to a device", "it is a link to a device"},
        {"a folder", "it is a folder"},
        {"a link that leads nowhere", "it is a link that leads nowhere"},
        {"a link to another user's file", "it is a link to another user's file"},
        {"a file in a folder that is not there", "its folder does not exist"},
    };
    // Each kind is tried on both ways a file name can arrive, which makes 22 rows from 11 kinds.
    for (const bool dialogs : {true, false}) {
        for (const auto &[kind, reason] : kinds) {
            const QString name = kind + (dialogs ? QStringLiteral(", named in the print dialog")
                                                 : QStringLiteral(", the caller's printer"));
            QTest::newRow(qPrintable(name)) << kind << dialogs << reason;
        }
    }
}

// Sets up the entry the row names, records how it and the directory look, prints, and compares. A
// refused target must be left exactly as it was, with one message giving the reason; an accepted
// one must hold the new PDF.
void tst_GridPrint::printFileTargets()
{
    QFETCH(QString, kind);
    QFETCH(bool, dialogs);
    QFETCH(QString, reason);
    const QDir dir(m_dir->path());
    QString path = dir.filePath(QStringLiteral("list.pdf"));
    QString behind; // what a link leads to
    const QByteArray old = "old printout, whole";
    // Makes `path` a link and remembers its target, so that the checks further down can look at
    // both the link and what it leads to.
    const auto link = [&](const QString &to) {
        behind = to;
        return QFile::link(to, path);
    };
    // "a new file" has no branch of its own: nothing is created and `path` stays free.
    if (kind == QLatin1String("a file of ours")) {
        QVERIFY(writeFileBytes(path, old));
    } else if (kind == QLatin1String("a link to a file of ours")) {
        QVERIFY(writeFileBytes(dir.filePath(QStringLiteral("own.pdf")), old));
        QVERIFY(link(dir.filePath(QStringLiteral("own.pdf"))));
    } else if (kind == QLatin1String("a FIFO")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("a link to a FIFO")) {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(link(dir.filePath(QStringLiteral("pipe"))));
    } else if (kind == QLatin1String("a device") || kind == QLatin1String("a link to a device")) {
        const bool direct = kind == QLatin1String("a device");
        QString whyNot;
        // Making a device node is not possible for every user or on every system, so the row is
        // skipped with the reason given, not failed.
        if (!makeNullDeviceNode(direct ? path : dir.filePath(QStringLiteral("null")), &whyNot))
            QSKIP(qPrintable(whyNot));
        if (!direct)
            QVERIFY(link(dir.filePath(QStringLiteral("null"))));
    } else if (kind == QLatin1String("a folder")) {
        QVERIFY(dir.mkdir(QStringLiteral("list.pdf")));
    } else if (kind == QLatin1String("a link that leads nowhere")) {
        // The target is never created, so the link dangles.
        QVERIFY(link(dir.filePath(QStringLiteral("gone.pdf"))));
    } else if (kind == QLatin1String("a link to another user's file")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        const QString theirs = dir.filePath(QStringLiteral("theirs.pdf"));
        QVERIFY(writeFileBytes(theirs, old));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
        QVERIFY(link(theirs));
    } else if (kind == QLatin1String("a file in a folder that is not there")) {
        // Only the path changes. The folder "gone" is not made, so the listing must stay empty and
        // the printing must not create the folder itself.
        path = dir.filePath(QStringLiteral("gone/list.pdf"));
    }
    // Taken after the entry has been set up and before anything is printed. For a link, both the
    // link itself and its target are recorded.
    const QString before = entryDescription(path);
    const QString behindBefore = behind.isEmpty() ? QString() : entryDescription(behind);
    // QDir::System is needed for FIFOs, device nodes and dangling links, which Qt otherwise leaves
    // out of a listing on Unix. A leftover of such a kind would go unnoticed without it.
    const QStringList entriesBefore = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                    | QDir::NoDotAndDotDot);
    // A reader on a FIFO: a printout written into it would arrive here
    // instead of blocking the test.
    int reader = -1;
    // O_NONBLOCK lets the reading end open at once although nobody is writing; without it this
    // open would itself wait for a writer.
    if (kind.contains(QLatin1String("FIFO")))
        reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);

    GridModel model;
    fill(model, {"Key", "Name"}, 3, [](int row) { return QStringList{QStringLiteral("Agent %1").arg(row)}; });
    PrintButtonSetup setup;
    if (dialogs) {
        setup.showDialogs = true;
        setup.printer = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
        m_prompter.expectPageSetup(true);
        // In this case the printer starts without a file name and gets it only while the print
        // dialog is answered, so the target can be checked no earlier than that. The other case
        // hands over a printer that has its file from the start.
        m_prompter.expectPrint(true, [path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
    } else {
        setup.printer = pdfPrinter(path);
    }
    if (!reason.isEmpty())
        m_prompter.expectMessage(PromptAnswer::Ok);
    printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 9)), setup);
    QVERIFY(m_prompter.verifyAllConsumed());

    if (reader >= 0) {
        char byte;
        // With nothing written, the read returns 0 when no writer is there, or -1 when one is
        // still open. A result of 1 means that a byte of the printout arrived.
        const ssize_t got = ::read(reader, &byte, 1);
        ::close(reader);
        QVERIFY2(got <= 0, "the printout went into the FIFO");
    }
    const QStringList entriesAfter = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                   | QDir::NoDotAndDotDot);
    // Nothing left behind beside it: no scratch file, no half-written one.
    QStringList expected = entriesBefore;
    // Only a free name adds an entry. A printout to an existing file or through a link leaves the
    // listing as it was, and so does a refusal.
    if (reason.isEmpty() && !expected.contains(QStringLiteral("list.pdf")))
        expected << QStringLiteral("list.pdf");
    expected.sort();
    QCOMPARE(entriesAfter, expected);
    if (!reason.isEmpty()) {
        QCOMPARE(m_prompter.messageTexts(),
                 QStringList{kPrintFileFailedBecause.arg(QDir::toNativeSeparators(path), reason)});
        QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
        QCOMPARE(entryDescription(path), before);
        if (!behind.isEmpty())
            QCOMPARE(entryDescription(behind), behindBefore);
        return;
    }
    QVERIFY(m_prompter.messageTexts().isEmpty());
    // A link stays a link; the file it leads to takes the printout.
    if (!behind.isEmpty())
        QCOMPARE(entryDescription(path), before);
    // For a link the printout is read from the file behind it, which must now be a PDF in place of
    // the old text. "Agent 2" is in the last of the three rows, so the printout is complete to its
    // end.
    const QString printed = behind.isEmpty() ? path : behind;
    QVERIFY(fileBytes(printed).startsWith("%PDF-"));
    QVERIFY(readPdf(printed).first().text().contains(QStringLiteral("Agent 2")));
}

void tst_GridPrint::noPrinterSaveDialogAsksAgainForARefusedFile()
{
    const QString pipe = m_dir->filePath(QStringLiteral("pipe.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString chosen = m_dir->filePath(QStringLiteral("list.pdf"));
    // The script is the whole conversation in order: the FIFO is named, the refusal is shown,
    // another file is named. Had the program accepted the FIFO, the message and the second save
    // dialog would be left over and verifyAllConsumed() would fail.
    m_prompter.expectSaveFile(pipe);
    m_prompter.expectMessage(PromptAnswer::Ok);
    m_prompter.expectSaveFile(chosen);
    const PrintTarget target = choosePrintTarget(false, false, m_dir->path(), QStringLiteral("Route Map"));
    QVERIFY(m_prompter.verifyAllConsumed());
    QVERIFY(target.printer);
    // The target takes the second answer; nothing of the refused name is kept in it.
    QCOMPARE(target.pdfPath, chosen);
    QVERIFY(target.chosenInSaveDialog);
    // Refused before any question about replacing it, and asked again
    // where the refused one was.
    QCOMPARE(m_prompter.messageTexts(),
             QStringList{kPrintFileRefused.arg(QDir::toNativeSeparators(pipe),
                                               QStringLiteral("it is a FIFO (named pipe)"))});
    // The prompts are counted from 0 in the order shown: 0 is the first save dialog, 1 the
    // refusal, 2 the second save dialog.
    QCOMPARE(m_prompter.prompts().at(1).icon, PromptIcon::Exclamation);
    QCOMPARE(m_prompter.prompts().at(2).file.initialDir, m_dir->path());
    QCOMPARE(m_prompter.prompts().at(2).file.fileName, QStringLiteral("pipe.pdf"));
    // The refused entry is still a FIFO and was not replaced by a file.
    QCOMPARE(entryDescription(pipe).left(4), QStringLiteral("fifo"));
}

void tst_GridPrint::fullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("dialogs");
    QTest::newRow("chosen in the print dialog") << true;
    QTest::newRow("without the dialogs") << false;
}

// Puts a complete old printout at the target, makes the write fail as a full disk would, and
// checks that the user is told, that the old bytes are still there and that no scratch file stays
// beside them.
void tst_GridPrint::fullDiskLeavesTheOldFile()
{
    QFETCH(bool, dialogs);
    const QString path = m_dir->filePath(QStringLiteral("list.pdf"));
    const QByteArray old = "old printout, whole";
    QVERIFY(writeFileBytes(path, old));
    GridModel model;
    fill(model, {"Key", "Name"}, 200, [](int row) { return QStringList{QStringLiteral("Agent %1").arg(row)}; });
    PrintButtonSetup setup;
    if (dialogs) {
        setup.showDialogs = true;
        setup.printer = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
        m_prompter.expectPageSetup(true);
        // No output format is set here: a name ending in ".pdf" makes QPrinter switch to PDF by
        // itself.
        m_prompter.expectPrint(true, [path](QPrinter &printer) { printer.setOutputFileName(path); });
    } else {
        setup.printer = pdfPrinter(path);
    }
    m_prompter.expectMessage(PromptAnswer::Ok);
    // Set before the printing starts and removed in cleanup(), so it stays in force if a check
    // below fails and the test ends early.
    Faults::set(QStringLiteral("SafeFile.Write"),
                MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
    // The result is empty although the printing fails, because the failure goes to the user as a
    // message. A caller cannot tell success from this value.
    QVERIFY(printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 9)), setup).isEmpty());

    QVERIFY(m_prompter.verifyAllConsumed());
    QCOMPARE(m_prompter.messageTexts(),
             QStringList{QStringLiteral("The printout failed: the file \"%1\" could not be written: "
                                        "Disk full.")
                             .arg(QDir::toNativeSeparators(path))});
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"list.pdf"});
}

void tst_GridPrint::aCutOffPrintoutReplacesNothing()
{
    // The pages were drawn, but the scratch file's disk filled up before
    // the engine wrote the end of the PDF.
    const QString chosen = m_dir->filePath(QStringLiteral("list.pdf"));
    const QByteArray old = "old printout, whole";
    QVERIFY(writeFileBytes(chosen, old));
    // The chosen file exists already, so two prompts follow one another: the save dialog and the
    // question about replacing it.
    m_prompter.expectSaveFile(chosen);
    m_prompter.expectMessage(PromptAnswer::Yes); // replace it
    PrintTarget target = choosePrintTarget(false, false, m_dir->path(), QStringLiteral("Vote Table"));
    QVERIFY(target.printer);
    GridModel model;
    fill(model, {"Key", "Name"}, 20, [](int row) { return QStringList{QStringLiteral("Agent %1").arg(row)}; });
    // The target's printer writes to a scratch file, not to the chosen one. The two steps of
    // drawing and delivering are called separately here, so that the test can damage the scratch
    // file in between.
    QVERIFY(printGrid(model, GridPrintJob{}, *target.printer));
    const QString scratch = target.printer->outputFileName();
    const QByteArray whole = fileBytes(scratch);
    // A complete PDF ends with this marker. Checking it first shows that the printout was whole
    // before the cut, so that the refusal below is due to the cut alone.
    QVERIFY(whole.trimmed().endsWith("%%EOF"));
    // Keeps the first two thirds, so 9000 bytes become 6000. The beginning still looks like a PDF;
    // only the end, with its marker, is gone.
    QVERIFY(writeFileBytes(scratch, whole.left(whole.size() * 2 / 3)));
    m_prompter.expectMessage(PromptAnswer::Ok);
    // Delivery must notice the missing end by itself: drawing had succeeded, and no error was
    // reported for the file since. The answer "replace it" given earlier does not allow a damaged
    // file to take the old one's place.
    QVERIFY(!deliverPrintout(target));
    QCOMPARE(m_prompter.last().text, kPrintFileFailed.arg(QDir::toNativeSeparators(chosen)));
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    QCOMPARE(fileBytes(chosen), old);
    QVERIFY(m_prompter.verifyAllConsumed());
}

void tst_GridPrint::theWaitCursorIsOffForEveryQuestion()
{
    // On while the rows are read and the pages drawn; off in the dialogs,
    // for the message and at the end.
    const QString path = m_dir->filePath(QStringLiteral("list.pdf"));
    QVERIFY(writeFileBytes(path, "old"));
    // `busy` follows the cursor's present state, `told` keeps each switch in order, and
    // `whileAsked` notes the state at the moment a question is on screen. The callbacks hold
    // references to these, so they must outlive the printing call.
    bool busy = false;
    QList<bool> told;
    QList<bool> whileAsked;
    PrintButtonSetup setup;
    setup.showDialogs = true;
    setup.printer = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
    setup.busy = [&](bool on) {
        busy = on;
        told << on;
    };
    m_prompter.expectPageSetup(true, [&](QPrinter &) { whileAsked << busy; });
    m_prompter.expectPrint(true, [&](QPrinter &printer) {
        whileAsked << busy;
        printer.setOutputFileName(path);
    });
    m_prompter.expectMessage([&](const MessagePrompt &) {
        whileAsked << busy;
        return PromptAnswer::Ok;
    });
    // The write is made to fail so that there is a message to look at: a printout that succeeds
    // asks nothing after the print dialog.
    Faults::set(QStringLiteral("SafeFile.Write"),
                MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
    GridModel model;
    fill(model, {"Key", "Name"}, 5, [](int row) { return QStringList{QStringLiteral("Agent %1").arg(row)}; });
    printGridButton(model, jobIn(QFont(QStringLiteral("DejaVu Sans"), 9)), setup);
    QVERIFY(m_prompter.verifyAllConsumed());
    // One entry each for page setup, the print dialog and the failure message. The length matters
    // as much as the values, since a question not asked would leave the list shorter.
    QCOMPARE(whileAsked, (QList<bool>{false, false, false}));
    // Two separate stretches of work, each switched off again before a question can appear. A
    // missing "off" or a doubled "on" would change the list even if the cursor ended up right.
    QCOMPARE(told, (QList<bool>{true, false, true, false}));
    QVERIFY(!busy);
}

// Supplies main() with the application object that Qt's fonts and printers need. The .moc file is
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_GridPrint)
#include "tst_gridprint.moc"
