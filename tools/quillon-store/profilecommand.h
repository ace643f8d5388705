// SPDX-License-Identifier: Apache-2.0
// `quillon-store profile`: the messaging profiles for scripts, the same
// profiles the profiles dialog shows, made and changed by the same rules
// (platform/profileform.h).
//
//   profile list                      the names, one a line
//   profile show NAME                 every field, "Field: value" a line
//   profile add NAME FILE [options]   FILE, or --server CONNSTR
//   profile set NAME [FILE] [options]
//   profile remove NAME
//   profile default [NAME] [--prompt | --always]
#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillon::storetool {

// `args` from "profile" on; a password comes from `in` (--password-stdin),
// never from the command line. Throws what the tool's other commands
// throw for bad arguments; returns the exit code otherwise.
int profileCommand(const QStringList &args, QTextStream &out, QTextStream &err, QTextStream &in);

} // namespace quillon::storetool
