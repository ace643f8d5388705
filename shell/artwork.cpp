// The pictures are drawn on a 16-unit grid and scaled, so one drawing serves
// every icon size and screen density.
#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <functional>

namespace quillon {

namespace {

using Drawing = std::function<void(QPainter &)>;

const QColor kInk(40, 44, 52);
const QColor kPaper(255, 255, 255);
const QColor kBlue(45, 105, 190);
const QColor kFolderYellow(240, 196, 72);
const QColor kRed(200, 40, 40);

QPen ink(qreal width = 1.0)
{
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPixmap render(const Drawing &draw, int size, qreal ratio = 1.0)
{
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QIcon iconOf(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(render(draw, size));
    return icon;
}

// A sheet with a folded corner, the base of several icons.
void page(QPainter &p, const QRectF &r = QRectF(3.5, 1.5, 9, 13))
{
    const qreal fold = 3;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top())
          << QPointF(r.right(), r.top() + fold) << r.bottomRight() << r.bottomLeft();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPolygon(sheet);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(215, 220, 228));
    p.drawPolygon(corner);
}

void textLines(QPainter &p, qreal left, qreal top, qreal width, int count,
               const QColor &color = QColor(120, 128, 140))
{
    p.setPen(QPen(color, 1.0));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(left + width - (i % 2) * 2, top + 2 * i));
}

void pencil(QPainter &p)
{
    p.save();
    p.translate(11, 10);
    p.rotate(45);
    p.setPen(ink(0.8));
    p.setBrush(QColor(250, 180, 40));
    p.drawRect(QRectF(-1.5, -6.5, 3, 8));
    QPolygonF tip;
    tip << QPointF(-1.5, 1.5) << QPointF(1.5, 1.5) << QPointF(0, 4.5);
    p.setBrush(QColor(235, 210, 170));
    p.drawPolygon(tip);
    p.restore();
}

void gear(QPainter &p, const QPointF &c, qreal r)
{
    p.setPen(ink(0.8));
    p.setBrush(QColor(150, 158, 170));
    QPolygonF teeth;
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal rr = (i % 2) ? r : r * 0.72;
        teeth << c + QPointF(rr * qCos(a), rr * qSin(a));
    }
    p.drawPolygon(teeth);
    p.setBrush(kPaper);
    p.drawEllipse(c, r * 0.3, r * 0.3);
}

void folderShape(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 1);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 1);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 2.5);
    path.lineTo(r.right(), r.top() + 2.5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kFolderYellow);
    p.drawPath(path);
    p.setBrush(QColor(250, 218, 120));
    p.drawRect(QRectF(r.left(), r.top() + 4.5, r.width(), r.height() - 4.5));
}

void star(QPainter &p, const QPointF &c, qreal outer)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = (i % 2) ? outer * 0.42 : outer;
        points << c + QPointF(r * qCos(a), r * qSin(a));
    }
    p.setPen(QPen(QColor(150, 100, 0), 0.8));
    p.setBrush(QColor(255, 205, 40));
    p.drawPolygon(points);
}

