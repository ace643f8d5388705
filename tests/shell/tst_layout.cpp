// SPDX-License-Identifier: Apache-2.0
// The main window's pane arithmetic, case by case, in twips.
#include "shell/layout.h"

#include <QTest>

using namespace quillon;

// Lets a TwipsRect travel inside a QVariant, which addColumn and QTEST need for the rectangle
// columns below.
Q_DECLARE_METATYPE(quillon::TwipsRect)

namespace {

// As the window is designed.
const TwipsRect kTab{0, 420, 7455, 4695};
// Values from the designed rectangles reappear in the expected results wherever the layout leaves
// a field alone, such as the height 1932 of a hidden tree.
const TwipsRect kTree{60, 300, 7332, 1932};
const TwipsRect kPreview{50, 2280, 7352, 2355};

constexpr int kStatus = 300;
constexpr int kToolbar = 420;
constexpr int kStrip = 300;

} // namespace

namespace QTest {
// QCOMPARE and QTEST call this to print both rectangles when they differ. The test library frees
// the returned string with delete[], hence qstrdup.
template<>
char *toString(const TwipsRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3 x %4)")
                       .arg(r.left)
                       .arg(r.top)
                       .arg(r.width)
                       .arg(r.height)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

class tst_Layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panes_data();
    void panes();
    void snap_data();
    void snap();
    void sizesThatWouldBeNegativeAreKept();
    void treeNeverStartsUnderATallerTabStrip();
};

// With both panes shown, the tree gets half the tab control's height less 120, and the preview
// starts 60 below it and ends 60 above the tab control's bottom. For 4000: 2000 - 120 = 1880, then
// 300 + 1880 + 60 = 2240, and 4000 - 60 - 2240 = 1700.
void tst_Layout::panes_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<TwipsRect>("tab");
    QTest::addColumn<TwipsRect>("treeRect");
    QTest::addColumn<TwipsRect>("previewRect");

    // Inner height 4720 less both bars leaves the tab control 4000.
    QTest::newRow("both panes, tab control 4000 high")
        << 8000 << 4720 << true << true << true << true << TwipsRect{0, 420, 8000, 4000}
        << TwipsRect{60, 300, 7880, 1880} << TwipsRect{50, 2240, 7890, 1700};
    // 4001 / 2 gives 2000, so the tree stays at 1880 and the spare twip goes to the preview, 1701.
    QTest::newRow("both panes, odd height rounds down")
        << 8000 << 4721 << true << true << true << true << TwipsRect{0, 420, 8000, 4001}
        << TwipsRect{60, 300, 7880, 1880} << TwipsRect{50, 2240, 7890, 1701};
    // A pane shown alone starts 60 below the strip, 300 + 60 = 360, and ends 60 above the bottom:
    // 4000 - 360 - 60 = 3580. The hidden preview keeps its designed top and height, yet its width
    // still follows the window.
    QTest::newRow("tree only fills the tab below the strip")
        << 8000 << 4720 << true << false << true << true << TwipsRect{0, 420, 8000, 4000}
        << TwipsRect{60, 360, 7880, 3580} << TwipsRect{50, 2280, 7890, 2355};
    QTest::newRow("preview only fills the tab below the strip")
        << 8000 << 4720 << false << true << true << true << TwipsRect{0, 420, 8000, 4000}
        << TwipsRect{60, 300, 7880, 1932} << TwipsRect{50, 360, 7890, 3580};
    // 4720 - 300 = 4420 for the tab control, so the tree gets 2210 - 120 = 2090.
    QTest::newRow("no toolbar: tab at the top, taller")
        << 8000 << 4720 << true << true << false << true << TwipsRect{0, 0, 8000, 4420}
        << TwipsRect{60, 300, 7880, 2090} << TwipsRect{50, 2450, 7890, 1910};
    QTest::newRow("no status bar: only the toolbar is taken off")
        << 8000 << 4720 << true << true << true << false << TwipsRect{0, 420, 8000, 4300}
        << TwipsRect{60, 300, 7880, 2030} << TwipsRect{50, 2390, 7890, 1850};
    // Only the preview is shown here, so it takes 4720 - 360 - 60 = 4300.
    QTest::newRow("neither bar")
        << 8000 << 4720 << false << true << false << false << TwipsRect{0, 0, 8000, 4720}
        << TwipsRect{60, 300, 7880, 1932} << TwipsRect{50, 360, 7890, 4300};
}

