// SPDX-License-Identifier: Apache-2.0
// Damaging store files the way a failing disk or a stray write does: below
// SQLite, page by page, for the tests of what the program says about a
// damaged store.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillon {

// Runs `sql` on the file with a connection of its own, behind the store's
// back, as a foreign writer or a careless script would. False on failure.
bool execBehindTheStore(const QString &path, const QString &sql);

// Moves everything of the write-ahead log into the file itself, so that the
// file's bytes are the whole store. False when it could not.
bool checkpointStore(const QString &path);

// The page size of a store file's bytes (0 when they are no SQLite file).
int storePageSize(const QByteArray &bytes);

// Zeroes the last page of `table`'s b-tree below its root (the rows or
// keys at its end), leaving the root and the first pages readable: a read
// of the whole table starts well and fails part-way. False when the table
// fits on its root page, or the file cannot be changed.
bool zeroLastPageOf(const QString &path, const QString &table);

} // namespace quillon
