// SPDX-License-Identifier: Apache-2.0
// The registry stand-in. Each root is an INI file: HKEY_CURRENT_USER under
// the user's XDG config home, the other two under the first XDG system
// config directory. Key paths and value names keep backslashes and blanks
// exactly; values keep their type (text or 32-bit number).
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace quillon {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };
constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;
constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;

constexpr int REG_SZ = 1;
constexpr int REG_DWORD = 4;

// Text for REG_SZ (one trailing NUL dropped), qint32 for REG_DWORD, an
// invalid QVariant when the key or value is missing or of another type.
// An empty valueName reads the key's default (unnamed) value.
QVariant GetRegValue(RegRoot root, const QString &subKey, const QString &valueName);

// False for an empty sub-key, a value that cannot be converted, an unknown
// type, and a write the file system refused. A leading "\" is dropped.
bool SetRegValue(RegRoot root, const QString &subKey, const QString &valueName,
                 const QVariant &value, int type);

// Removes one value; true when it is gone afterwards. For tests and tools.
bool DeleteRegValue(RegRoot root, const QString &subKey, const QString &valueName);

// The INI file that holds a root (created on first write).
QString registryFile(RegRoot root);

// A registry file that cannot be read as settings (damaged, unreadable,
// beyond the size limits of platform/inifile.h, a directory, FIFO or
// device in the file's own place, or a link to one of those or to nothing)
// is renamed to "<file>.bad-<n>", n the first free number, so the program
// can start afresh with its defaults and nothing of the user's is lost. A
// link is moved itself, never what it leads to, and nothing it leads to is
// opened first.
struct SetAsideRegistry
{
    QString file;
    QString keptAs; // empty when the rename failed
    QString problem; // what is wrong with it, in words
};
std::optional<SetAsideRegistry> setAsideUnreadableRegistry(RegRoot root);

} // namespace quillon
