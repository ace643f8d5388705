// SPDX-License-Identifier: Apache-2.0
// quillon's command line. The program has no configuration there: it
// answers --help and --version, and refuses anything else that the window
// system's own options (-platform, -style ...) do not account for.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quillon {

constexpr int kExitUsage = 2;

// The texts --help and --version print.
QString commandLineHelp();
QString commandLineVersion();

// Runs before any application object exists, so that --help and --version
// need no display: the exit code when one of them was asked for (its text
// is on `out`), nothing when the program should go on.
std::optional<int> answerInfoOptions(const QStringList &arguments, QTextStream &out);

// Runs once the application has taken the window system's options out of
// `arguments`: whatever is left after the program's name is no option of
// ours, and ends the program with kExitUsage and one line on `err`.
std::optional<int> refuseLeftoverArguments(const QStringList &arguments, QTextStream &err);

} // namespace quillon
