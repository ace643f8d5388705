// SPDX-License-Identifier: Apache-2.0
// The script checks of quillon-store: every agent's script in a store held
// against the events it is bound to, or one script file, written as the
// lines compilers write ("name:line:column: severity: text"), which editors
// and build tools read.
#pragma once

#include <QString>
#include <QTextStream>

#include <optional>

namespace quillon {

class StoreDb;

struct ScriptCheckTotals
{
    int scripts = 0;  // checked
    int skipped = 0;  // agents of a handler that runs no VBScript
    int errors = 0;
    int warnings = 0;
};

// Checks the script of every script agent (with its event mask) and every
// routing agent (whose events the routing engine handles) in `db`, in the
// order of store, folder path and agent name; each finding is a line on
// `out` named "store\folder\agent". Throws MapiError when the store cannot
// be read.
ScriptCheckTotals checkStoreScripts(StoreDb &db, QTextStream &out);

// The event mask of a list such as "N,U,D,S" (New Item, Item Changed,
// Item Deleted, Scheduled; any case, any order); nothing when a letter is
// none of these.
std::optional<int> eventMaskFromLetters(const QString &letters);

} // namespace quillon
