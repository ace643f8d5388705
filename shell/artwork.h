// SPDX-License-Identifier: Apache-2.0
// Quillon's own pictures, drawn in code so that they scale with the screen
// and need no image files: the toolbar's image list by image key, the
// window icon and the splash picture. The build renders the program icon's
// files for the desktop from the same drawing.
#pragma once

#include "ui/programicon.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

namespace quillon {

// The image list imlIcons: one icon per toolbar image key ("New",
// "OpenScript" ... "Favorite"): the icon theme's icon of the same meaning
// where the theme has one, else our drawing.
QHash<QString, QIcon> toolbarImageList();
// One image of that list.
QIcon toolbarImage(const QString &imageKey);

// The freedesktop icon name a toolbar image key stands for; "" where the
// theme has no icon of its meaning.
QString themeIconName(const QString &imageKey);

// The image of one command, by its menu item's name (mnuFileSave ...):
// the toolbar's image where a button runs the command, so that menu and
// toolbar show the same picture; else the icon theme's icon of its
// freedesktop name (help-contents, view-refresh ...); a null icon where
// neither applies. The view switches keep their check marks instead.
QIcon commandIcon(const QString &command);

// The quill down the splash window's left side.
QPixmap splashPicture(const QSize &size, qreal devicePixelRatio = 1.0);

} // namespace quillon
