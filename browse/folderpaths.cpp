// SPDX-License-Identifier: Apache-2.0
// Display paths of tree nodes and of mail-client folders.
#include "browse/folderpaths.h"

#include "platform/outlook/outlook.h"

#include <exception>

namespace quillon {

namespace {
const QString kRootPrefix = QStringLiteral("Current User: ");
}

QString rootNodeText(const QString &currentUser)
{
    return kRootPrefix + currentUser;
}

QString StripUserPrefix(const QString &path, const QString &currentUser)
{
    const qsizetype keep = path.size() - rootNodeText(currentUser).size();
    if (keep <= 0)
        return {};
    return path.right(keep);
}

QString OutlookFolderPath(const OutlookFolder &folder)
{
    QString path;
    try {
        path = QLatin1Char('\\') + folder.Name();
        for (std::optional<OutlookFolder> parent = folder.Parent(); parent && !parent->isNull();
             parent = parent->Parent())
            path.prepend(QLatin1Char('\\') + parent->Name());
    } catch (const std::exception &) {
        // The path gathered so far is the answer.
    }
    return path;
}

} // namespace quillon
