// SPDX-License-Identifier: Apache-2.0
// The 21 tree pictures, drawn with QPainter so the program ships no image
// files. Simple shapes on a 32x32 grid; a few primitives (folder, page,
// envelope) are combined into the pictures the roles ask for. Outlines take
// the palette's ink; what is drawn on paper keeps its own dark detail.
#include "browse/imagelist.h"

#include "ui/drawnicon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {

// Draws the tree's pictures in code and hands them out as icons by an index that starts at 1. The
// constructor makes one icon per index around a call to draw(), which composes the picture from
// the helpers folder(), page(), envelope() and clock() or from plain shapes. The helpers leave
// their last pen and brush on the painter, so the order of drawing steps matters for colour as
// well as for overlap. A separate table gives some pictures a key, which indexOf() turns back into
// an index.
const QColor kDetail(60, 60, 60);
const QColor kFolderYellow(240, 200, 80);
const QColor kFolderGrey(170, 170, 170);
const QColor kPaper(250, 250, 250);
const QColor kInk(70, 90, 160);

// The key of picture n is at position n - 1. The empty strings hold the places of pictures without
// a key, so removing one would renumber those after it: "imgFolder" is at position 7 and belongs
// to picture 8.
const char *const kKeys[ImageList::kCount] = {
    "imgMapiFolder", "", "", "", "", "", "", "imgFolder", "",
    "imgContact", "imgAppt", "imgTask", "imgJournal", "imgNote", "imgMailUnread", "imgDoc",
    "imgMailRead", "imgGreyFolder", "imgScript", "imgRoute", "imgClip",
};

// The darker back with its tab goes down first and the front is painted over it. On return the
// brush is still the plain fill and the pen the ink.
void folder(QPainter &p, const Ink &ink, const QRectF &r, const QColor &fill, bool open)
{
    p.setPen(QPen(ink.line, 1));
    p.setBrush(fill.darker(115));
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 3);
    back.lineTo(r.left() + r.width() * 0.35, r.top() + 3);
    back.lineTo(r.left() + r.width() * 0.45, r.top());
    back.lineTo(r.right(), r.top());
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(fill);
    // An open front starts 40 % down and leans 2 units past the right edge; a closed one covers
    // the lower 70 %. For QRectF(3, 6, 26, 20) the front starts at y = 14 when open and y = 12
    // when closed, and the open one reaches x = 31, just inside the 32-unit grid.
    if (open) {
        QPolygonF front;
        front << QPointF(r.left() + 4, r.top() + r.height() * 0.4)
              << QPointF(r.right() + 2, r.top() + r.height() * 0.4)
              << QPointF(r.right() - 2, r.bottom()) << QPointF(r.left(), r.bottom());
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7));
    }
}

void page(QPainter &p, const Ink &ink, const QRectF &r, int lines)
{
    p.setPen(QPen(ink.line, 1));
    p.setBrush(kPaper);
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - 5, r.top()) << QPointF(r.right(), r.top() + 5)
          << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(sheet);
    p.setPen(QPen(kInk, 1));
    const qreal step = (r.height() - 6) / qMax(lines, 1);
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 4 + step * (i + 0.5);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

void envelope(QPainter &p, const Ink &ink, const QRectF &r, bool opened)
{
    p.setPen(QPen(ink.line, 1));
    p.setBrush(opened ? kPaper : QColor(235, 225, 190));
    p.drawRect(r);
    if (opened) {
        QPolygonF flap;
        // The flap rises half the height above r, so the caller must leave room there: picture 17
        // has its top at 13 and height 15, which puts the tip at y = 5.5.
        flap << r.topLeft() << QPointF(r.center().x(), r.top() - r.height() * 0.5) << r.topRight();
        p.drawPolygon(flap);
    }
    p.setPen(QPen(kDetail, 1));
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y()));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y()));
}

