// SPDX-License-Identifier: Apache-2.0
// The main window's size and position between runs. The registry key's
// "Maximized" says only whether the window was maximized; this is a value
// of our own beside it, "WindowGeometry", holding the window's normal
// (unmaximized) client rectangle as "left,top,width,height" in
// device-independent pixels. A saved place that no screen shows any more
// (a monitor unplugged, a smaller screen) is not used.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace quillon {

inline const QString kWindowGeometryValue = QStringLiteral("WindowGeometry");

QString windowGeometryText(const QRect &geometry);
// None for anything but four whole numbers with a positive width and height.
std::optional<QRect> parseWindowGeometry(const QString &text);

// Where a window saved at `saved` opens among screens whose available
// areas are `screens`: at its saved place when the middle of its top edge,
// where the user takes hold of it, lies on one of them, its size cut down to
// that screen's; none otherwise, and the window opens where it would on a
// first run.
std::optional<QRect> restorableGeometry(const QRect &saved, const QList<QRect> &screens);

// The value under `key` in the user's registry root. Reading gives none for
// a missing or unreadable value; writing gives false when it was not stored.
std::optional<QRect> readWindowGeometry(const QString &key);
bool writeWindowGeometry(const QString &key, const QRect &geometry);

} // namespace quillon