void tst_Layout::panes()
{
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(bool, tree);
    QFETCH(bool, preview);
    QFETCH(bool, toolbar);
    QFETCH(bool, statusBar);

    LayoutInput in;
    in.innerWidth = innerWidth;
    in.innerHeight = innerHeight;
    in.statusBarHeight = kStatus;
    in.toolbarHeight = kToolbar;
    in.tabStripHeight = kStrip;
    in.viewFolderTree = tree;
    in.viewPreview = preview;
    in.viewToolbar = toolbar;
    in.viewStatusBar = statusBar;
    in.tab = kTab;
    in.tree = kTree;
    in.preview = kPreview;

    const LayoutResult out = computeLayout(in);
    // QTEST compares with the current row's column of that name. "tree" and "preview" already name
    // the visibility flags, so the expected rectangles are in "treeRect" and "previewRect".
    QTEST(out.tab, "tab");
    QTEST(out.tree, "treeRect");
    QTEST(out.preview, "previewRect");
}

void tst_Layout::snap_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<bool>("snapWidth");
    QTest::addColumn<bool>("snapHeight");

    QTest::newRow("at the minimum") << 7440 << 5448 << false << false;
    // The limits themselves, 7440 wide and 5448 high, do not snap; one twip less does, and each
    // direction is judged separately.
    QTest::newRow("one twip too narrow") << 7439 << 5448 << true << false;
    QTest::newRow("one twip too low") << 7440 << 5447 << false << true;
    QTest::newRow("both too small") << 3000 << 2000 << true << true;
    QTest::newRow("large") << 20000 << 15000 << false << false;
}

void tst_Layout::snap()
{
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    LayoutInput in;
    in.innerWidth = innerWidth;
    in.innerHeight = innerHeight;
    const LayoutResult out = computeLayout(in);
    QTEST(out.snapWidth, "snapWidth");
    QTEST(out.snapHeight, "snapHeight");
}

void tst_Layout::sizesThatWouldBeNegativeAreKept()
{
    // A window squeezed below its bars: the tab control's height would be
    // negative and stays as it was; the panes are then sized from that.
    LayoutInput in;
    // The view flags keep their defaults; the expected numbers are those for both panes and both
    // bars shown.
    in.innerWidth = 100;
    in.innerHeight = 500;
    in.statusBarHeight = kStatus;
    in.toolbarHeight = kToolbar;
    in.tabStripHeight = kStrip;
    in.tab = kTab;
    in.tree = kTree;
    in.preview = kPreview;

    const LayoutResult out = computeLayout(in);
    // 500 - 300 - 420 = -220, so the designed height 4695 stays, while the width 100 is still
    // taken over.
    QCOMPARE(out.tab, (TwipsRect{0, 420, 100, 4695}));
    // 100 - 120 and 100 - 110 are negative: the widths stay.
    QCOMPARE(out.tree, (TwipsRect{60, 300, 7332, 2227}));
    // Worked from the kept 4695: the tree is 2347 - 120 = 2227 high, the preview starts at 300 +
    // 2227 + 60 = 2587 and is 4695 - 60 - 2587 = 2048 high.
    QCOMPARE(out.preview, (TwipsRect{50, 2587, 7352, 2048}));
}

void tst_Layout::treeNeverStartsUnderATallerTabStrip()
{
    LayoutInput in;
    in.innerWidth = 8000;
    in.innerHeight = 4720;
    in.statusBarHeight = kStatus;
    in.toolbarHeight = kToolbar;
    // Taller than the tree's designed top of 300, so the tree must move down to 390. Its height
    // stays 1880, and the preview loses the 90 twips: 1700 becomes 1610.
    in.tabStripHeight = 390;
    in.tab = kTab;
    in.tree = kTree;
    in.preview = kPreview;

    LayoutResult out = computeLayout(in);
    QCOMPARE(out.tree, (TwipsRect{60, 390, 7880, 1880}));
    // The preview keeps its 60 below the tree.
    QCOMPARE(out.preview, (TwipsRect{50, 2330, 7890, 1610}));

    // A tree already lower than the strip keeps its place.
    in.tree.top = 500;
    out = computeLayout(in);
    QCOMPARE(out.tree.top, 500);
}

// The layout is plain arithmetic on structs, so the test runs without an application object.
QTEST_APPLESS_MAIN(tst_Layout)
#include "tst_layout.moc"
