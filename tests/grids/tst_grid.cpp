// SPDX-License-Identifier: Apache-2.0
// The grid: filling it with rows, a cell's one-line text, its columns as the
// windows give them, the identifiers as item data, its
// font keys, the text export read back, a printout read back from PDF, the
// Save As flow and the modal-window helper.
#include "grids/grid.h"
#include "grids/gridmodel.h"
#include "grids/gridprint.h"
#include "grids/gridtext.h"
#include "grids/gridwindowchildren.h"
#include "grids/modalform.h"
#include "grids/printtarget.h"
#include "grids/saveas.h"
#include "platform/faults.h"
#include "platform/os/safefile.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/pdfprinter.h"
#include "tests/testlib/pdfwords.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/testfiles.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

// Two text columns, one check-box column and a column of width 0, which is
// hidden.
QList<GridColumn> agentColumns()
{
    // The first entry leaves its width at the default, so checkBoxAndHiddenColumns expects the
    // header's default section size for it. The others give twips, 1440 to the inch: at 96 dots
    // per inch, 1488 becomes 1488 * 96 / 1440 = 99.2, rounded to 99 pixels. The last flag marks
    // the check-box column.
    return {
        {QStringLiteral("Name"), GridColumn::kDefaultWidth, false, false},
        {QStringLiteral("Folder"), 1488, false, false},
        {QStringLiteral("New"), 900, false, true},
        {QStringLiteral("Entry ID"), 0, false, false},
    };
}

// A row written as one line for brevity, its cells separated by tabs: in
// the third column, agentColumns' check box, "-1" and "0" stand for checked
// and not.
GridRow rowOf(const QString &line)
{
    // An empty line still gives one cell: splitting an empty string yields a single empty field,
    // not an empty list. The tests for empty rows rely on this.
    GridRow row;
    const QStringList cells = line.split(QLatin1Char('\t'));
    for (int c = 0; c < cells.size(); ++c) {
        // Only the third field is turned into a bool, and only when it is exactly one of the two
        // marks. A "-1" in another column, or other text in the third, stays a string, so the
        // model sees the same mix of types as in a row built by hand.
        const QString &cell = cells.at(c);
        if (c == 2 && (cell == kGridChecked || cell == kGridUnchecked))
            row.cells << QVariant(cell == kGridChecked);
        else
            row.cells << QVariant(cell);
    }
    return row;
}

QList<GridRow> rowsOf(const QStringList &lines)
{
    // The order of the lines is the order of the rows, which lets tests address a row by its place
    // in the list.
    QList<GridRow> rows;
    for (const QString &line : lines)
        rows << rowOf(line);
    return rows;
}

// Every cell text of a row, those beyond the last column included.
QStringList cellsOf(const GridModel &model, int row)
{
    // Counts with cellCount, not columnCount, so the length of the result follows the row. A row
    // given six fields under four columns returns six texts, and one given two returns two,
    // without the empty cells that the columns add.
    QStringList cells;
    for (int c = 0; c < model.cellCount(row); ++c)
        cells << model.cell(row, c);
    return cells;
}

} // namespace

// QtTest runs the private slots in the order declared here, with init before and cleanup after
// every data row. A slot ending in _data fills the table for the slot of the same name. What the
// tests share is the scripted prompter, its installer and the temporary directory, all renewed or
// emptied between data rows, so no test may count on files or answers from another.
class tst_Grid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowsFillTheColumns_data();
    void rowsFillTheColumns();
    void checkBoxAndHiddenColumns();
    void captionStripStandsAboveTheHeadings();
    void manyRowsResetTheModelOnce();
    void modelPassesTheModelTester();
    void fontKeysStepTheCellsAndTheHeadingFollows();
    void keyboardMovesThroughRowsAndTabLeaves();
    void enterActsOnTheRowOrPressesTheDefault_data();
    void enterActsOnTheRowOrPressesTheDefault();
    void textExportRoundTrip();
    void cellTextIsOneLine_data();
    void cellTextIsOneLine();
    void awkwardTextStaysInItsColumn();
    void printShowsHeaderFooterCaptionsAndRewrittenRows();
    void printMarginsFollowThePageSetup();
    void printDialogsFollowTheFlag_data();
    void printDialogsFollowTheFlag();
    void printerThatWillNotStartIsAFailure();
    void noPrinterAsksWhereThePdfGoes_data();
    void noPrinterAsksWhereThePdfGoes();
    void aPrintoutThatCannotBeReadBackReplacesNothing();
    void printButton_data();
    void printButton();
    void saveAs_data();
    void saveAs();
    void modalFormLoadsOnceShowsModallyAndUnloads();
    void windowGridInItsDesignFont_data();
    void windowGridInItsDesignFont();

private:
    // Declared before the installer, which is built on a reference to it. Members are destroyed in
    // reverse order, so the prompter outlives the installer even when cleanup has stopped early.
    ScriptedPrompter m_prompter;
    // Held only from init to cleanup, so that the scripted prompter stands in for the real dialogs
    // just while a test runs.
    std::unique_ptr<PrompterInstaller> m_installer;
    // A fresh directory for every data row, deleted with its contents when the pointer is reset.
    // Tests that list the directory afterwards depend on it starting empty.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Grid::init()
{
    // The prompter lives as long as the test object, so what one data row scripted or recorded has
    // to be emptied here before the next one.
    m_prompter.clear();
    m_installer = std::make_unique<PrompterInstaller>(m_prompter);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Grid::cleanup()
{
    // The two static cleanups come first because a QVERIFY that does not hold returns from the
    // function at once. After the check, an armed write fault or a waiting modal step could carry
    // over into the next test.
    Faults::clearAll();
    ModalDriver::clear();
    // Every test is held to this, even one that never looks at the prompter: a dialog or message
    // that it did not script makes it fail here.
    QVERIFY(m_prompter.unexpected().isEmpty());
    m_installer.reset();
    m_dir.reset();
}

void tst_Grid::rowsFillTheColumns_data()
{
    // "cells" is what the four columns read, "fields" is everything the row itself holds. They
    // differ when a line has fewer or more fields than there are columns.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("as many fields as columns")
        << "Auto Reply\t\\Sales\t-1\tE1" << QStringList{"Auto Reply", "\\Sales", "-1", "E1"}
        << QStringList{"Auto Reply", "\\Sales", "-1", "E1"};
    // Two fields under four columns: the last two columns read as empty, yet the row still reports
    // two cells, so nothing is padded in storage.
    QTest::newRow("fewer fields leave the rest empty")
        << "Auto Reply\t\\Sales" << QStringList{"Auto Reply", "\\Sales", "", ""}
        << QStringList{"Auto Reply", "\\Sales"};
    QTest::newRow("an empty line gives an empty row")
        << "" << QStringList{"", "", "", ""} << QStringList{""};
    // Six fields under four columns: the last two have no column to show them but remain readable
    // by position. The text export writes them out too.
    QTest::newRow("more fields than columns are kept")
        << "a\tb\t0\tE1\textra\tmore" << QStringList{"a", "b", "0", "E1"}
        << QStringList{"a", "b", "0", "E1", "extra", "more"};
    QTest::newRow("empty fields in between stay in place")
        << "a\t\t-1" << QStringList{"a", "", "-1", ""} << QStringList{"a", "", "-1"};
}

void tst_Grid::rowsFillTheColumns()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, fields);
    GridModel model;
    model.setColumns(agentColumns());
    // A row goes in ahead of the one under test, so the checks address row 1 and can also tell
    // whether filling it disturbed row 0.
    model.addRow(rowOf(QStringLiteral("first\trow")));
    model.addRow(rowOf(line));
    QCOMPARE(model.rowCount(), 2);
    QStringList got;
    // Walks the columns, not the row's own cells, so a short row is also read past its end, where
    // the model has to answer with empty text.
    for (int c = 0; c < model.columnCount(); ++c)
        got << model.cell(1, c);
    QCOMPARE(got, cells);
    QCOMPARE(cellsOf(model, 1), fields);
    // The row before is untouched.
    QCOMPARE(model.cell(0, 1), QStringLiteral("row"));
}

