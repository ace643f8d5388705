// SPDX-License-Identifier: Apache-2.0
// What a user sees of an icon: light and dark palettes as desktops ship
// them, and how far a drawing's edge stands out from what it sits on.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>

namespace quillon::testlib {

// Breeze's light and dark colours, set in every group.
QPalette lightPalette();
QPalette darkPalette();

// The median contrast ratio (as the web's accessibility guidelines define
// it, 1 to 21) between the drawing's outermost opaque pixels and
// `background`, with the image composed onto it. 0 for an empty image.
double edgeContrast(const QImage &image, const QColor &background);

} // namespace quillon::testlib
