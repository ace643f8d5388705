// SPDX-License-Identifier: Apache-2.0
// The drawn icons of the tree: painted at the device pixel size for every
// scale instead of one scaled picture, and with outlines that stay visible
// in a dark palette, also after the palette changes at run time.
#include "ui/drawnicon.h"
#include "browse/imagelist.h"
#include "tests/testlib/iconlooks.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace quillon;
using namespace quillon::testlib;

namespace {

// Large enough that a one-unit outline is several pixels wide.
constexpr int kLookSize = 64;

// Renders at a fixed 64 by 64 with ratio 1.0, so the image has 64 device pixels a side whatever
// the screen's scale, and loops up to kLookSize may read every pixel.
QImage look(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(kLookSize, kLookSize), 1.0, mode).toImage();
}

} // namespace

// Takes its icons from the shared ImageList and checks them in two ways: by size and exact pixels
// where the scale matters, and by measured contrast or summed alpha where the colours matter. The
// palette tests work by changing the palette of the whole application, which is the state the
// tests share.
class TestDrawnIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row. The palette belongs to the application,
    // so a dark row would otherwise leave its colours to the next test.
    void cleanup() { QApplication::setPalette(lightPalette()); }
    void pixmapHasDevicePixelSize_data();
    void pixmapHasDevicePixelSize();
    void paintingDrawsAtDeviceResolution();
    void treeImagesStandOut_data();
    void treeImagesStandOut();
    void paletteChangeRedraws();
    void inkFollowsMode();
};

void TestDrawnIcon::pixmapHasDevicePixelSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("16 at 1x") << 16 << 1.0;
    QTest::newRow("16 at 1.25x") << 16 << 1.25;
    QTest::newRow("16 at 1.5x") << 16 << 1.5;
    QTest::newRow("16 at 2x") << 16 << 2.0;
    QTest::newRow("16 at 3x") << 16 << 3.0;
    // Asks for 48 * 2.0 = 96 device pixels, the largest picture in this table.
    QTest::newRow("48 at 2x, beyond the grid") << 48 << 2.0;
    QTest::newRow("20 at 1x, between sizes") << 20 << 1.0;
}

void TestDrawnIcon::pixmapHasDevicePixelSize()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const QIcon icon = ImageList::instance().icon(19);
    const QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    // The expected side in device pixels: 16 at 1.25 gives 20, 16 at 1.5 gives 24.
    const int device = qRound(size * ratio);
    QCOMPARE(pixmap.size(), QSize(device, device));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // Dividing by the ratio must lead back to the size asked for, as 20 / 1.25 = 16; otherwise a
    // layout would reserve the wrong space.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
}

void TestDrawnIcon::paintingDrawsAtDeviceResolution()
{
    // A view paints its icons through QIcon::paint; on a 2x screen the
    // result must be the 32-pixel drawing, not the 16-pixel one enlarged.
    const QIcon icon = ImageList::instance().icon(20);
    // 32 pixels at ratio 2.0 make a logical area of 16 by 16, so the rectangle painted below
    // covers the whole image.
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2.0);
    painted.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed and compared.
        QPainter p(&painted);
        icon.paint(&p, QRect(0, 0, 16, 16));
    }
    // The counter-example: the 16-pixel drawing with each pixel simply doubled in both directions.
    QImage enlarged = icon.pixmap(QSize(16, 16), 1.0).toImage().scaled(32, 32);
    QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage();
    // All three images get the same ratio, so that the comparisons are about pixels and not about
    // the scale they are tagged with.
    painted.setDevicePixelRatio(1.0);
    sharp.setDevicePixelRatio(1.0);
    enlarged.setDevicePixelRatio(1.0);
    // Images of different formats compare as unequal even when they look the same, so both sides
    // are brought to one format first.
    QCOMPARE(painted.convertToFormat(QImage::Format_ARGB32), sharp.convertToFormat(QImage::Format_ARGB32));
    // Shows that the comparison above can tell the two apart: if doubling gave the same pixels, a
    // match would prove nothing.
    QVERIFY(painted.convertToFormat(QImage::Format_ARGB32) != enlarged.convertToFormat(QImage::Format_ARGB32));
}

void TestDrawnIcon::treeImagesStandOut_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("dark");
    // Image numbers start at 1 and include kCount itself; each number gets a light and a dark row.
    for (int index = 1; index <= ImageList::kCount; ++index) {
        QTest::addRow("%d light", index) << index << false;
        QTest::addRow("%d dark", index) << index << true;
    }
}

void TestDrawnIcon::treeImagesStandOut()
{
    QFETCH(int, index);
    QFETCH(bool, dark);
    const QPalette palette = dark ? darkPalette() : lightPalette();
    QApplication::setPalette(palette);
    // The palette has to be set before this line, because the icon is drawn here. Contrast is
    // measured against Base, the background that item views use.
    const double contrast = edgeContrast(look(ImageList::instance().icon(index)), palette.color(QPalette::Base));
    // 3:1 is what the accessibility guidelines ask of a control's outline.
    QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("edge contrast %1").arg(contrast)));
}

void TestDrawnIcon::paletteChangeRedraws()
{
    // One QIcon object serves both palettes, so the second picture can differ only if the icon
    // notices the change itself.
    const QIcon icon = ImageList::instance().icon(6);
    QApplication::setPalette(lightPalette());
    const QImage light = look(icon);
    QApplication::setPalette(darkPalette());
    const QImage dark = look(icon);
    QVERIFY2(light != dark, "the dark palette got the light palette's cached picture");
    // Being different is not enough; the redrawn outline must also be visible against the dark
    // window colour.
    QVERIFY(edgeContrast(dark, darkPalette().color(QPalette::Window)) >= 3.0);
}

void TestDrawnIcon::inkFollowsMode()
{
    const QPalette palette = lightPalette();
    QCOMPARE(inkFor(palette, QIcon::Normal).line, palette.color(QPalette::WindowText));
    QCOMPARE(inkFor(palette, QIcon::Selected).line, palette.color(QPalette::HighlightedText));
    // The disabled line colour comes from the palette's Disabled group, while the two modes above
    // are compared with its current group.
    QCOMPARE(inkFor(palette, QIcon::Disabled).line, palette.color(QPalette::Disabled, QPalette::WindowText));
    QVERIFY(!inkFor(palette, QIcon::Normal).darkBackground);
    QVERIFY(inkFor(darkPalette(), QIcon::Normal).darkBackground);

    // A disabled command's picture is fainter than its enabled one.
    const QIcon icon = ImageList::instance().icon(19);
    const QImage normal = look(icon, QIcon::Normal);
    const QImage disabled = look(icon, QIcon::Disabled);
    // Alpha is summed over the whole picture, at most 64 * 64 * 255 = 1044480, as a measure of how
    // much ink it shows.
    qint64 normalAlpha = 0;
    qint64 disabledAlpha = 0;
    for (int y = 0; y < kLookSize; ++y) {
        for (int x = 0; x < kLookSize; ++x) {
            normalAlpha += qAlpha(normal.pixel(x, y));
            disabledAlpha += qAlpha(disabled.pixel(x, y));
        }
    }
    // Disabled must stay below three quarters of normal: with a normal sum of 1000, 749 passes and
    // 750 fails. An empty normal picture fails too, since 0 < 0 is false.
    QVERIFY(disabledAlpha < normalAlpha * 3 / 4);
}

QTEST_MAIN(TestDrawnIcon)
#include "tst_drawnicon.moc"