void tst_Grid::checkBoxAndHiddenColumns()
{
    // The test covers the check box twice: first as the roles the model returns, then as pixels on
    // screen, because right roles alone do not prove that the box is drawn in the middle of its
    // cell.
    Grid grid;
    grid.setObjectName(QStringLiteral("SSDBGrid1"));
    grid.setColumns(agentColumns());
    grid.rows()->addRows(rowsOf({QStringLiteral("a\t\\Sales\t-1\tE1"), QStringLiteral("b\t\\HR\t0\tE2")}));
    grid.resize(800, 300);
    grid.show();
    // Column widths, visualRect and the grab below need a window that has been laid out and
    // painted.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    GridModel *model = grid.rows();
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Folder"));
    // Check boxes: checked for "-1" only, centred, no text of their own.
    QCOMPARE(model->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A valid display value would make the view paint "-1" next to the box.
    QVERIFY(!model->index(0, 2).data(Qt::DisplayRole).isValid());
    QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    // In a text column the role must be invalid, not merely "unchecked": Qt's item views draw a
    // box wherever this role returns a value.
    QVERIFY(!model->index(0, 1).data(Qt::CheckStateRole).isValid());
    // Twips to pixels at the screen's resolution; the width-0 column hidden
    // but still holding its field.
    QCOMPARE(grid.columnWidth(1), qRound(1488 * grid.logicalDpiX() / 1440.0));
    // The default width is not converted from twips but left to the header's default section size.
    QCOMPARE(grid.columnWidth(0), grid.horizontalHeader()->defaultSectionSize());
    QVERIFY(grid.isColumnHidden(3));
    QVERIFY(!grid.isColumnHidden(2));
    QCOMPARE(model->cell(1, 3), QStringLiteral("E2"));
    // The box is drawn in the middle of its cell, ticked for the checked
    // row only: the two cells differ there, and their left quarters are
    // plain.
    grid.clearSelection();
    // A selection or focus frame in one of the two rows would colour its cell and count as
    // differing pixels in the comparisons below.
    grid.setCurrentIndex({});
    const QImage shot = grid.viewport()->grab().toImage();
    // Cuts out part of a check-box cell, given as fractions of its width. Two pixels are left off
    // at the top and at the bottom so that grid lines stay out of the picture.
    const auto region = [&](int row, qreal from, qreal to) {
        const QRect cell = grid.visualRect(model->index(row, 2));
        const QRect part(cell.left() + int(cell.width() * from), cell.top() + 2,
                         int(cell.width() * (to - from)), cell.height() - 4);
        // visualRect gives logical coordinates and the grabbed image holds device pixels, hence
        // the scaling: at a ratio of 2, the point (100, 30) lies at pixel (200, 60).
        return shot.copy(QRect(part.topLeft() * shot.devicePixelRatio(),
                               part.size() * shot.devicePixelRatio()));
    };
    // Counts the pixels that differ at the same position. It walks the size of the first image, so
    // the second must be at least as large.
    const auto marked = [](const QImage &image, const QImage &against) {
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != against.pixel(x, y);
        }
        return differing;
    };
    // The strip from 5% to 25% of the unchecked cell lies left of the box, and its first pixel
    // gives the cell's background colour.
    const QImage plain = region(1, 0.05, 0.25);
    // A plain image the size of the middle part, filled with that colour, so that whatever differs
    // from it belongs to the box.
    QImage background(region(1, 0.35, 0.65).size(), plain.format());
    background.fill(plain.pixel(0, 0));
    // A whole box outline in the unchecked cell, and a tick more in the
    // checked one.
    QVERIFY(marked(region(1, 0.35, 0.65), background) >= 20);
    // Both middles contain the same outline, which cancels out, so the pixels still differing are
    // the tick.
    QVERIFY(marked(region(0, 0.35, 0.65), region(1, 0.35, 0.65)) >= 6);
    // The background image covers 30% of the cell's width and the strip 20%, so the strip's
    // rectangle fits inside it. In a cell 100 pixels wide that is 30 against 20. Zero differences
    // mean that the checked cell has nothing drawn at its left.
    QCOMPARE(marked(region(0, 0.05, 0.25), background.copy(plain.rect())), 0);
    // A refill keeps the hidden column hidden.
    model->clear();
    // addRows ends in a model reset, as manyRowsResetTheModelOnce shows, so hiding and widths are
    // checked again after it.
    model->addRows(rowsOf({QStringLiteral("c\t\\Sales\t0\tE3")}));
    QVERIFY(grid.isColumnHidden(3));
    QCOMPARE(grid.columnWidth(1), qRound(1488 * grid.logicalDpiX() / 1440.0));
    // New rows do not make one of themselves current; -1 stands for no current row.
    QCOMPARE(grid.currentRow(), -1);
}

