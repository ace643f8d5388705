// SPDX-License-Identifier: Apache-2.0
// The pictures are drawn on a 16-unit grid and painted at the size asked
// for, so one drawing serves every icon size and screen density. Outlines
// and strokes over the background take the palette's ink; details on paper
// keep a fixed dark colour, which a light ink would wash out.
#include "shell/artwork.h"

#include "shell/commandtable.h"
#include "ui/commandnames.h"
#include "ui/drawnicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace quillon {

namespace {

using Drawing = IconDrawing;

// The coordinates below are plain numbers on this grid, so another value here would shift and
// rescale every picture unless all of them were redrawn.
constexpr qreal kGrid = kArtworkGrid;

const QColor kInk(40, 44, 52);
const QColor kPaper(255, 255, 255);
const QColor kBlue(45, 105, 190);
const QColor kFolderYellow(240, 196, 72);
const QColor kRed(200, 40, 40);

// The width is in grid units and scales with the icon. A one-unit line centred on a half
// coordinate fills a whole cell: at x = 1.5 it covers 1 to 2, which stays sharp at 16 pixels. That
// is why most outlines sit on .5 values.
QPen ink(const Ink &colours, qreal width = 1.0)
{
    QPen pen(colours.line, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen detail(qreal width = 1.0)
{
    return QPen(kInk, width);
}

// A sheet with a folded corner, the base of several icons.
void page(QPainter &p, const Ink &i, const QRectF &r = QRectF(3.5, 1.5, 9, 13))
{
    const qreal fold = 3;
    QPolygonF sheet;
    // With the default rectangle the top edge stops at (9.5, 1.5) and the cut runs down to (12.5,
    // 4.5), leaving the corner free for the flap drawn next.
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top())
          << QPointF(r.right(), r.top() + fold) << r.bottomRight() << r.bottomLeft();
    p.setPen(ink(i));
    p.setBrush(kPaper);
    p.drawPolygon(sheet);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    // The flap goes over the finished sheet. Its grey brush and ink pen stay set on the painter
    // afterwards, so whatever is drawn after a page sets its own.
    p.setBrush(QColor(215, 220, 228));
    p.drawPolygon(corner);
}

// Lines lie two units apart and every second one is two units shorter, like the ragged edge of
// text. Left 3.5, top 6, width 5 and count 3 give lines at y = 6, 8 and 10 that end at x = 8.5,
// 6.5 and 8.5.
void textLines(QPainter &p, qreal left, qreal top, qreal width, int count,
               const QColor &color = QColor(120, 128, 140))
{
    p.setPen(QPen(color, 1.0));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(left + width - (i % 2) * 2, top + 2 * i));
}

void pencil(QPainter &p, const Ink &i)
{
    // The pencil is drawn upright around its own origin and then moved and turned. Without save
    // and restore, everything painted later would be tilted too. The tip at (0, 4.5) lands near
    // (7.8, 13.2), pointing to the lower left.
    p.save();
    p.translate(11, 10);
    p.rotate(45);
    p.setPen(ink(i, 0.8));
    p.setBrush(QColor(250, 180, 40));
    p.drawRect(QRectF(-1.5, -6.5, 3, 8));
    QPolygonF tip;
    tip << QPointF(-1.5, 1.5) << QPointF(1.5, 1.5) << QPointF(0, 4.5);
    p.setBrush(QColor(235, 210, 170));
    p.drawPolygon(tip);
    p.restore();
}

void gear(QPainter &p, const Ink &i, const QPointF &c, qreal r)
{
    // Set ahead of the loop, whose counter `i` hides the Ink parameter of the same name.
    p.setPen(ink(i, 0.8));
    p.setBrush(QColor(150, 158, 170));
    QPolygonF teeth;
    for (int i = 0; i < 16; ++i) {
        // Sixteen points, 22.5 degrees apart, alternate between 0.72 r and r, which makes eight
        // pointed teeth. For r = 4 the radii are 2.88 and 4, and the hole below gets 1.2.
        const qreal a = i * M_PI / 8;
        const qreal rr = (i % 2) ? r : r * 0.72;
        teeth << c + QPointF(rr * qCos(a), rr * qSin(a));
    }
    p.drawPolygon(teeth);
    p.setBrush(kPaper);
    p.drawEllipse(c, r * 0.3, r * 0.3);
}

void folderShape(QPainter &p, const Ink &i, const QRectF &r)
{
    // The back of the folder: a tab over the left 40 percent, then a slope down to the shoulder at
    // half the width. For the rectangle (1.5, 2.5, 13, 11) the tab ends at x = 6.7 and the
    // shoulder starts at (8, 5).
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 1);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 1);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 2.5);
    path.lineTo(r.right(), r.top() + 2.5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(ink(i));
    p.setBrush(kFolderYellow);
    p.drawPath(path);
    p.setBrush(QColor(250, 218, 120));
    // The front panel covers the lower part of the back and shares its bottom edge. It starts 4.5
    // units down, so the rectangle has to be taller than that.
    p.drawRect(QRectF(r.left(), r.top() + 4.5, r.width(), r.height() - 4.5));
}

