// SPDX-License-Identifier: Apache-2.0
// The drawn-icon engine. Painting into a widget draws the vectors straight
// onto the painter (whose device knows its pixel ratio); pixmaps are drawn
// at the pixel size QIcon asks for and cached by size, mode and ink, so a
// palette change draws new ones instead of showing the old colours.
#include "ui/drawnicon.h"

#include <QAtomicInteger>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace quillon {

namespace {

constexpr qreal kDisabledOpacity = 0.45;

// Lightness below this counts as a dark background (QColor's 0..255 scale).
constexpr int kDarkBelow = 128;

// Drawings are std::function objects, which cannot be compared with each other, so each icon gets
// a number to tell its pixmaps apart in the cache.
QAtomicInteger<quint32> nextDrawingId{1};

// Fits the largest centred square into rect and scales it to the grid. For a 32 by 24 rect and a
// grid of 16, side is 24, the origin moves 4 to the right, and one grid unit becomes 1.5 units of
// the painter. The grid must not be zero, as it is a divisor.
void drawInto(QPainter &painter, const QRectF &rect, const IconDrawing &drawing, qreal grid,
              const Ink &ink, bool disabled)
{
    // In paint() the painter belongs to the caller, so the transform, the opacity and whatever pen
    // or brush the drawing sets must be undone afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter.scale(side / grid, side / grid);
    // Multiplies instead of replacing, so an opacity the caller has set still counts: 0.5 becomes
    // 0.225.
    if (disabled)
        painter.setOpacity(painter.opacity() * kDisabledOpacity);
    drawing(painter, ink);
    painter.restore();
}

class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(IconDrawing drawing, qreal grid, quint32 id)
        : m_drawing(std::move(drawing)), m_grid(grid), m_id(id)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        drawInto(*painter, rect, m_drawing, m_grid, inkFor(QGuiApplication::palette(), mode),
                 mode == QIcon::Disabled);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return {};
        const Ink ink = inkFor(QGuiApplication::palette(), mode);
        // QPixmapCache is shared by the whole program, hence the prefix and the drawing's id. The
        // ink is worked out before the lookup because its line colour is part of the key.
        const QString key = QStringLiteral("quillon-drawn-%1-%2x%3-%4-%5-%6")
                                .arg(m_id)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state))
                                .arg(ink.line.rgba());
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap(size);
        // A new QPixmap has undefined contents, so it must be cleared before the drawing leaves
        // parts of it unpainted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawInto(painter, QRectF(QPointF(0, 0), size), m_drawing, m_grid, ink, mode == QIcon::Disabled);
        // The painter has to let go of the pixmap before the cache and the caller take their
        // shared copies.
        painter.end();
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    // A clone keeps the id, since it draws the same picture and can use the pixmaps already
    // cached.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_drawing, m_grid, m_id); }
    QString key() const override { return QStringLiteral("QuillonDrawnIcon"); }

private:
    IconDrawing m_drawing;
    qreal m_grid;
    quint32 m_id;
};

} // namespace

// A factor of 165 multiplies the HSV value by 1.65, so 100 becomes 165. Black stays black, and a
// value pushed past the maximum lowers the saturation instead.
QColor Ink::onBackground(const QColor &color) const
{
    return darkBackground ? color.lighter(165) : color;
}

Ink inkFor(const QPalette &palette, QIcon::Mode mode)
{
    // QPalette::Normal and QPalette::Active are the same group in Qt, so only the disabled mode
    // changes the group. Selection changes the colour roles instead.
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled
        : mode == QIcon::Active                                ? QPalette::Active
                                                               : QPalette::Normal;
    const bool selected = mode == QIcon::Selected;
    Ink ink;
    ink.line = palette.color(group, selected ? QPalette::HighlightedText : QPalette::WindowText);
    const QColor background = palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
    ink.darkBackground = background.lightness() < kDarkBelow;
    return ink;
}

QIcon drawnIcon(IconDrawing drawing, qreal gridUnits)
{
    // The QIcon owns the engine. Relaxed ordering is enough because the ids only have to differ;
    // two calls with the same drawing still get separate ids and separate cache entries.
    return QIcon(new DrawnIconEngine(std::move(drawing), gridUnits, nextDrawingId.fetchAndAddRelaxed(1)));
}

QImage renderDrawing(const IconDrawing &drawing, qreal gridUnits, int pixels, const Ink &ink)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawInto(painter, QRectF(0, 0, pixels, pixels), drawing, gridUnits, ink, false);
    painter.end();
    return image;
}

} // namespace quillon