void tst_Grid::captionStripStandsAboveTheHeadings()
{
    Grid grid;
    grid.setColumns(agentColumns());
    grid.rows()->addRow(rowOf(QStringLiteral("a\tb")));
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The strip exists from the start and is merely hidden while there is no caption, so one
    // pointer serves for the whole test.
    auto *strip = grid.findChild<QLabel *>(QStringLiteral("gridCaption"));
    QVERIFY(strip);
    QVERIFY(!strip->isVisible());
    // The top of the rows without a caption, in the grid's coordinates. It is used twice: to
    // measure how far the strip pushes the rows down, and to check that they return once the
    // caption is gone.
    const int rowTopWithout = grid.viewport()->mapTo(&grid, QPoint(0, 0)).y();

    // The spy has to exist before the caption is set, since it records only what is emitted
    // afterwards.
    QSignalSpy changed(&grid, &Grid::captionChanged);
    grid.setCaption(QStringLiteral("\\Public Folders\\Expenses"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->text(), QStringLiteral("\\Public Folders\\Expenses"));
    // Strip, then headings, then rows, none over another, across the grid.
    const QRect heading = grid.horizontalHeader()->geometry();
    // The headers and the viewport are direct children of the table, so their geometries share one
    // coordinate system and compare without mapping.
    const QRect rows = grid.viewport()->geometry();
    // QRect::bottom is top + height - 1, so the strict comparison still lets the two touch: a
    // strip at 0 with height 20 has bottom 19, and headings starting at 20 pass.
    QVERIFY(strip->geometry().bottom() < heading.top());
    QVERIFY(heading.bottom() < rows.top());
    // The rows move down by exactly the strip's height, with no gap and no overlap, whatever
    // height the style gives the strip.
    QCOMPARE(rows.top() - rowTopWithout, strip->height());
    // The header at the side has to move down with the rows, or its sections would no longer line
    // up with them.
    QCOMPARE(grid.verticalHeader()->geometry().top(), rows.top());
    QVERIFY(strip->width() >= rows.width());
    // A relayout (a resize, a refill) keeps it so.
    grid.resize(700, 320);
    grid.rows()->addRows(rowsOf({QStringLiteral("c"), QStringLiteral("d")}));
    // A view may put off part of its layout until control returns to the event loop, so pending
    // events are handled before measuring again.
    QCoreApplication::processEvents();
    QCOMPARE(grid.viewport()->geometry().top(), rows.top());
    QVERIFY(grid.horizontalHeader()->geometry().bottom() < grid.viewport()->geometry().top());

    grid.setCaption(QString());
    QVERIFY(!strip->isVisible());
    // The strip hides at once, but the rows may move up only on a later turn of the event loop, so
    // this comparison is retried while the one above is not.
    QTRY_COMPARE(grid.viewport()->mapTo(&grid, QPoint(0, 0)).y(), rowTopWithout);
}

void tst_Grid::manyRowsResetTheModelOnce()
{
    GridModel model;
    model.setColumns(agentColumns());
    // The spies are attached after setColumns, so whatever that call signals does not count
    // towards the single reset expected below.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("agent %1\t\\Folder %1\t0\tE%1").arg(i);
    model.addRows(rowsOf(lines));
    // One reset and no insert signals, however many rows come in. An attached view then rebuilds
    // itself once instead of 5000 times.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserts.size(), 0);
    QCOMPARE(model.rowCount(), 5000);
    QCOMPARE(model.cell(4999, 3), QStringLiteral("E4999"));
}

void tst_Grid::modelPassesTheModelTester()
{
    GridModel model;
    // The tester is attached before the first change so that it sees every signal from the empty
    // model onwards. In QtTest mode a broken model rule is reported as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns(agentColumns());
    model.addRow(rowOf(QStringLiteral("a\tb")));
    // One row with more fields than columns and one from a null string, which becomes a single
    // empty cell, in the same call.
    model.addRows(rowsOf({QStringLiteral("c\td\t-1\tE\tx"), QString()}));
    // Drops to two columns while rows still hold four and five fields, so the model must keep the
    // columns it reports apart from the cells it stores.
    model.setColumns(agentColumns().mid(0, 2));
    model.clear();
    // A row added after clear checks that the emptied model is still in order.
    model.addRow(rowOf(QStringLiteral("e")));
}

void tst_Grid::fontKeysStepTheCellsAndTheHeadingFollows()
{
    Grid grid;
    // Cells and heading get different families and the same size, so a later check can tell
    // whether a key copied the whole font or only its size.
    QFont cells(QStringLiteral("DejaVu Sans"));
    cells.setPointSizeF(7.8);
    grid.setCellFont(cells);
    QFont heading(QStringLiteral("DejaVu Serif"));
    heading.setPointSizeF(7.8);
    heading.setBold(true);
    grid.setHeadingFont(heading);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Switched off, the keys do nothing.
    QTest::keyRelease(&grid, Qt::Key_F7);
    QCOMPARE(grid.cellFont().pointSizeF(), 7.8);

    grid.setFontKeysEnabled(true);
    // At the design size F6 is below its limit: nothing changes but the
    // heading is aligned anyway.
    grid.setHeadingFont([&] { QFont f = heading; f.setPointSizeF(11); return f; }());
    // The heading was just set to 11 points. F6 leaves the cells at 7.8 and still brings the
    // heading down to them, from 11 to 7.8.
    QTest::keyRelease(&grid, Qt::Key_F6);
    QCOMPARE(grid.cellFont().pointSizeF(), 7.8);
    QCOMPARE(grid.headingFont().pointSizeF(), 7.8);

    // One step up is 2 points, 7.8 to 9.8, for both fonts. The keys act on release, which is why
    // no press is sent.
    QTest::keyRelease(&grid, Qt::Key_F7);
    QCOMPARE(grid.cellFont().pointSizeF(), 9.8);
    QCOMPARE(grid.headingFont().pointSizeF(), 9.8);
    QTest::keyRelease(&grid, Qt::Key_F6);
    // From 9.8 the step down is allowed and ends at the starting size. QCOMPARE compares doubles
    // approximately, so the rounding left over from adding and subtracting 2 does not matter.
    QCOMPARE(grid.cellFont().pointSizeF(), 7.8);
    // The heading keeps its own face; only the size follows.
    QCOMPARE(grid.headingFont().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(grid.headingFont().bold());
    QCOMPARE(grid.cellFont().family(), QStringLiteral("DejaVu Sans"));
}

namespace {

// A grid of three rows over a default button and one other, in a dialog
// that is active with the keyboard in the grid.
struct KeyboardWindow
{
    // Must stay the first member: the other initialisers pass its address as parent, and the
    // dialog deletes them when it is destroyed.
    QDialog dialog;
    Grid *grid = new Grid(&dialog);
    QPushButton *deflt = new QPushButton(QStringLiteral("&Default"), &dialog);
    QPushButton *other = new QPushButton(QStringLiteral("&Other"), &dialog);

    // Returns false when the dialog does not become active or the grid does not get the focus in
    // time. Callers check the result, because keys sent without focus would not test the same
    // path.
    bool open()
    {
        // The two flags are left out, so both are plain text columns.
        grid->setColumns({{QStringLiteral("A"), 1000}, {QStringLiteral("B"), 1000}});
        grid->rows()->addRows(rowsOf({QStringLiteral("a1\tb1"), QStringLiteral("a2\tb2"),
                                QStringLiteral("a3\tb3")}));
        deflt->setDefault(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and such a button takes
        // over as default when it gets the focus. Switching that off keeps Enter tied to the first
        // button.
        other->setAutoDefault(false);
        grid->setGeometry(0, 0, 300, 150);
        deflt->move(0, 160);
        other->move(120, 160);
        dialog.resize(300, 200);
        dialog.show();
        dialog.activateWindow();
        // A widget has the focus only while its window is active, so activation is awaited first
        // and the focus is set after it.
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        grid->setFocus();
        return QTest::qWaitFor([this] { return grid->hasFocus(); });
    }
};

} // namespace

void tst_Grid::keyboardMovesThroughRowsAndTabLeaves()
{
    KeyboardWindow w;
    QVERIFY(w.open());
    Grid *grid = w.grid;
    // A fixed starting cell, so the row and column numbers below follow from the keys alone.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 1);
    // Moving selects the whole row the keyboard lands on.
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    // selectedRows lists a row only when all its columns are selected, so one entry for row 1 also
    // shows that row 0 was let go.
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 1);
    // The current cell still moves sideways within a row, although whole rows are selected.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentIndex().column(), 1);
    // With Ctrl, End and Home jump between rows, here to the last of three (2) and back to the
    // first (0), instead of staying within the row.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->currentRow(), 2);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid->currentRow(), 0);

    // Tab leaves for the buttons instead of walking the cells; Shift+Tab
    // from there comes back.
    QTest::keyClick(grid, Qt::Key_Tab);
    QTRY_VERIFY(!grid->hasFocus());
    // Either button is accepted, so the test does not depend on the order in which Tab visits
    // them.
    QVERIFY(w.deflt->hasFocus() || w.other->hasFocus());
    // Sent to whichever widget has the focus now, since the grid no longer has it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_VERIFY(grid->hasFocus());
    // Leaving and coming back does not move the current row, so a user returns to where they left.
    QCOMPARE(grid->currentRow(), 0);
}

void tst_Grid::enterActsOnTheRowOrPressesTheDefault_data()
{
    // Keys and modifiers are carried as ints and cast back in the test.
    QTest::addColumn<bool>("enterActs");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("enteredRow"); // -1: no rowEntered
    QTest::addColumn<bool>("defaultPressed");
    QTest::newRow("Return on a row") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << 1 << false;
    // The keypad key arrives with KeypadModifier set, so the grid must not require "no modifiers"
    // outright, or this key would be passed over.
    QTest::newRow("keypad Enter on a row") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << false;
    // Nothing at all may happen here: the grid does not take the key as Enter on the row, and
    // QDialog presses its default button only for Enter without Ctrl.
    QTest::newRow("Ctrl+Return is not Enter on the row")
        << true << int(Qt::Key_Return) << int(Qt::ControlModifier) << -1 << false;
    // With the feature off, the grid must let the key through to the dialog, which then presses
    // the default button.
    QTest::newRow("switched off, Enter presses the default button")
        << false << int(Qt::Key_Return) << int(Qt::NoModifier) << -1 << true;
}

void tst_Grid::enterActsOnTheRowOrPressesTheDefault()
{
    QFETCH(bool, enterActs);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, enteredRow);
    QFETCH(bool, defaultPressed);
    KeyboardWindow w;
    QVERIFY(w.open());
    w.grid->setEnterActsOnRow(enterActs);
    // Row 1, not 0, so that a signal carrying a default value of 0 would not pass for the right
    // row.
    w.grid->selectRow(1);
    // Both outcomes are watched in every case: when the grid acts on Enter, the default button
    // must not be pressed as well.
    QSignalSpy entered(w.grid, &Grid::rowEntered);
    QSignalSpy pressed(w.deflt, &QPushButton::clicked);
    QTest::keyClick(w.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entered.size(), enteredRow < 0 ? 0 : 1);
    // Looks at the signal's argument only when one is expected, as first() needs a list that is
    // not empty.
    if (enteredRow >= 0)
        QCOMPARE(entered.first().first().toInt(), enteredRow);
    QCOMPARE(pressed.size(), defaultPressed ? 1 : 0);
}

void tst_Grid::textExportRoundTrip()
{
    GridModel model;
    model.setColumns(agentColumns());
    // One row of each kind: as many fields as columns, fewer, more, and one with quotes, a comma
    // and a letter outside ASCII.
    const QStringList lines = {
        QStringLiteral("Auto Reply\t\\Public Folders\\Sales\t-1\tE1"),
        QStringLiteral("short\t\\HR"),
        QStringLiteral("wide\tb\t0\tE3\textra"),
        QStringLiteral("Zürich \"quoted\", with comma\t\\Ventes\t0\tE4"),
    };
    model.addRows(rowsOf(lines));
    // The export is bytes in the local 8-bit encoding, so the expected text below is converted in
    // the same way before comparing.
    const QByteArray text = gridText(model);
    // CR LF after each line, no quoting, empty cells written out.
    QCOMPARE(text,
             QStringLiteral("Auto Reply\t\\Public Folders\\Sales\t-1\tE1\r\n"
                            "short\t\\HR\t\t\r\n"
                            "wide\tb\t0\tE3\textra\r\n"
                            "Zürich \"quoted\", with comma\t\\Ventes\t0\tE4\r\n")
                 .toLocal8Bit());

    // Read back into a grid of the same columns, the rows are the same.
    GridModel back;
    back.setColumns(agentColumns());
    // Four lines, each ending in CR LF, split into five pieces, the last of them empty. takeLast
    // checks that piece and removes it; left in, it would become a fifth, blank row.
    QStringList read = QString::fromLocal8Bit(text).split(QStringLiteral("\r\n"));
    QCOMPARE(read.takeLast(), QString());
    back.addRows(rowsOf(read));
    QCOMPARE(back.rowCount(), model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        // Compared column by column, not by the fields stored: the short row went out padded to
        // four fields, so it returns with four where the original held two. Its texts and its
        // export line are still equal.
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(back.cell(row, c), model.cell(row, c));
        QCOMPARE(gridRowLine(back, row), gridRowLine(model, row));
    }
    // The fifth field has no column, yet it is written and read back like the others.
    QCOMPARE(cellsOf(back, 2).last(), QStringLiteral("extra"));

    GridModel empty;
    // Without rows the export has no bytes at all, not even a line ending.
    QCOMPARE(gridText(empty), QByteArray());
}

void tst_Grid::cellTextIsOneLine_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");  // on screen and in the text export
    QTest::addColumn<QString>("lines"); // on paper
    QTest::newRow("plain text") << QVariant("Auto Reply") << "Auto Reply" << "Auto Reply";
    // A tab is replaced on paper too, unlike a line break, since it also separates the cells of
    // the export: kept there, it would push the rest of the row one column on.
    QTest::newRow("a tab is a blank") << QVariant("Tab\there") << "Tab here" << "Tab here";
    QTest::newRow("a line feed") << QVariant("Line\nbreak") << "Line break" << "Line\nbreak";
    // The pair counts as one break. Replacing CR and LF one by one would give two blanks on screen
    // and an empty line on paper.
    QTest::newRow("CR LF is one line break")
        << QVariant("Line\r\nbreak") << "Line break" << "Line\nbreak";
    QTest::newRow("a lone CR") << QVariant("Line\rbreak") << "Line break" << "Line\nbreak";
    QTest::newRow("a Unicode line separator")
        << QVariant(QStringLiteral("Line\u2028break")) << "Line break" << "Line\nbreak";
    QTest::newRow("commas and quotes stay")
        << QVariant("Comma, \"quoted\"") << "Comma, \"quoted\"" << "Comma, \"quoted\"";
    // The text depends on the value's type, not on its column: a bool gives its mark even in a
    // plain text column.
    QTest::newRow("checked") << QVariant(true) << "-1" << "-1";
    QTest::newRow("unchecked") << QVariant(false) << "0" << "0";
    // An empty value gives empty text, not the mark for unchecked.
    QTest::newRow("nothing") << QVariant() << "" << "";
    QTest::newRow("a number") << QVariant(7) << "7" << "7";
}

