// SPDX-License-Identifier: Apache-2.0
// The program icon keeps fixed colours in every palette: it is the
// desktop's picture of the program, as the icon files are.
#include "ui/programicon.h"

#include "ui/drawnicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {

const QColor kInk(40, 44, 52);
const QColor kPaper(255, 255, 255);
const QColor kBlue(45, 105, 190);

} // namespace

void drawQuill(QPainter &p)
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

void drawProgramIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    drawQuill(p);
}

QIcon quillonIcon()
{
    const QIcon drawn = drawnIcon([](QPainter &p, const Ink &) { drawProgramIcon(p); }, kArtworkGrid);
    return QIcon::fromTheme(QStringLiteral(QUILLON_APP_ID), drawn);
}

} // namespace quillon