void star(QPainter &p, const Ink &i, const QPointF &c, qreal outer)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        // The first point is at -90 degrees, which is straight up because y grows downwards. Outer
        // and inner points then alternate every 36 degrees. With centre (8, 8.5) and radius 7 the
        // top point is (8, 1.5) and the inner radius 2.94.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = (i % 2) ? outer * 0.42 : outer;
        points << c + QPointF(r * qCos(a), r * qSin(a));
    }
    p.setPen(ink(i, 0.8));
    p.setBrush(QColor(255, 205, 40));
    p.drawPolygon(points);
}

// Keyed by the image keys that toolbarButtons() uses; a new button image needs an entry here under
// exactly the same spelling. The table is built on the first call and kept, so the returned
// reference stays valid.
const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("New"),
         [](QPainter &p, const Ink &i) {
             page(p, i);
             // Drawn after the page so that it lies over the folded corner.
             star(p, i, QPointF(12.5, 3.5), 3);
         }},
        {QStringLiteral("OpenScript"),
         [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(1.5, 1.5, 9, 13));
             textLines(p, 3.5, 6, 5, 3);
             pencil(p, i);
         }},
        {QStringLiteral("Save"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 1.5, 8, 5.5));
             p.setBrush(QColor(200, 205, 215));
             p.drawRect(QRectF(4.5, 9.5, 7, 5));
             p.setBrush(kInk);
             p.drawRect(QRectF(9.5, 2.5, 1.5, 3.5));
         }},
        {QStringLiteral("Delete"),
         [](QPainter &p, const Ink &i) {
             // The cross lies straight on the toolbar with no paper beneath it, so its red goes
             // through onBackground() first. The round caps add half the pen's width, 1.3 units,
             // beyond each end point.
             QPen pen(i.onBackground(kRed), 2.6);
             pen.setCapStyle(Qt::RoundCap);
             p.setPen(pen);
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {QStringLiteral("Properties"),
         [](QPainter &p, const Ink &i) {
             folderShape(p, i, QRectF(0.5, 2.5, 12, 10));
             p.setPen(ink(i, 0.8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(7.5, 7.5, 8, 8));
             textLines(p, 9, 9.5, 5, 3, kBlue);
         }},
        {QStringLiteral("ScriptProperties"),
         [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(1.5, 1.5, 9, 13));
             textLines(p, 3.5, 5, 5, 4, kBlue);
             gear(p, i, QPointF(11.5, 11.5), 4);
         }},
        {QStringLiteral("Question"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             QFont f;
             // A pixel size counts in the painter's own units, here grid units, so the mark grows
             // with the disc. A point size would bring the screen's resolution into it.
             f.setPixelSize(11);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kPaper);
             p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {QStringLiteral("Send"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             QPolygonF flap;
             flap << QPointF(1.5, 3.5) << QPointF(8, 9) << QPointF(14.5, 3.5);
             p.setPen(detail());
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(flap);
         }},
        {QStringLiteral("Grid"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(QColor(190, 205, 230));
             // The header row is filled before the lines are drawn, so that the column lines run
             // across it. Its lower edge at y = 5.5 serves as the first row line.
             p.drawRect(QRectF(1.5, 2.5, 13, 3));
             p.setPen(detail());
             for (qreal x : {5.5, 10.0})
                 p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
             for (qreal y : {8.5, 11.0})
                 p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
         }},
        {QStringLiteral("Cut"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i, 1.2));
             p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
             p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
             // The finger rings stay unfilled, and the toolbar shows through them.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(i.onBackground(kRed), 1.4));
             p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
             p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
         }},
        {QStringLiteral("Copy"),
         [](QPainter &p, const Ink &i) {
             page(p, i, QRectF(1.5, 1.5, 8, 10));
             // The front sheet begins at (6.5, 4.5), just where the fold of the back sheet ends,
             // so it covers the back sheet's body but leaves its fold in view.
             page(p, i, QRectF(6.5, 4.5, 8, 10));
             textLines(p, 8, 8.5, 4, 3);
         }},
        {QStringLiteral("Paste"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(QColor(190, 140, 80));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
             p.setBrush(QColor(200, 205, 215));
             p.drawRect(QRectF(4, 1.5, 5, 2.5));
             page(p, i, QRectF(6.5, 6.5, 8, 8.5));
         }},
        {QStringLiteral("TimeDate"),
         [](QPainter &p, const Ink &i) {
             p.setPen(ink(i));
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(detail(1.3));
             p.drawLine(QPointF(8, 8), QPointF(8, 4));
             p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
             p.setPen(detail(0.8));
             for (int h = 0; h < 12; h += 3) {
                 // Angles run clockwise from twelve, hence sine for x and minus cosine for y. Hour
                 // 3 gives 90 degrees and a tick from (13.2, 8) to (14, 8).
                 const qreal a = h * M_PI / 6;
                 p.drawLine(QPointF(8 + 5.2 * qSin(a), 8 - 5.2 * qCos(a)),
                            QPointF(8 + 6 * qSin(a), 8 - 6 * qCos(a)));
             }
         }},
        {QStringLiteral("Folder"),
         [](QPainter &p, const Ink &i) { folderShape(p, i, QRectF(1.5, 2.5, 13, 11)); }},
        {QStringLiteral("Script"),
         [](QPainter &p, const Ink &i) {
             page(p, i);
             textLines(p, 5.5, 5.5, 5, 1, kBlue);
             // The three calls continue one another at the same two-unit spacing: blue at 5.5,
             // green at 7.5 and 9.5 one unit further in, blue again at 11.5.
             textLines(p, 6.5, 7.5, 4, 2, QColor(40, 140, 70));
             textLines(p, 5.5, 11.5, 5, 1, kBlue);
         }},
        {QStringLiteral("Favorite"), [](QPainter &p, const Ink &i) { star(p, i, QPointF(8, 8.5), 7); }},
    };
    return table;
}

