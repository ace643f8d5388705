// SPDX-License-Identifier: Apache-2.0
// A text listing of a whole store file for administrators and diffs: the
// server, its handlers, then every store with its folders by path, each
// folder's rights, messages with their fields and attachments, and
// bindings. Everything is sorted by path, name or subject, never by the
// random entry IDs, so two stores built alike list alike.
#pragma once

#include <QHash>
#include <QTextStream>

namespace quillon {

class StoreDb;

struct DumpOptions
{
    bool ids = false; // also list entry IDs and store IDs
};

// Reads through the store's connection, read-only. Throws MapiError when a
// query fails.
void dumpStore(StoreDb &db, QTextStream &out, const DumpOptions &options = {});

// Every folder's path below its store's root, "\\" for the root itself, by
// the folder's row ID; a folder whose parent is missing or that sits in a
// cycle gets a marked path, as the dump lists it. Throws MapiError when the
// query fails.
QHash<qint64, QString> folderPaths(StoreDb &db);

// A text in double quotes with \, ", and control characters escaped, so
// that every value stays on its line.
QString dumpQuoted(const QString &text);

} // namespace quillon
