// SPDX-License-Identifier: Apache-2.0
// The tree's image list: 21 pictures indexed from 1, some with keys. The
// index of a node's picture is its kind everywhere in the program, so the
// roles of the indices are fixed; the pictures themselves are drawn here.
#pragma once

#include <QIcon>
#include <QString>

namespace quillon {

class ImageList
{
public:
    static constexpr int kCount = 21;
    // The pictures are drawn on a grid of this many units and painted at
    // whatever size the tree asks for.
    static constexpr int kGrid = 32;

    // The one list both trees draw from. Needs a running QGuiApplication.
    static const ImageList &instance();

    // A null icon outside 1..kCount.
    QIcon icon(int index) const;
    // "" for an index without a key.
    static QString key(int index);
    // 0 for an unknown key.
    static int indexOf(const QString &key);

private:
    ImageList();
    QIcon m_icons[kCount];
};

} // namespace quillon
