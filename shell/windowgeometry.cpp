// SPDX-License-Identifier: Apache-2.0
// The window-geometry value: its text, the screen check, and the registry.
#include "shell/windowgeometry.h"

#include "platform/os/registry.h"

#include <QStringList>
#include <QVariant>

namespace quillon {

namespace {

// Far beyond any desktop; a value past it was not written by us.
constexpr int kLargestCoordinate = 1000000;

} // namespace

// Plain decimal numbers with no spaces, in the order parseWindowGeometry reads them: a rectangle
// at 10,20 of size 800 by 600 becomes "10,20,800,600".
QString windowGeometryText(const QRect &geometry)
{
    return QStringLiteral("%1,%2,%3,%4").arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height());
}

std::optional<QRect> parseWindowGeometry(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = fields.at(i).trimmed().toInt(&ok);
        // An empty field fails toInt, so "1,2,,4" gives none. The bound also keeps later sums such
        // as x plus half the width far from int overflow.
        if (!ok || numbers[i] < -kLargestCoordinate || numbers[i] > kLargestCoordinate)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<QRect> restorableGeometry(const QRect &saved, const QList<QRect> &screens)
{
    if (saved.width() <= 0 || saved.height() <= 0)
        return std::nullopt;
    // A window saved at 100,50 with size 800 by 600 has its handle at 500,50.
    const QPoint handle(saved.x() + saved.width() / 2, saved.y());
    for (const QRect &screen : screens) {
        if (!screen.contains(handle))
            continue;
        QRect placed = saved;
        // Only the size is cut and the corner stays: 3000 wide saved at x 0 opens 1920 wide on a
        // 1920-wide screen.
        placed.setWidth(qMin(saved.width(), screen.width()));
        placed.setHeight(qMin(saved.height(), screen.height()));
        return placed;
    }
    return std::nullopt;
}

std::optional<QRect> readWindowGeometry(const QString &key)
{
    const QVariant value = GetRegValue(HKEY_CURRENT_USER, key, kWindowGeometryValue);
    // A number or a missing value is turned away here instead of being converted to text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return parseWindowGeometry(value.toString());
}

bool writeWindowGeometry(const QString &key, const QRect &geometry)
{
    return SetRegValue(HKEY_CURRENT_USER, key, kWindowGeometryValue, windowGeometryText(geometry), REG_SZ);
}

} // namespace quillon