const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("New"),
         [](QPainter &p) {
             page(p);
             star(p, QPointF(12.5, 3.5), 3);
         }},
        {QStringLiteral("OpenScript"),
         [](QPainter &p) {
             page(p, QRectF(1.5, 1.5, 9, 13));
             textLines(p, 3.5, 6, 5, 3);
             pencil(p);
         }},
        {QStringLiteral("Save"),
         [](QPainter &p) {
             p.setPen(ink());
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
         [](QPainter &p) {
             QPen pen(kRed, 2.6);
             pen.setCapStyle(Qt::RoundCap);
             p.setPen(pen);
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {QStringLiteral("Properties"),
         [](QPainter &p) {
             folderShape(p, QRectF(0.5, 2.5, 12, 10));
             p.setPen(ink(0.8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(7.5, 7.5, 8, 8));
             textLines(p, 9, 9.5, 5, 3, kBlue);
         }},
        {QStringLiteral("ScriptProperties"),
         [](QPainter &p) {
             page(p, QRectF(1.5, 1.5, 9, 13));
             textLines(p, 3.5, 5, 5, 4, kBlue);
             gear(p, QPointF(11.5, 11.5), 4);
         }},
        {QStringLiteral("Question"),
         [](QPainter &p) {
             p.setPen(ink());
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             QFont f;
             f.setPixelSize(11);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kPaper);
             p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {QStringLiteral("Send"),
         [](QPainter &p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             QPolygonF flap;
             flap << QPointF(1.5, 3.5) << QPointF(8, 9) << QPointF(14.5, 3.5);
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(flap);
         }},
        {QStringLiteral("Grid"),
         [](QPainter &p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(QColor(190, 205, 230));
             p.drawRect(QRectF(1.5, 2.5, 13, 3));
             for (qreal x : {5.5, 10.0})
                 p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
             for (qreal y : {8.5, 11.0})
                 p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
         }},
        {QStringLiteral("Cut"),
         [](QPainter &p) {
             p.setPen(ink(1.2));
             p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
             p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kRed, 1.4));
             p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
             p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
         }},
        {QStringLiteral("Copy"),
         [](QPainter &p) {
             page(p, QRectF(1.5, 1.5, 8, 10));
             page(p, QRectF(6.5, 4.5, 8, 10));
             textLines(p, 8, 8.5, 4, 3);
         }},
        {QStringLiteral("Paste"),
         [](QPainter &p) {
             p.setPen(ink());
             p.setBrush(QColor(190, 140, 80));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
             p.setBrush(QColor(200, 205, 215));
             p.drawRect(QRectF(4, 1.5, 5, 2.5));
             page(p, QRectF(6.5, 6.5, 8, 8.5));
         }},
        {QStringLiteral("TimeDate"),
         [](QPainter &p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(ink(1.3));
             p.drawLine(QPointF(8, 8), QPointF(8, 4));
             p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
             p.setPen(ink(0.8));
             for (int h = 0; h < 12; h += 3) {
                 const qreal a = h * M_PI / 6;
                 p.drawLine(QPointF(8 + 5.2 * qSin(a), 8 - 5.2 * qCos(a)),
                            QPointF(8 + 6 * qSin(a), 8 - 6 * qCos(a)));
             }
         }},
        {QStringLiteral("Folder"),
         [](QPainter &p) { folderShape(p, QRectF(1.5, 2.5, 13, 11)); }},
        {QStringLiteral("Script"),
         [](QPainter &p) {
             page(p);
             textLines(p, 5.5, 5.5, 5, 1, kBlue);
             textLines(p, 6.5, 7.5, 4, 2, QColor(40, 140, 70));
             textLines(p, 5.5, 11.5, 5, 1, kBlue);
         }},
        {QStringLiteral("Favorite"), [](QPainter &p) { star(p, QPointF(8, 8.5), 7); }},
    };
    return table;
}

// The quill: a feather curving up from a nib at the lower left.
void quill(QPainter &p)
{
    QPainterPath vane;
    vane.moveTo(2.5, 14);
    vane.cubicTo(4, 9, 8, 3.5, 14.5, 1);
    vane.cubicTo(13.5, 6, 10, 11, 4.5, 12.5);
    vane.closeSubpath();
    QLinearGradient fill(2, 14, 14, 1);
    fill.setColorAt(0, QColor(230, 236, 245));
    fill.setColorAt(1, kPaper);
    p.setPen(QPen(kInk, 0.6));
    p.setBrush(fill);
    p.drawPath(vane);
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(1.5, 15), QPointF(11.5, 4));
    p.setPen(QPen(kBlue, 1.2));
    p.drawLine(QPointF(1, 15.5), QPointF(2.5, 13.8));
}

} // namespace

QHash<QString, QIcon> toolbarImageList()
{
    QHash<QString, QIcon> list;
    for (auto it = drawings().cbegin(); it != drawings().cend(); ++it)
        list.insert(it.key(), iconOf(it.value()));
    return list;
}

QIcon quillonIcon()
{
    return iconOf([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        quill(p);
    });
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
    p.scale(side / 16.0, side / 16.0);
    quill(p);
    return pixmap;
}

} // namespace quillon
