// SPDX-License-Identifier: Apache-2.0
// quillon-store agents: the agents of a store kept as files. export writes
// them into a directory, plan prints what applying a directory to a store
// would change, apply makes the store match it in one transaction.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillon::storetool {

// `args` from the word "agents" on, with every --server already turned into
// its location. Returns the exit code; a failure is one line on `err`.
int agentsCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace quillon::storetool
