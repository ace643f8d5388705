// SPDX-License-Identifier: Apache-2.0
// The program's own picture, a quill on a blue tile: the window icon of
// every Quillon program (the main window, its help, its editor, its
// system information), the desktop's icon files the build renders, and
// the quill of the splash window.
#pragma once

#include <QIcon>

class QPainter;

namespace quillon {

// The grid, in units a side, that the program's drawings are made on.
constexpr qreal kArtworkGrid = 16;

// The quill alone, on the kArtworkGrid grid.
void drawQuill(QPainter &p);

// The program icon's drawing on the kArtworkGrid grid, for the icon files.
void drawProgramIcon(QPainter &p);

// The window icon: the desktop's icon of the program's id where an icon
// theme (or the installed hicolor files) has one, else the drawing.
QIcon quillonIcon();

} // namespace quillon