void tst_Grid::cellTextIsOneLine()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, lines);
    QCOMPARE(gridCellText(value), text);
    QCOMPARE(gridCellLines(value), lines);
    GridModel model;
    model.setColumns(agentColumns());
    // The value goes into the fourth column, a text column, and not the third, where the check box
    // would take the place of its text. The second pair of braces is the row's object, left empty.
    model.addRow({{QString(), QString(), QVariant(), value}, {}});
    // cell and data differ on purpose: cell gives the one-line text, while the display data keeps
    // its line breaks and leaves it to the delegate to flatten them on screen.
    QCOMPARE(model.cell(0, 3), text);
    QCOMPARE(model.index(0, 3).data().toString(), lines);
    // What the grid shows of it, and what the text export writes.
    Grid grid;
    // A cast that yields null means the grid no longer uses a styled item delegate, and
    // displayText could not be called.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(model.index(0, 3).data(), QLocale()), text);
    // Three empty cells come first, hence three tabs. The empty value in the check-box column is
    // written as nothing, not as "0".
    QCOMPARE(QString::fromLocal8Bit(gridText(model)), QStringLiteral("\t\t\t") + text + "\r\n");
}

// A name with a tab, a path with a line break: every cell stays in its own
// column on screen, in the text export and on paper (where the path's
// second line prints under its first, in the same column), and the row's
// object is no cell at all.
void tst_Grid::awkwardTextStaysInItsColumn()
{
    // Without the tool the test fails instead of being skipped, so a machine that lacks it does
    // not look as if the printout had been checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: tools/install-deps.sh installs poppler-utils");
    GridModel model;
    model.setColumns(agentColumns().mid(0, 3));
    // Each row is built as its cells followed by its object, whose two strings the model returns
    // under EntryIdRole and StoreIdRole.
    model.addRows({{{QStringLiteral("Tab\tName"), QStringLiteral("\\Line\nBreak"), true},
                    {QStringLiteral("E1"), QStringLiteral("S1")}},
                   {{QStringLiteral("Comma, \"q\""), QStringLiteral("\\Sales"), false},
                    {QStringLiteral("E2"), QStringLiteral("S2")}}});
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Tab Name"));
    QCOMPARE(model.cell(0, 1), QStringLiteral("\\Line Break"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("\\Line\nBreak"));
    QCOMPARE(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // value returns what was stored, tab included; only the texts made from it are cleaned up.
    QCOMPARE(model.value(0, 0).toString(), QStringLiteral("Tab\tName"));
    // The identifiers are reachable from any column, so code holding some index of a row need not
    // first look for a particular cell.
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(model.index(0, c).data(GridModel::EntryIdRole).toString(), QStringLiteral("E1"));
        QCOMPARE(model.index(1, c).data(GridModel::StoreIdRole).toString(), QStringLiteral("S2"));
    }
    QCOMPARE(model.object(1), (RowObject{QStringLiteral("E2"), QStringLiteral("S2")}));
    // The identifiers do not appear in the export either: three cells make three fields, with no
    // hidden extras at the end.
    QCOMPARE(gridText(model), QByteArray("Tab Name\t\\Line Break\t-1\r\n"
                                         "Comma, \"q\"\t\\Sales\t0\r\n"));

    const QString pdf = m_dir->filePath(QStringLiteral("awkward.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    GridPrintJob job;
    job.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    // The last argument switches the dialogs off, so the job goes straight to the PDF set on the
    // printer.
    QCOMPARE(printGridCommand(model, job, printer, false), PrintOutcome::Printed);
    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    // The row's first line: the name whole under "Name", the path's first
    // line under "Folder"; the path's second line under its first.
    const QList<PdfWord> row = pages.first().lineOf(QStringLiteral("Tab"));
    QStringList words;
    for (const PdfWord &w : row)
        words << w.text;
    // The PDF is read back as single words, so the name counts as two. "Break" is not among them
    // because it prints on a line of its own, and the check box prints as its mark.
    QCOMPARE(words, (QStringList{"Tab", "Name", "\\Line", "-1"}));
    const QList<PdfWord> captions = pages.first().lineOf(QStringLiteral("Folder"));
    QCOMPARE(captions.size(), 3);
    // The captions stand in column order: 0 "Name", 1 "Folder", 2 "New". The name has to end left
    // of where the second column's caption begins.
    QVERIFY(row.at(1).xMax < captions.at(1).xMin);
    QVERIFY(row.at(2).xMin >= captions.at(1).xMin - 1);
    const QList<PdfWord> second = pages.first().lineOf(QStringLiteral("Break"));
    QCOMPARE(second.size(), 1);
    // Positions on the page grow downwards, so a larger yMin means further down.
    QVERIFY(second.first().yMin > row.first().yMin);
    QVERIFY(qAbs(second.first().xMin - row.at(2).xMin) < 1);
    QVERIFY(second.first().xMax < captions.at(2).xMin);
    QVERIFY(!pages.first().text().contains(QStringLiteral("E1")));
}

void tst_Grid::printShowsHeaderFooterCaptionsAndRewrittenRows()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: tools/install-deps.sh installs poppler-utils");
    GridModel model;
    model.setColumns(agentColumns());
    QStringList lines;
    // 150 rows are enough to need a second page, and each carries its number in the name, the
    // folder and the hidden identifier, so the texts can be searched for afterwards.
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("Agent%1\t\\Public\\Sales%1\t-1\tSECRETID%1").arg(i);
    model.addRows(rowsOf(lines));

    GridPrintJob job;
    job.setup.marginInches = 0.5;
    // A tab divides the parts: what stands before it goes to the left, what follows to the centre.
    // The footer starts with a tab and so has an empty left part.
    job.setup.header = QStringLiteral("LeftCaption\tCentredTitle");
    job.setup.footer = QStringLiteral("\tFooterLine");
    job.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    QList<int> hookedRows;
    // The hook gets the row's texts by reference and may change them before they are drawn. It
    // also notes each call, which is how the test knows how often it ran.
    job.rowPrint = [&hookedRows](int row, QStringList &cells) {
        hookedRows << row;
        if (row == 3)
            cells[1] = QStringLiteral("REWRITTEN");
        // The check-box mark is replaced in every row: "-1" prints as X, anything else as blank.
        cells[2] = cells[2] == QStringLiteral("-1") ? QStringLiteral("X") : QString();
    };

    const QString pdf = m_dir->filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Fixes the paper, as the checks on position and number of pages below should not hang on the
    // printer's default size.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QCOMPARE(printGridCommand(model, job, printer, false), PrintOutcome::Printed);
    QVERIFY(m_prompter.prompts().isEmpty());

    const QList<PdfPage> pages = readPdf(pdf);
    // With a single page, the checks in the loop could not show that headers and captions repeat.
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    for (const PdfPage &page : pages) {
        // The left part of the header at the left margin, the centred part
        // and the footer about the middle of the page.
        const QList<PdfWord> header = page.lineOf(QStringLiteral("LeftCaption"));
        QVERIFY(!header.isEmpty());
        // PDF positions count 72 points to the inch, so a margin of 0.5 inch is 36 points, with 3
        // points allowed either way.
        QVERIFY2(qAbs(header.first().xMin - 36) < 3, qPrintable(QString::number(header.first().xMin)));
        const QList<PdfWord> centred = page.lineOf(QStringLiteral("CentredTitle"));
        // lineOf returns the whole line a word stands on, so the left part comes first and the
        // centred title last.
        QCOMPARE(centred.size(), 2);
        QVERIFY(qAbs((centred.last().xMin + centred.last().xMax) / 2 - page.width / 2) < 3);
        // The footer's own text centred, the page number at its right.
        const QList<PdfWord> footer = page.lineOf(QStringLiteral("FooterLine"));
        // Five words: "FooterLine", "Page", the page's number, "of" and the number of pages. The
        // indexes below follow this order.
        QCOMPARE(footer.size(), 5);
        QCOMPARE(footer.first().text, QStringLiteral("FooterLine"));
        // Only the first word is measured: the page number stands on the same line and would pull
        // the centre to the right.
        QVERIFY(qAbs(centreOf(footer.mid(0, 1)) - page.width / 2) < 3);
        QVERIFY(footer.first().yMin > page.height * 0.8);
        QCOMPARE(footer.at(1).text + footer.at(3).text, QStringLiteral("Pageof"));
        QCOMPARE(footer.at(4).text, QString::number(pages.size()));
        // The right edge mirrors the left: on a Letter page 612 points wide, the last word ends
        // near 612 - 36 = 576.
        QVERIFY2(qAbs(footer.last().xMax - (page.width - 36)) < 3,
                 qPrintable(QString::number(footer.last().xMax)));
        // The captions head every page, hidden columns print nothing.
        const QList<PdfWord> captions = page.lineOf(QStringLiteral("Folder"));
        QStringList captionTexts;
        for (const PdfWord &w : captions)
            captionTexts << w.text;
        QCOMPARE(captionTexts, (QStringList{"Name", "Folder", "New"}));
        QVERIFY(!page.text().contains(QStringLiteral("SECRETID")));
        QVERIFY(!page.text().contains(QStringLiteral("Entry")));
    }
    // The pages are joined with a blank after each, so the searches below that end in a blank also
    // find a word at the very end of a page.
    QString all;
    for (const PdfPage &page : pages)
        all += page.text() + QLatin1Char(' ');
    // Every row printed once, row 3 as the hook rewrote it, the grid's own
    // cell unchanged.
    QCOMPARE(hookedRows.size(), 150);
    QVERIFY(all.contains(QStringLiteral("Agent149")));
    QVERIFY(all.contains(QStringLiteral("REWRITTEN")));
    // The blank at the end matters: without it "Sales3" would also be found in "Sales30" to
    // "Sales39", which are printed as they are.
    QVERIFY(!all.contains(QStringLiteral("\\Public\\Sales3 ")));
    QVERIFY(all.contains(QStringLiteral("\\Public\\Sales4 ")));
    QVERIFY(!all.contains(QStringLiteral("-1")));
    // The hook worked on copies of the texts, so the grid on screen keeps the folder and the mark
    // it had.
    QCOMPARE(model.cell(3, 1), QStringLiteral("\\Public\\Sales3"));
    QCOMPARE(model.cell(3, 2), QStringLiteral("-1"));
}

void tst_Grid::printMarginsFollowThePageSetup()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: tools/install-deps.sh installs poppler-utils");
    GridModel model;
    // A single column of 4995 twips, about 3.5 inches, so the table fits between margins of 1.5
    // inches.
    model.setColumns({{QStringLiteral("Recipient"), 4995, false, false}});
    model.addRow(rowOf(QStringLiteral("ann")));
    GridPrintJob job;
    job.setup.marginInches = 1.5;
    // The tab at the end leaves the centred part empty, the opposite case to the footer below it.
    job.setup.header = QStringLiteral("Left\t");
    job.setup.footer = QStringLiteral("\tApprove: 2 - Reject: 1");
    const QString pdf = m_dir->filePath(QStringLiteral("votes.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QCOMPARE(printGridCommand(model, job, printer, false), PrintOutcome::Printed);
    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    // 1.5 inches are 108 points. Header and table must start at the same margin, so both are
    // measured.
    QVERIFY(qAbs(pages[0].lineOf(QStringLiteral("Left")).first().xMin - 108) < 3);
    QVERIFY(qAbs(pages[0].lineOf(QStringLiteral("Recipient")).first().xMin - 108) < 3);
    QVERIFY(pages[0].text().contains(QStringLiteral("Approve: 2 - Reject: 1")));
}

void tst_Grid::printDialogsFollowTheFlag_data()
{
    QTest::addColumn<bool>("showDialogs");
    QTest::addColumn<int>("setupAnswer"); // -1 not asked, 0 cancel, 1 OK
    QTest::addColumn<int>("printAnswer");
    QTest::addColumn<bool>("printed");
    QTest::newRow("dialogs off: straight to the printer") << false << -1 << -1 << true;
    QTest::newRow("both dialogs accepted") << true << 1 << 1 << true;
    // The print dialog comes second, so cancelling the page setup has to stop the command before
    // it: printAnswer stays -1 and no answer is scripted for it.
    QTest::newRow("page setup cancelled: no print dialog") << true << 0 << -1 << false;
    QTest::newRow("print dialog cancelled") << true << 1 << 0 << false;
}

void tst_Grid::printDialogsFollowTheFlag()
{
    QFETCH(bool, showDialogs);
    QFETCH(int, setupAnswer);
    QFETCH(int, printAnswer);
    QFETCH(bool, printed);
    GridModel model;
    model.setColumns(agentColumns());
    model.addRow(rowOf(QStringLiteral("a\tb")));
    // An answer is scripted only for a dialog that should appear. One that appears without an
    // answer is caught in cleanup, and an answer left over is caught by verifyAllConsumed below.
    if (setupAnswer >= 0)
        m_prompter.expectPageSetup(setupAnswer == 1);
    if (printAnswer >= 0)
        m_prompter.expectPrint(printAnswer == 1);

    const QString pdf = m_dir->filePath(QStringLiteral("flag.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    GridPrintJob job;
    job.setup.header = QStringLiteral("\tTitle");
    QCOMPARE(printGridCommand(model, job, printer, showDialogs),
             printed ? PrintOutcome::Printed : PrintOutcome::Cancelled);
    // The file must not exist after a cancel, which shows that printing had not begun, not just
    // that the right outcome was returned.
    QCOMPARE(QFile::exists(pdf), printed);
    QVERIFY(m_prompter.verifyAllConsumed());
    // A cancelled dialog ends the command without a message.
    QVERIFY(m_prompter.messageTexts().isEmpty());
}

void tst_Grid::printerThatWillNotStartIsAFailure()
{
    GridModel model;
    model.setColumns(agentColumns());
    model.addRow(rowOf(QStringLiteral("a\tb")));
    // A PDF in a directory that is not there: the printer cannot start.
    PrintTarget target;
    // Only the printer is filled in here, so the file name in the failure text has to come from
    // the printer's own output name.
    target.printer = std::make_unique<QPrinter>();
    target.printer->setOutputFormat(QPrinter::PdfFormat);
    // The directory "missing" is not created anywhere, so the file cannot be opened for writing.
    const QString pdf = m_dir->filePath(QStringLiteral("missing/list.pdf"));
    target.printer->setOutputFileName(pdf);
    QCOMPARE(printGridCommand(model, GridPrintJob{}, *target.printer, false), PrintOutcome::Failed);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(printFailedText(target),
             QStringLiteral("The printout failed: the file \"%1\" could not be written.")
                 .arg(QDir::toNativeSeparators(pdf)));
    // The grid layer reports nothing itself: its callers do.
    QVERIFY(m_prompter.prompts().isEmpty());
}

void tst_Grid::noPrinterAsksWhereThePdfGoes_data()
{
    // "printed" tells whether the chosen file ends up holding the new printout. It is false in the
    // first two rows because the printout is left to a printer there and no file is chosen.
    QTest::addColumn<bool>("showDialogs");
    QTest::addColumn<bool>("havePrinter");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("dialogAnswer"); // -1 not asked, 0 cancel, 1 the file
    QTest::addColumn<int>("overwriteAnswer"); // -1 not asked, 0 No, 1 Yes
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("printed");
    QTest::newRow("a printer: straight to it, no dialog")
        << false << true << true << -1 << -1 << false << false;
    QTest::newRow("dialogs shown: the print dialog chooses")
        << true << false << true << -1 << -1 << false << false;
    QTest::newRow("no printer: the chosen new file")
        << false << false << false << 1 << -1 << false << true;
    QTest::newRow("no printer, dialog cancelled: nothing written")
        << false << false << true << 0 << -1 << false << false;
    QTest::newRow("no printer, existing file kept on No")
        << false << false << true << 1 << 0 << false << false;
    // The overwrite question comes only when the chosen file exists, so -1 goes with a new file or
    // a cancelled dialog.
    QTest::newRow("no printer, existing file replaced on Yes")
        << false << false << true << 1 << 1 << false << true;
    QTest::newRow("no printer, failed write keeps the old file whole")
        << false << false << true << 1 << 1 << true << false;
}

void tst_Grid::aPrintoutThatCannotBeReadBackReplacesNothing()
{
    const QByteArray oldPdf = "old printout, whole";
    const QString chosen = m_dir->filePath(QStringLiteral("Agents for May.pdf"));
    QVERIFY(writeFileBytes(chosen, oldPdf));
    m_prompter.expectSaveFile(chosen);
    m_prompter.expectMessage(PromptAnswer::Yes); // replace it
    // No dialogs and no printer: the combination in which the user is asked for a PDF file. The
    // two answers scripted above are used up here, before any page is drawn.
    PrintTarget target = choosePrintTarget(false, false, m_dir->path(),
                                           QStringLiteral("Installed Agents"));
    QVERIFY(target.printer);
    // The pages were drawn, but the drawn file is gone before it is put in
    // place (a cleaned temporary folder, a full disk).
    QVERIFY(QFile::remove(target.printer->outputFileName())
            || !QFile::exists(target.printer->outputFileName()));
    // Scripted only now, because the failure message belongs to the delivery and must not appear
    // while the target is being chosen.
    m_prompter.expectMessage(PromptAnswer::Ok);
    QVERIFY(!deliverPrintout(target));
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    // This is the text without a reason. The variant that gives one is expected in
    // noPrinterAsksWhereThePdfGoes, where the write itself fails.
    QCOMPARE(m_prompter.last().text, kPrintFileFailed.arg(QDir::toNativeSeparators(chosen)));
    // The user agreed to replace the file, but with nothing to put in its place the old contents
    // stay.
    QCOMPARE(fileBytes(chosen), oldPdf);
    QVERIFY(m_prompter.verifyAllConsumed());
}

void tst_Grid::noPrinterAsksWhereThePdfGoes()
{
    QFETCH(bool, showDialogs);
    QFETCH(bool, havePrinter);
    QFETCH(bool, exists);
    QFETCH(int, dialogAnswer);
    QFETCH(int, overwriteAnswer);
    QFETCH(bool, writeFails);
    QFETCH(bool, printed);

    const QByteArray oldPdf = "old printout, whole";
    const QString chosen = m_dir->filePath(QStringLiteral("Agents for May.pdf"));
    // Where a printout used to land on its own, which must stay untouched.
    const QString unchosen = m_dir->filePath(QStringLiteral("Installed Agents.pdf"));
    // The file bears the name the dialog proposes, so the check at the end shows that the proposed
    // name alone does not get a file written.
    QVERIFY(writeFileBytes(unchosen, oldPdf));
    if (exists)
        QVERIFY(writeFileBytes(chosen, oldPdf));
    // An empty optional stands for the cancelled dialog.
    if (dialogAnswer >= 0)
        m_prompter.expectSaveFile(dialogAnswer == 1 ? std::optional<QString>(chosen) : std::nullopt);
    if (overwriteAnswer >= 0)
        m_prompter.expectMessage(overwriteAnswer == 1 ? PromptAnswer::Yes : PromptAnswer::No);
    // The pages are drawn to another file first, so printing still succeeds; the fault strikes
    // only when the result is written to its place, and one message must follow.
    if (writeFails) {
        Faults::set(QStringLiteral("SafeFile.Write"),
                    MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
        m_prompter.expectMessage(PromptAnswer::Ok);
    }

    PrintTarget target = choosePrintTarget(showDialogs, havePrinter, m_dir->path(),
                                           QStringLiteral("Installed Agents"));
    const bool asked = dialogAnswer >= 0;
    // The overwrite answer is 1 for Yes and -1 where no question was needed; both lead to the
    // file. Only 0, the No, stops it.
    const bool toFile = asked && dialogAnswer == 1 && overwriteAnswer != 0;
    // A target without a printer tells the caller to stop. That happens only when the user was
    // asked and gave no file to write to.
    QCOMPARE(bool(target.printer), !asked || toFile);
    QCOMPARE(target.pdfPath, toFile ? chosen : QString());
    if (target.printer && !toFile) {
        // The system's printer as it is, for it or its dialog to handle.
        const QPrinter system(QPrinter::HighResolution);
        // Compared with a printer built on the spot, not with fixed values, so the check holds on
        // machines with and without a printer.
        QCOMPARE(target.printer->outputFormat(), system.outputFormat());
        QCOMPARE(target.printer->outputFileName(), system.outputFileName());
        QCOMPARE(target.printer->docName(), QStringLiteral("Installed Agents"));
    }
    if (toFile) {
        // Drawn apart and put in place whole, so the chosen file is not
        // half a printout while the pages are drawn.
        QCOMPARE(target.printer->outputFormat(), QPrinter::PdfFormat);
        // The pages go to a file outside the test's directory, so nothing half drawn can show up
        // beside the chosen file.
        QVERIFY(!target.printer->outputFileName().startsWith(m_dir->path()));
        GridModel model;
        model.setColumns(agentColumns());
        model.addRow(rowOf(QStringLiteral("Expenses\t\\Sales")));
        QCOMPARE(printGridCommand(model, GridPrintJob{}, *target.printer, false),
                 PrintOutcome::Printed);
        // Between printing and delivery the chosen file has not changed. For a file that does not
        // exist, fileBytes returns "<missing>".
        QCOMPARE(fileBytes(chosen), exists ? oldPdf : QByteArray("<missing>"));
        // Delivery reports whether the new printout is in place, so a caller can tell a failed
        // write from a finished one.
        QCOMPARE(deliverPrintout(target), printed);
    }
    if (printed)
        QVERIFY(fileBytes(chosen).startsWith("%PDF"));
    else if (exists)
        QCOMPARE(fileBytes(chosen), oldPdf);
    QCOMPARE(fileBytes(unchosen), oldPdf);
    QVERIFY(m_prompter.verifyAllConsumed());

    if (asked) {
        // The save dialog has to be the first prompt, ahead of the overwrite question, which needs
        // the name chosen in it.
        const RecordedPrompt &dialog = m_prompter.prompts().first();
        QCOMPARE(dialog.kind, RecordedPrompt::Kind::SaveFile);
        QCOMPARE(dialog.file.title, kNoPrinterSaveTitle);
        QCOMPARE(dialog.file.filter, QStringLiteral("PDF Files (*.pdf)|*.pdf"));
        // The proposed name is the document's name with ".pdf" added.
        QCOMPARE(dialog.file.fileName, QStringLiteral("Installed Agents.pdf"));
        QCOMPARE(dialog.file.initialDir, m_dir->path());
    } else {
        QVERIFY(m_prompter.prompts().isEmpty());
    }
    // Built in the order in which the messages must appear: the question before the write, the
    // failure after it.
    QStringList expected;
    if (overwriteAnswer >= 0)
        expected << chosen + QStringLiteral("\ralready exists. Overwrite?");
    if (writeFails)
        expected << kPrintFileFailedBecause.arg(QDir::toNativeSeparators(chosen),
                                                QStringLiteral("Disk full"));
    QCOMPARE(m_prompter.messageTexts(), expected);
}

void tst_Grid::printButton_data()
{
    // "caller": the caller's PDF printer; "caller, broken": one in a
    // directory that is not there; "caller, none": a factory without a
    // printer; "system": no factory, on a machine without any printer.
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("dialogAnswer"); // -1 not asked, 0 cancel, 1 the file
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("written"); // the file that holds the printout
    QTest::addColumn<bool>("saysWhere"); // the chosen file comes back
    // The placeholders stay in the text because init creates the directory only after this
    // function has run. The test replaces %1 with the path in the absent folder and %2 with the
    // chosen path.
    const QString failed = QStringLiteral(
        "The printout failed: the file \"%1\" could not be written: its folder does not exist.");
    QTest::newRow("the caller's printer, as it stands")
        << "caller" << -1 << false << false << QStringList() << "given.pdf" << false;
    QTest::newRow("the caller's printer on its side")
        << "caller" << -1 << false << true << QStringList() << "given.pdf" << false;
    QTest::newRow("a printer that will not start: the box, nothing written")
        << "caller, broken" << -1 << false << false << QStringList{failed} << "" << false;
    // A factory that returns no printer means that there is nothing to do: no dialog, no message
    // and no file. Leaving the factory out is a different case and leads to the save dialog.
    QTest::newRow("no printer from the factory: nothing at all")
        << "caller, none" << -1 << false << false << QStringList() << "" << false;
    QTest::newRow("no printer: the chosen file, and where it went")
        << "system" << 1 << false << true << QStringList() << "chosen.pdf" << true;
    QTest::newRow("no printer, dialog cancelled: nothing")
        << "system" << 0 << false << false << QStringList() << "" << false;
    QTest::newRow("no printer, the file will not take it: not passed off as printed")
        << "system" << 1 << true << false
        << QStringList{"The printout failed: the file \"%2\" could not be written: Disk full."} << ""
        << false;
}

void tst_Grid::printButton()
{
    QFETCH(QString, printer);
    QFETCH(int, dialogAnswer);
    QFETCH(bool, writeFails);
    QFETCH(bool, landscape);
    QFETCH(QStringList, messages);
    QFETCH(QString, written);
    QFETCH(bool, saysWhere);
    // Only the "system" rows depend on the machine. With a real printer present they would print
    // on paper, so they are skipped there.
    if (printer == QLatin1String("system") && systemHasPrinter())
        QSKIP("this machine has a printer; the printout would go to it");

    const QString given = m_dir->filePath(QStringLiteral("given.pdf"));
    const QString broken = m_dir->filePath(QStringLiteral("gone/given.pdf"));
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.pdf"));
    // The factory stays unset for "system", which is how the setup says that the caller brings no
    // printer of its own.
    PrintButtonSetup setup;
    if (printer == QLatin1String("caller"))
        setup.printer = pdfPrinter(given);
    else if (printer == QLatin1String("caller, broken"))
        setup.printer = pdfPrinter(broken);
    else if (printer == QLatin1String("caller, none"))
        setup.printer = [] { return std::unique_ptr<QPrinter>(); };
    setup.directory = m_dir->path();
    setup.documentName = QStringLiteral("Route Map");
    // The orientation is set only for the landscape rows; otherwise it is left alone and the
    // printer keeps the one it has.
    if (landscape)
        setup.orientation = QPageLayout::Landscape;
    if (dialogAnswer >= 0)
        m_prompter.expectSaveFile(dialogAnswer == 1 ? std::optional<QString>(chosen) : std::nullopt);
    if (writeFails)
        Faults::set(QStringLiteral("SafeFile.Write"),
                    MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
    // One OK for each message expected, so a box too many or too few shows up as an unscripted
    // prompt or an unused answer.
    for (int i = 0; i < messages.size(); ++i)
        m_prompter.expectMessage(PromptAnswer::Ok);

    GridModel model;
    model.setColumns(agentColumns());
    model.addRow(rowOf(QStringLiteral("Expenses\t\\Sales")));
    const QString where = printGridButton(model, GridPrintJob{}, setup);

    // The path is returned only when the user chose the file. With the caller's own printer the
    // result is empty even though the printout succeeded.
    QCOMPARE(where, saysWhere ? chosen : QString());
    QVERIFY(m_prompter.verifyAllConsumed());
    // Taken by reference, so the paths are filled into the list itself before it is compared.
    for (QString &text : messages) {
        text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(broken));
        text.replace(QStringLiteral("%2"), QDir::toNativeSeparators(chosen));
    }
    QCOMPARE(m_prompter.messageTexts(), messages);
    if (!messages.isEmpty()) {
        QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
        QCOMPARE(m_prompter.last().buttons, PromptButtons::Ok);
    }
    if (dialogAnswer >= 0)
        QCOMPARE(m_prompter.prompts().first().file.fileName, QStringLiteral("Route Map.pdf"));
    // Only the one file the printout was meant for, and only when whole.
    QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    // The listing holds the printout alone or nothing at all, so a partly written file or a
    // temporary one left behind would show here.
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    QVERIFY(!QFile::exists(broken));
    if (!written.isEmpty()) {
        const QList<PdfPage> pages = readPdf(m_dir->filePath(written));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].text().contains(QStringLiteral("Expenses")));
        // Orientation is read off the finished page: wider than high only when landscape was asked
        // for.
        QCOMPARE(pages[0].width > pages[0].height, landscape);
    }
}

void tst_Grid::saveAs_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("cancelDialog");
    QTest::addColumn<int>("answer"); // -1 no question, 0 No, 1 Yes
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("fileAfter");
    // The export of one row "a", "b" under two columns, so a saved file can be compared byte for
    // byte.
    const QByteArray newText = "a\tb\r\n";
    const QByteArray oldText = "old contents, whole\r\n";
    QTest::newRow("new file: no question")
        << false << false << -1 << false << int(SaveAsOutcome::Saved) << newText;
    QTest::newRow("existing file, No keeps it")
        << true << false << 0 << false << int(SaveAsOutcome::Cancelled) << oldText;
    QTest::newRow("existing file, Yes replaces it")
        << true << false << 1 << false << int(SaveAsOutcome::Saved) << newText;
    // The file exists here too, yet no question may follow, because no name was chosen.
    QTest::newRow("dialog cancelled: nothing written, nothing shown")
        << true << true << -1 << false << int(SaveAsOutcome::Cancelled) << oldText;
    QTest::newRow("failed write leaves the old file whole")
        << true << false << 1 << true << int(SaveAsOutcome::Failed) << oldText;
    // A failed write must not leave an empty or partial file where there was none before.
    QTest::newRow("failed write of a new file leaves nothing")
        << false << false << -1 << true << int(SaveAsOutcome::Failed) << QByteArray("<missing>");
}

void tst_Grid::saveAs()
{
    QFETCH(bool, exists);
    QFETCH(bool, cancelDialog);
    QFETCH(int, answer);
    QFETCH(bool, writeFails);
    QFETCH(int, outcome);
    QFETCH(QByteArray, fileAfter);

    const QString path = m_dir->filePath(QStringLiteral("Routing Map.txt"));
    if (exists)
        QVERIFY(writeFileBytes(path, "old contents, whole\r\n"));
    // The dialog is expected in every row; the question and the failure message depend on the case
    // and are scripted after it, in the order in which they appear.
    m_prompter.expectSaveFile(cancelDialog ? std::nullopt : std::optional<QString>(path));
    if (answer >= 0)
        m_prompter.expectMessage(answer == 1 ? PromptAnswer::Yes : PromptAnswer::No);
    if (writeFails) {
        Faults::set(QStringLiteral("SafeFile.Write"),
                    MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
        m_prompter.expectMessage(PromptAnswer::Ok);
    }

    GridModel model;
    model.setColumns(agentColumns().mid(0, 2));
    model.addRow(rowOf(QStringLiteral("a\tb")));
    // The namespace is needed because the test's own saveAs would be found first inside this
    // class. The text is handed over as a function, not as ready bytes.
    const SaveAsOutcome got = quillon::saveAs(textSaveSetup(QStringLiteral("Routing Map.txt"), m_dir->path()),
                                     [&model] { return gridText(model); });
    QCOMPARE(int(got), outcome);
    QCOMPARE(fileBytes(path), fileAfter);
    QVERIFY(m_prompter.verifyAllConsumed());

    const QList<RecordedPrompt> &prompts = m_prompter.prompts();
    QVERIFY(!prompts.isEmpty());
    // The dialog as the text exports set it up.
    const FileDialogSetup &dialog = prompts.first().file;
    QCOMPARE(prompts.first().kind, RecordedPrompt::Kind::SaveFile);
    QCOMPARE(dialog.filter, QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|"
                                           "All Files (*.*)|*.*"));
    QCOMPARE(dialog.filterIndex, 1);
    QCOMPARE(dialog.fileName, QStringLiteral("Routing Map.txt"));
    QCOMPARE(dialog.initialDir, m_dir->path());
    QVERIFY(!dialog.mustExist);

    QStringList expected;
    if (answer >= 0)
        expected << path + QStringLiteral("\ralready exists. Overwrite?");
    if (writeFails)
        expected << QStringLiteral("Error#: 61\rDisk full");
    // The order counts: the overwrite question comes before the write, and the error follows it.
    QCOMPARE(m_prompter.messageTexts(), expected);
    if (answer >= 0) {
        // Entry 0 is the file dialog, so the question is entry 1.
        const RecordedPrompt &question = prompts.at(1);
        QCOMPARE(question.icon, PromptIcon::Question);
        QCOMPARE(question.buttons, PromptButtons::YesNo);
        // No is the default button, so pressing Enter without reading the question keeps the old
        // file.
        QCOMPARE(question.defaultButton, PromptAnswer::No);
    }
    if (writeFails)
        QCOMPARE(prompts.last().icon, PromptIcon::Critical);
    // Nothing is left beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QFile::exists(path) ? QStringList{QStringLiteral("Routing Map.txt")} : QStringList{});
}

void tst_Grid::modalFormLoadsOnceShowsModallyAndUnloads()
{
    QWidget opener;
    opener.setObjectName(QStringLiteral("frmMain"));
    opener.show();
    // Counts how often the factory runs, which tells a window that is reused from one that is
    // built again.
    int created = 0;
    ModalForm form([&created](QWidget *parent) {
        ++created;
        auto *dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("frmScripts"));
        auto *grid = new Grid(dialog);
        grid->setObjectName(QStringLiteral("SSDBGrid1"));
        grid->setColumns({{QStringLiteral("Name")}});
        return dialog;
    });
    // Constructing the form does not build the window; the factory waits for the first load.
    QVERIFY(!form.isLoaded());

    // Loaded by its first use, before it shows: the same window twice.
    QDialog *loaded = form.load(&opener);
    QCOMPARE(form.load(&opener), loaded);
    // The row is added before the window shows. Finding it again in the modal step proves that
    // showModal uses the loaded window and not a new one.
    loaded->findChild<Grid *>(QStringLiteral("SSDBGrid1"))->rows()->addRow(rowOf(QStringLiteral("one")));
    QCOMPARE(created, 1);

    QString seenRow;
    bool openerBlocked = false;
    // Has to be set up before showModal, which does not return until the window closes; the step
    // runs inside that call and closes the window itself.
    const auto step = ModalDriver::whenModal([&](QWidget *window) {
        openerBlocked = QApplication::activeModalWidget() == window && window->parentWidget() == &opener;
        seenRow = window->findChild<Grid *>(QStringLiteral("SSDBGrid1"))->rows()->cell(0, 0);
        ModalDriver::accept(window);
    });
    QString readAfterClose;
    // The callback runs after the window has closed but before it is destroyed, which is the
    // caller's chance to read results from its widgets.
    const int result = form.showModal(&opener, [&readAfterClose](QDialog *window) {
        readAfterClose = window->objectName();
    });
    QVERIFY(step->ran);
    QCOMPARE(step->windowName, QStringLiteral("frmScripts"));
    QVERIFY(openerBlocked);
    QCOMPARE(seenRow, QStringLiteral("one"));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(readAfterClose, QStringLiteral("frmScripts"));
    // Unloaded: the next use starts with a fresh, empty window.
    QVERIFY(!form.isLoaded());
    // The dialog is gone from its parent, not just hidden, so pointers such as "loaded" must not
    // be used after showModal.
    QVERIFY(!opener.findChild<QDialog *>(QStringLiteral("frmScripts")));
    QDialog *again = form.load(&opener);
    QCOMPARE(created, 2);
    // The row added to the first window has not carried over, since the grid in it went away with
    // the window.
    QCOMPARE(again->findChild<Grid *>(QStringLiteral("SSDBGrid1"))->rows()->rowCount(), 0);
}

void tst_Grid::windowGridInItsDesignFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("fontKeys");
    QTest::addColumn<double>("afterF7");
    QTest::newRow("with font keys: F7 from 7.8 adds 2") << "Arial" << true << 9.8;
    // The font is set whether or not the keys are on; only the step is left out.
    QTest::newRow("without font keys: F7 does nothing") << "MS Sans Serif" << false << 7.8;
}

void tst_Grid::windowGridInItsDesignFont()
{
    QFETCH(QString, family);
    QFETCH(bool, fontKeys);
    QFETCH(double, afterF7);
    QWidget window;
    Grid *grid = addWindowGrid(&window, family, agentColumns(), fontKeys, QStringLiteral("Agents"));
    QCOMPARE(grid->parentWidget(), &window);
    QCOMPARE(window.findChild<Grid *>(QStringLiteral("SSDBGrid1")), grid);
    QCOMPARE(grid->accessibleName(), QStringLiteral("Agents"));
    QCOMPARE(grid->rows()->columns(), agentColumns());
    // Both fonts get the same check: family and size apply to the cells and to the headings alike.
    for (const QFont &font : {grid->cellFont(), grid->headingFont()}) {
        // QFont returns the family that was asked for, not the face found for it, so the test
        // passes on machines without these fonts.
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSizeF(), 7.8);
    }
    // The window is never shown here, so the key release is sent straight to the grid without
    // needing the focus.
    QKeyEvent f7(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &f7);
    QCOMPARE(grid->cellFont().pointSizeF(), afterF7);
    QCOMPARE(grid->headingFont().pointSizeF(), afterF7);
}

// QTEST_MAIN also creates the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_Grid)
#include "tst_grid.moc"