// The quill: a feather curving up from a nib at the lower left.
// The freedesktop names of the toolbar images whose meaning the icon theme
// has; the others (the agent log's question mark, the installed-agents
// grid, the date stamp, the folder properties) stay ours everywhere.
const QHash<QString, QString> &themeNames()
{
    // toolbarImageList() looks these up by the keys of drawings(), so an entry spelled differently
    // has no effect there.
    static const QHash<QString, QString> table = {
        {QStringLiteral("New"), QStringLiteral("document-new")},
        {QStringLiteral("OpenScript"), QStringLiteral("document-open")},
        {QStringLiteral("Save"), QStringLiteral("document-save")},
        {QStringLiteral("Delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("ScriptProperties"), QStringLiteral("document-properties")},
        {QStringLiteral("Send"), QStringLiteral("mail-send")},
        {QStringLiteral("Cut"), QStringLiteral("edit-cut")},
        {QStringLiteral("Copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("Paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("Folder"), QStringLiteral("folder")},
        {QStringLiteral("Script"), QStringLiteral("text-x-script")},
        {QStringLiteral("Favorite"), QStringLiteral("emblem-favorite")},
    };
    return table;
}

} // namespace

QString themeIconName(const QString &imageKey)
{
    return themeNames().value(imageKey);
}

QIcon toolbarImage(const QString &imageKey)
{
    const Drawing drawing = drawings().value(imageKey);
    const QIcon drawn = drawing ? drawnIcon(drawing, kGrid) : QIcon();
    const QString name = themeIconName(imageKey);
    return name.isEmpty() ? drawn : QIcon::fromTheme(name, drawn);
}

QIcon commandIcon(const QString &command)
{
    // The commands without a toolbar button whose meaning the icon theme
    // has a name for.
    static const QHash<QString, QString> menuOnly = {
        {cmd::mnuFileOpenFolder, QStringLiteral("folder-open")},
        {cmd::mnuFileSaveAs, QStringLiteral("document-save-as")},
        {cmd::mnuFileExport, QStringLiteral("document-export")},
        {cmd::mnuFileExit, QStringLiteral("application-exit")},
        {cmd::mnuEditUndo, QStringLiteral("edit-undo")},
        {cmd::mnuEditSelectAll, QStringLiteral("edit-select-all")},
        {cmd::mnuEditFind, QStringLiteral("edit-find")},
        {cmd::mnuEditReplace, QStringLiteral("edit-find-replace")},
        {cmd::mnuViewSetFont, QStringLiteral("preferences-desktop-font")},
        {cmd::mnuViewDecrease, QStringLiteral("zoom-out")},
        {cmd::mnuViewIncrease, QStringLiteral("zoom-in")},
        {cmd::mnuViewFavorite, QStringLiteral("bookmark-new")},
        {cmd::mnuViewRefresh, QStringLiteral("view-refresh")},
        {cmd::mnuViewOptions, QStringLiteral("preferences-system")},
        {cmd::mnuHelpContents, QStringLiteral("help-contents")},
        {cmd::mnuHelpSearch, QStringLiteral("system-search")},
        {cmd::mnuHelpTechSupport, QStringLiteral("mail-message-new")},
        {cmd::mnuHelpAbout, QStringLiteral("help-about")},
    };
    // The View switches show their check marks, not their buttons' images.
    for (const MenuDef &menu : mainMenus()) {
        for (const MenuItemDef &item : menu.items) {
            if (item.name == command && item.checkable)
                return {};
        }
    }
    for (const ToolButtonDef &button : toolbarButtons()) {
        if (!command.isEmpty() && button.command == command)
            return toolbarImage(button.imageKey);
    }
    const QString name = menuOnly.value(command);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QHash<QString, QIcon> toolbarImageList()
{
    QHash<QString, QIcon> list;
    for (auto it = drawings().cbegin(); it != drawings().cend(); ++it)
        list.insert(it.key(), toolbarImage(it.key()));
    return list;
}

QPixmap splashPicture(const QSize &size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 58, 120));
    sky.setColorAt(1, QColor(32, 128, 150));
    p.fillRect(QRect(QPoint(0, 0), size), sky);

    // Faint envelopes behind the quill: the program works on mail stores.
    p.setPen(QPen(QColor(255, 255, 255, 50), 1.5));
    p.setBrush(Qt::NoBrush);
    const qreal w = size.width();
    for (int i = 0; i < 4; ++i) {
        const QRectF env(w * 0.12 + i * 6, size.height() * (0.12 + 0.2 * i), w * 0.5, w * 0.32);
        p.drawRect(env);
        p.drawPolyline(QPolygonF() << env.topLeft() << QPointF(env.center().x(), env.center().y())
                                   << env.topRight());
    }

    const qreal side = qMin(size.width(), size.height()) * 0.85;
    p.translate((size.width() - side) / 2, size.height() - side - size.height() * 0.08);
    p.scale(side / kGrid, side / kGrid);
    drawQuill(p);
    return pixmap;
}

} // namespace quillon
