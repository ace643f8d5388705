// SPDX-License-Identifier: Apache-2.0
// quillon's command line. The program has no configuration there: it
// answers --help and --version, and refuses anything else that the window
// system's own options (-platform, -style ...) do not account for.
#pragma once

#include "platform/commandlineoptions.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quillon {

// The texts --help and --version print.
QString commandLineHelp();
QString commandLineVersion();

// Reads the whole command line before any application object exists, so
// that nothing here needs a display: the exit code when the program should
// end (0 after --help or --version, their text on `out`; kExitUsage for an
// argument that is no option, its line on `err`), nothing when it should
// start.
std::optional<int> parseCommandLine(const QStringList &arguments, QTextStream &out,
                                    QTextStream &err);

} // namespace quillon
