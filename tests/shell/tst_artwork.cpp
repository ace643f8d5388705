// SPDX-License-Identifier: Apache-2.0
// The toolbar's pictures and the program icon: the icon theme's icons where
// the theme has the name, our drawings where it has not, drawings whose
// outlines stand out in light and dark palettes, and icon files rendered by
// the build at every size with an SVG that shows the same picture.
#include "shell/artwork.h"
#include "tests/testlib/iconlooks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;
using namespace quillon::testlib;

namespace {

// Side in pixels of the square the toolbar drawings are rendered to before their edges are
// measured.
constexpr int kLookSize = 64;

// A theme of two icons, in a folder the test owns.
void writeTheme(const QString &root, const QString &name, const QStringList &icons)
{
    // The folder name is what QIcon::setThemeName() takes, and root has to be a theme search path,
    // which init() arranges. A second call with the same name works: mkpath succeeds on an
    // existing folder, the index is written anew, and icons from earlier calls stay beside the new
    // ones.
    QDir dir(root + QLatin1Char('/') + name);
    QVERIFY(dir.mkpath(QStringLiteral("16x16/actions")));
    QFile index(dir.filePath(QStringLiteral("index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Directories has to name the folder made above, and a fixed size of 16 matches the 16x16
    // pixmaps the tests ask for.
    index.write("[Icon Theme]\nName=Test\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\nContext=Actions\n");
    index.close();
    for (const QString &icon : icons) {
        // Solid magenta marks an icon as the theme's, so a single pixel tells it from our
        // drawings.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(dir.filePath(QStringLiteral("16x16/actions/%1.png").arg(icon))));
    }
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void themeIconsWithOurFallback_data();
    void themeIconsWithOurFallback();
    void commandIcons_data();
    void commandIcons();
    void toolbarDrawingsStandOut_data();
    void toolbarDrawingsStandOut();
    void programIconFiles_data();
    void programIconFiles();
    void programIconSvgShowsTheDrawing();

private:
    // One folder serves the whole run, so a theme written for one row is still on disk for the
    // next; init() only selects another name.
    QTemporaryDir m_themes;
};

// The test framework calls this before each data row, so a theme chosen by one row does not carry
// over to the next.
void TestArtwork::init()
{
    // No theme at all unless a test writes one: the drawings are what is
    // being looked at.
    QIcon::setThemeSearchPaths({m_themes.path()});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
}

void TestArtwork::cleanup()
{
    // Undoes the dark palette of toolbarDrawingsStandOut(), even after a row that failed.
    QApplication::setPalette(lightPalette());
}

void TestArtwork::themeIconsWithOurFallback_data()
{
    QTest::addColumn<QString>("imageKey");
    // Both the name the icon must report and the sign of its source: empty means that our drawing
    // is expected.
    QTest::addColumn<QString>("themeName");
    QTest::newRow("the theme's save") << "Save" << "document-save";
    QTest::newRow("the theme's cut") << "Cut" << "edit-cut";
    QTest::newRow("ours where the theme lacks it") << "New" << "";
    QTest::newRow("ours where no name applies") << "Question" << "";
}

void TestArtwork::themeIconsWithOurFallback()
{
    QFETCH(QString, imageKey);
    QFETCH(QString, themeName);
    writeTheme(m_themes.path(), QStringLiteral("quillon-test"),
               {QStringLiteral("document-save"), QStringLiteral("edit-cut")});
    // Set once the files exist and before the list is built, so that the lookup finds the theme
    // complete.
    QIcon::setThemeName(QStringLiteral("quillon-test"));

    const QHash<QString, QIcon> icons = toolbarImageList();
    QVERIFY(icons.contains(imageKey));
    const QIcon icon = icons.value(imageKey);
    // An icon from the theme reports its theme name; one built from our drawing has to report
    // none.
    QCOMPARE(icon.name(), themeName);
    // The ratio of 1.0 gives 16 real pixels a side on any screen, which puts (8, 8) in the middle.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
    QVERIFY(!image.isNull());
    const bool magenta = image.pixelColor(8, 8) == QColor(Qt::magenta);
    // "Save" must be magenta because its name is filled; "New" must not be, because its name is
    // empty.
    QCOMPARE(magenta, !themeName.isEmpty());
}

void TestArtwork::commandIcons_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("look"); // "theme", "ours" or "none"
    QTest::newRow("a toolbar command shows the toolbar's theme image") << "mnuFileSave" << "theme";
    QTest::newRow("a toolbar command the theme lacks shows our drawing") << "mnuFileNew" << "ours";
    QTest::newRow("a toolbar command without a theme name shows ours") << "mnuFileAgentLog" << "ours";
    QTest::newRow("a menu command takes the theme's icon") << "mnuViewRefresh" << "theme";
    QTest::newRow("the theme's help-contents") << "mnuHelpContents" << "theme";
    QTest::newRow("a menu command the theme lacks has none") << "mnuHelpAbout" << "none";
    QTest::newRow("a view switch keeps its check mark") << "mnuViewToolbar" << "none";
}

void TestArtwork::commandIcons()
{
    QFETCH(QString, command);
    QFETCH(QString, look);
    writeTheme(m_themes.path(), QStringLiteral("quillon-test"),
               {QStringLiteral("document-save"), QStringLiteral("view-refresh"),
                QStringLiteral("help-contents")});
    QIcon::setThemeName(QStringLiteral("quillon-test"));

    const QIcon icon = commandIcon(command);
    // Null must go with "none" in both directions: a missing icon fails the "theme" and "ours"
    // rows, and an unexpected one fails a "none" row.
    QCOMPARE(icon.isNull(), look == QStringLiteral("none"));
    if (icon.isNull())
        return;
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
    QVERIFY(!image.isNull());
    // Only "theme" and "ours" get this far, so a centre that is not magenta counts as our drawing.
    QCOMPARE(image.pixelColor(8, 8) == QColor(Qt::magenta), look == QStringLiteral("theme"));
}

void TestArtwork::toolbarDrawingsStandOut_data()
{
    QTest::addColumn<QString>("imageKey");
    QTest::addColumn<bool>("dark");
    const QStringList keys{"New", "OpenScript", "Save", "Delete", "Properties", "ScriptProperties",
                           "Question", "Send", "Grid", "Cut", "Copy", "Paste", "TimeDate", "Folder",
                           "Script", "Favorite"};
    // Two rows a key, so the 16 keys make 32 rows. A new drawing is checked here only once its key
    // is in the list.
    for (const QString &key : keys) {
        QTest::addRow("%s light", qPrintable(key)) << key << false;
        QTest::addRow("%s dark", qPrintable(key)) << key << true;
    }
}

void TestArtwork::toolbarDrawingsStandOut()
{
    QFETCH(QString, imageKey);
    QFETCH(bool, dark);
    const QPalette palette = dark ? darkPalette() : lightPalette();
    // The palette goes in before the list is asked for, so the drawings are made under the colours
    // they are measured against.
    QApplication::setPalette(palette);
    const QHash<QString, QIcon> icons = toolbarImageList();
    QVERIFY(icons.contains(imageKey));
    const QImage image = icons.value(imageKey).pixmap(QSize(kLookSize, kLookSize), 1.0).toImage();
    const double contrast = edgeContrast(image, palette.color(QPalette::Window));
    // Exactly 3.0 passes; 2.9 fails and prints the figure.
    QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("edge contrast %1").arg(contrast)));
}

void TestArtwork::programIconFiles_data()
{
    QTest::addColumn<int>("size");
    // The build passes the sizes as one comma-separated string: "16,48" would give two rows, named
    // 16 and 48.
    for (const QString &size : QStringLiteral(QUILLON_ICON_SIZES).split(QLatin1Char(',')))
        QTest::newRow(qPrintable(size)) << size.toInt();
}

void TestArtwork::programIconFiles()
{
    QFETCH(int, size);
    // The size fills both places marked %2, so 48 looks in 48x48/apps.
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(QStringLiteral(QUILLON_ICON_DIR)).arg(size)
                             .arg(QStringLiteral(QUILLON_APP_ID));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    // Without an alpha channel the corner below would read as opaque.
    QVERIFY(image.hasAlphaChannel());
    // Rounded corners are clear; the middle is the picture.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

void TestArtwork::programIconSvgShowsTheDrawing()
{
    const QString dir = QStringLiteral(QUILLON_ICON_DIR);
    const QString id = QStringLiteral(QUILLON_APP_ID);
    QSvgRenderer svg(QStringLiteral("%1/scalable/apps/%2.svg").arg(dir, id));
    QVERIFY(svg.isValid());
    QImage drawn(256, 256, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and whatever the SVG leaves unpainted would otherwise
    // count as difference.
    drawn.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&drawn);
        svg.render(&p);
    }
    // A file that fails to load stays a null image through the conversion, and the size check then
    // stops the test before the loop.
    const QImage png = QImage(QStringLiteral("%1/256x256/apps/%2.png").arg(dir, id)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(png.size(), drawn.size());
    qint64 difference = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = png.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                + qAbs(qAlpha(a) - qAlpha(b));
        }
    }
    // Antialiasing differs between the two renderers; a different or empty
    // picture differs by far more than a level a channel on average.
    const double perChannel = double(difference) / (256.0 * 256.0 * 4.0);
    QVERIFY2(perChannel < 2.0, qPrintable(QStringLiteral("mean difference %1").arg(perChannel)));
}

// Pixmaps and palettes need a QApplication, which this macro creates.
QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
