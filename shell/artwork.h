// Quillon's own pictures, drawn in code so that they scale with the screen
// and need no image files: the toolbar's image list by image key, the
// window icon and the splash picture.
#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillon {

// The image list imlIcons: one icon per toolbar image key ("New",
// "OpenScript" ... "Favorite").
QHash<QString, QIcon> toolbarImageList();

QIcon quillonIcon();

// The quill down the splash window's left side.
QPixmap splashPicture(const QSize &size, qreal devicePixelRatio = 1.0);

} // namespace quillon