void clock(QPainter &p, const Ink &ink, const QPointF &c, qreal radius)
{
    p.setPen(QPen(ink.line, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(Qt::black, 1.5));
    // y grows downwards, so the negative offset points the long hand up; with the short hand to
    // the right the clock shows three.
    p.drawLine(c, c + QPointF(0, -radius * 0.7));
    p.drawLine(c, c + QPointF(radius * 0.5, 0));
}

// Paints one picture by its index; an index without a case leaves the picture blank. Within a
// case, later shapes cover earlier ones.
void draw(QPainter &p, const Ink &ink, int index)
{
    switch (index) {
    case 1: // message store: a stack of folders
        // From back to front, each folder lies 3 units further left and 7 further down, so the
        // tops of those behind stay visible.
        folder(p, ink, QRectF(8, 2, 20, 12), kFolderYellow.darker(110), false);
        folder(p, ink, QRectF(5, 9, 20, 12), kFolderYellow, false);
        folder(p, ink, QRectF(2, 16, 20, 13), kFolderYellow.lighter(110), false);
        break;
    case 2: // root: envelope with a clock
        envelope(p, ink, QRectF(2, 10, 22, 16), false);
        clock(p, ink, QPointF(23, 21), 7);
        break;
    case 3:
        folder(p, ink, QRectF(3, 6, 26, 20), kFolderYellow, false);
        break;
    // These indices share one picture but remain different kinds of node, because the index and
    // not the drawing tells them apart.
    case 4:
    case 6:
    case 8:
        folder(p, ink, QRectF(3, 6, 26, 20), kFolderYellow, true);
        break;
    case 5: // folder with tools
        folder(p, ink, QRectF(3, 6, 26, 20), kFolderYellow, false);
        // Only the pen changes, so the small circle is filled with the yellow that folder() left
        // as brush.
        p.setPen(QPen(QColor(90, 90, 110), 3));
        p.drawLine(QPointF(12, 26), QPointF(26, 12));
        p.drawEllipse(QPointF(26, 12), 2.5, 2.5);
        break;
    case 7: // folder holding a page
        folder(p, ink, QRectF(3, 8, 26, 20), kFolderYellow.darker(105), false);
        page(p, ink, QRectF(9, 2, 14, 16), 3);
        p.setBrush(kFolderYellow);
        p.setPen(QPen(ink.line, 1));
        // This front is painted after the page, which reaches down to y = 18. It starts at y = 16
        // and hides the page's lower edge, so the page seems to stick out of the folder.
        p.drawPolygon(QPolygonF{QPointF(6, 16), QPointF(31, 16), QPointF(27, 28), QPointF(3, 28)});
        break;
    case 9: // folder with an envelope
        folder(p, ink, QRectF(3, 6, 26, 20), kFolderYellow, false);
        envelope(p, ink, QRectF(12, 16, 14, 9), false);
        break;
    case 10: // contact card
        p.setPen(QPen(ink.line, 1));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3, 7, 26, 18), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(10, 14), 3, 3);
        // drawPie() counts angles in sixteenths of a degree, so 180 * 16 is a half turn: the upper
        // half of the ellipse, as shoulders under the head.
        p.drawPie(QRectF(5, 16, 10, 8), 0, 180 * 16);
        p.setPen(QPen(kInk, 1));
        p.drawLine(17, 12, 26, 12);
        p.drawLine(17, 16, 26, 16);
        p.drawLine(17, 20, 24, 20);
        break;
    case 11: // calendar
        p.setPen(QPen(ink.line, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 5, 24, 23));
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(QRectF(4, 5, 24, 6));
        p.setPen(QPen(kInk, 1));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawPoint(QPointF(8 + col * 5.5, 15 + row * 4.5));
        break;
    case 12: // task clipboard
        p.setPen(QPen(ink.line, 1));
        p.setBrush(QColor(180, 130, 80));
        p.drawRoundedRect(QRectF(5, 4, 22, 26), 2, 2);
        page(p, ink, QRectF(8, 8, 16, 19), 4);
        p.setPen(QPen(QColor(40, 140, 40), 2));
        p.drawLine(QPointF(10, 12), QPointF(12, 14));
        p.drawLine(QPointF(12, 14), QPointF(15, 10));
        break;
    case 13: // journal
        p.setPen(QPen(ink.line, 1));
        p.setBrush(QColor(80, 110, 170));
        p.drawRect(QRectF(6, 3, 20, 26));
        p.setBrush(kPaper);
        p.drawRect(QRectF(10, 8, 12, 6));
        break;
    case 14: // note
        p.setPen(QPen(ink.line, 1));
        p.setBrush(QColor(255, 245, 140));
        p.drawPolygon(QPolygonF{QPointF(4, 4), QPointF(28, 4), QPointF(28, 22), QPointF(22, 28),
                                QPointF(4, 28)});
        break;
    case 15:
        envelope(p, ink, QRectF(3, 9, 26, 16), false);
        break;
    case 16: // documents
        page(p, ink, QRectF(11, 2, 16, 20), 4);
        page(p, ink, QRectF(5, 9, 16, 20), 4);
        break;
    case 17:
        envelope(p, ink, QRectF(3, 13, 26, 15), true);
        break;
    case 18:
        folder(p, ink, QRectF(3, 6, 26, 20), kFolderGrey, false);
        break;
    case 19:
        page(p, ink, QRectF(6, 2, 20, 28), 6);
        break;
    case 20: { // flow diagram
        p.setPen(QPen(ink.line, 1));
        p.setBrush(QColor(120, 170, 230));
        p.drawRect(QRectF(11, 2, 10, 7));
        p.drawRect(QRectF(2, 22, 10, 7));
        p.drawRect(QRectF(20, 22, 10, 7));
        p.setPen(QPen(ink.line, 1.5));
        // The connector leaves the upper box at its bottom edge, y = 9, and the bar at y = 15 ends
        // above the middles of the lower boxes, x = 7 and x = 25.
        p.drawLine(QPointF(16, 9), QPointF(16, 15));
        p.drawLine(QPointF(7, 15), QPointF(25, 15));
        p.drawLine(QPointF(7, 15), QPointF(7, 22));
        p.drawLine(QPointF(25, 15), QPointF(25, 22));
        break;
    }
    case 21: // paper clip on a page
        page(p, ink, QRectF(6, 4, 20, 26), 5);
        p.setPen(QPen(ink.onBackground(QColor(120, 120, 140)), 2));
        // page() left the paper colour as brush, which would fill the clip's loop.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(18, 1, 6, 14), 3, 3);
        p.drawLine(QPointF(21, 4), QPointF(21, 11));
        break;
    default:
        break;
    }
}

} // namespace

ImageList::ImageList()
{
    // The lambda takes i by value, so each icon keeps its own index even when it is painted after
    // the loop has ended.
    for (int i = 1; i <= kCount; ++i)
        m_icons[i - 1] = drawnIcon([i](QPainter &p, const Ink &ink) { draw(p, ink, i); }, kGrid);
}

const ImageList &ImageList::instance()
{
    // A static local is built at the first call, not at program start when no QGuiApplication
    // exists yet.
    static const ImageList list;
    return list;
}

QIcon ImageList::icon(int index) const
{
    // Checked before 1 is subtracted, so the 0 that indexOf() gives for an unknown key yields a
    // null icon, not a read in front of the array.
    if (index < 1 || index > kCount)
        return {};
    return m_icons[index - 1];
}

QString ImageList::key(int index)
{
    if (index < 1 || index > kCount)
        return {};
    return QString::fromLatin1(kKeys[index - 1]);
}

int ImageList::indexOf(const QString &key)
{
    // Without this test an empty key would match the first blank table entry and return 2.
    if (key.isEmpty())
        return 0;
    for (int i = 0; i < kCount; ++i)
        if (key == QLatin1String(kKeys[i]))
            return i + 1;
    return 0;
}

} // namespace quillon
