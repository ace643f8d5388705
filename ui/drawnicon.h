// SPDX-License-Identifier: Apache-2.0
// Icons drawn in code at the size they are asked for. A QIcon of pixmaps
// scales one picture, which blurs the tree at 150% and leaves a 32-pixel
// picture on a 64-pixel screen slot; this engine runs the drawing again for
// every size and device pixel ratio, and takes its ink from the palette of
// the moment so that outlines stay visible in a dark palette.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <functional>

class QPainter;

namespace quillon {

// The colours of a drawing that depend on what it is drawn over.
struct Ink
{
    QColor line;                 // outlines and strokes drawn over the background
    bool darkBackground = false;

    // A fixed colour drawn straight onto the background (a red cross, a
    // clip), lightened on a dark background so it keeps its contrast.
    QColor onBackground(const QColor &color) const;
};

// The ink for icons shown in `mode`: the text colour of the palette group
// the mode is painted in (highlighted text for a selected row).
Ink inkFor(const QPalette &palette, QIcon::Mode mode);

// Draws on a square grid of gridUnits a side; the painter is scaled to it.
using IconDrawing = std::function<void(QPainter &, const Ink &)>;

// An icon that paints `drawing` at every size, crisp at every device pixel
// ratio, with the ink of the application's palette when it is painted.
QIcon drawnIcon(IconDrawing drawing, qreal gridUnits);

// The drawing alone, into an image of `pixels` square with the given ink:
// for files made from the drawings, where no palette applies.
QImage renderDrawing(const IconDrawing &drawing, qreal gridUnits, int pixels, const Ink &ink);

} // namespace quillon
