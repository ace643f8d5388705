// SPDX-License-Identifier: Apache-2.0
// Display paths of tree nodes and of mail-client folders.
#pragma once

#include <QString>

namespace quillon {

class OutlookFolder;

// The text of the tree's root: "Current User: " and the user's name.
QString rootNodeText(const QString &currentUser);

// A node's folder display path: its full path without the root's text,
// i.e. the rightmost (length of path - length of the root's text)
// characters. Empty for an empty path or one no longer than the root's text.
QString StripUserPrefix(const QString &path, const QString &currentUser);

// "\" + the folder's name, preceded by "\" + each parent's name while the
// parent is a folder: from the store's top folder down to the folder. The
// walk ends quietly at the first failure.
QString OutlookFolderPath(const OutlookFolder &folder);

} // namespace quillon
