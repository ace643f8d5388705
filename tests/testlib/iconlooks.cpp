// SPDX-License-Identifier: Apache-2.0
// The edge of a drawing is where an opaque pixel touches a clear one (or
// the image's border): that is the outline a user tells the shape by.
#include "tests/testlib/iconlooks.h"

#include <QtMath>
#include <algorithm>
#include <vector>

namespace quillon::testlib {

namespace {

// Supplies two fixed palettes and measures how far a drawing's outline differs in brightness from
// a background. edgeContrast picks the opaque pixels that have a nearly clear neighbour, blends
// each with the background, and turns the result into a contrast ratio through luminance and
// channel. The median of those ratios is the answer, so a few odd pixels hardly move it.
constexpr int kOpaque = 160;
// Alpha from 40 to 159 is neither clear nor opaque: such a half-soft pixel is not an edge itself
// and does not make its neighbour one.
constexpr int kClear = 40;

QPalette palette(const QColor &window, const QColor &text, const QColor &base, const QColor &highlight)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    return p;
}

// Undoes the sRGB gamma: 0 to 255 in, linear 0 to 1 out. It takes a double because blended colours
// are seldom whole numbers.
double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b)
{
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

} // namespace

QPalette lightPalette()
{
    return palette(QColor(239, 240, 241), QColor(35, 38, 41), QColor(252, 252, 252), QColor(61, 174, 233));
}

QPalette darkPalette()
{
    return palette(QColor(49, 54, 59), QColor(252, 252, 252), QColor(35, 38, 41), QColor(61, 174, 233));
}

double edgeContrast(const QImage &source, const QColor &background)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const double backLum = luminance(background.red(), background.green(), background.blue());
    auto alphaAt = [&image](int x, int y) {
        // Outside the image counts as clear, so an opaque pixel on the border is an edge.
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return 0;
        return qAlpha(image.pixel(x, y));
    };
    std::vector<double> ratios;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int a = qAlpha(px);
            if (a < kOpaque)
                continue;
            const bool edge = alphaAt(x - 1, y) < kClear || alphaAt(x + 1, y) < kClear
                || alphaAt(x, y - 1) < kClear || alphaAt(x, y + 1) < kClear;
            if (!edge)
                continue;
            // With alpha 204, f is 0.8: red 100 over a background red of 200 becomes 80 + 40 =
            // 120.
            const double f = a / 255.0;
            const double lum = luminance(qRed(px) * f + background.red() * (1 - f),
                                         qGreen(px) * f + background.green() * (1 - f),
                                         qBlue(px) * f + background.blue() * (1 - f));
            // The lighter of the two goes on top, so the ratio is at least 1 on light and dark
            // backgrounds alike; white against black gives 1.05 / 0.05 = 21.
            ratios.push_back((qMax(lum, backLum) + 0.05) / (qMin(lum, backLum) + 0.05));
        }
    }
    // Also reached when the image has pixels but none is an opaque edge; the median below needs at
    // least one ratio.
    if (ratios.empty())
        return 0;
    // Only the middle element has to be in its place, so no full sort. Of an even count the upper
    // middle is taken: index 2 of 4.
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

} // namespace quillon::testlib
