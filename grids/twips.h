// SPDX-License-Identifier: Apache-2.0
// Window geometry is designed in twips (1/1440 inch); these turn it into a
// widget's pixels at that widget's logical resolution, and back.
#pragma once

class QWidget;

namespace quillon {

constexpr int kTwipsPerInch = 1440;

int twipsToPixelsX(const QWidget *widget, int twips);
int twipsToPixelsY(const QWidget *widget, int twips);
int pixelsToTwipsX(const QWidget *widget, int pixels);
int pixelsToTwipsY(const QWidget *widget, int pixels);

} // namespace quillon
