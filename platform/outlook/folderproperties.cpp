// SPDX-License-Identifier: Apache-2.0
// Reads a folder's properties: counts come from the store as it is now, the
// rights are the logged-on user's.
#include "platform/outlook/folderproperties.h"

#include "platform/store/folder.h"
#include "platform/mapierror.h"
#include "platform/outlook/outlook.h"

#include <QStringList>

namespace quillon {

namespace {

// The six rights in the order of their bits.
const char *const kRightNames[] = {
    "modify items",      // 0x01
    "read items",        // 0x02
    "delete items",      // 0x04
    "create subfolders", // 0x08
    "create items",      // 0x10
    "create hidden items", // 0x20
};

const QString kAllRightsText = QStringLiteral("All rights");
const QString kNoRightsText = QStringLiteral("None");
const QString kUnknownRightsText = QStringLiteral("Unknown");

} // namespace

QString outlookPathOf(const OutlookFolder &folder)
{
    QString path;
    std::optional<OutlookFolder> current = folder;
    // A store holds no cycles, but a damaged one must not hang the window.
    for (int depth = 0; current && depth < 10000; ++depth) {
        path.prepend(QLatin1Char('\\') + current->Name());
        current = current->Parent();
    }
    return path;
}

QString rightsText(std::optional<int> rights)
{
    if (!rights)
        return kUnknownRightsText;
    const int value = *rights;
    QString text;
    if ((value & kAllRights) == kAllRights) {
        text = kAllRightsText;
    } else if ((value & kAllRights) == 0) {
        text = kNoRightsText;
    } else {
        QStringList names;
        for (int bit = 0; bit < 6; ++bit) {
            if (value & (1 << bit))
                names.append(QString::fromLatin1(kRightNames[bit]));
        }
        text = names.join(QStringLiteral(", "));
        text[0] = text[0].toUpper();
    }
    return text + QStringLiteral(" (%1)").arg(value);
}

FolderProperties readFolderProperties(const OutlookFolder &outlookFolder, const Folder &folder)
{
    FolderProperties p;
    p.name = outlookFolder.Name();
    p.path = outlookPathOf(outlookFolder);
    p.itemCount = folder.messages().Count();
    try {
        p.rights = folder.Fields(PR_ACCESS).toInt();
    } catch (const MapiError &) {
        p.rights.reset();
    }
    Messages bindings = folder.HiddenMessages();
    bindings.Filter(kBindingClass);
    p.agentCount = bindings.Count();
    return p;
}

} // namespace quillon
