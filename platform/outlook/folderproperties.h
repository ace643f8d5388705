// SPDX-License-Identifier: Apache-2.0
// What the folder properties dialog shows, read from the store without any
// window, and the texts it shows them with.
#pragma once

#include <QString>
#include <optional>

namespace quillon {

class Folder;
class OutlookFolder;

struct FolderProperties
{
    QString name;
    QString path;               // "\Public Folders\All Public Folders\Sales"
    int itemCount = 0;          // ordinary items
    std::optional<int> rights;  // PR_ACCESS of the user; nullopt when unreadable
    int agentCount = 0;         // binding messages in the folder
    bool operator==(const FolderProperties &) const = default;
};

// `folder` is the store's folder behind `outlookFolder`.
FolderProperties readFolderProperties(const OutlookFolder &outlookFolder, const Folder &folder);

// "\" + each name from the store's top folder down to the folder.
QString outlookPathOf(const OutlookFolder &folder);

// "All rights (63)", "None (0)", "Read items, create items (18)";
// "Unknown" when the rights could not be read.
QString rightsText(std::optional<int> rights);

} // namespace quillon
