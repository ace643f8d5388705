// SPDX-License-Identifier: Apache-2.0
// Twips and pixels.
#include "grids/twips.h"

#include <QWidget>
#include <QtMath>

namespace quillon {

// Converts lengths through the widget's logical dots per inch, taken separately for each axis, and
// rounds to the nearest whole unit, so at 96 dpi 1440 twips become 96 pixels.
int twipsToPixelsX(const QWidget *widget, int twips)
{
    return qRound(twips * widget->logicalDpiX() / double(kTwipsPerInch));
}

int twipsToPixelsY(const QWidget *widget, int twips)
{
    return qRound(twips * widget->logicalDpiY() / double(kTwipsPerInch));
}

int pixelsToTwipsX(const QWidget *widget, int pixels)
{
    // Small lengths do not survive a round trip: at 96 dpi 7 twips round to 0 pixels, which come
    // back as 0 twips.
    return qRound(pixels * double(kTwipsPerInch) / widget->logicalDpiX());
}

int pixelsToTwipsY(const QWidget *widget, int pixels)
{
    return qRound(pixels * double(kTwipsPerInch) / widget->logicalDpiY());
}

} // namespace quillon
