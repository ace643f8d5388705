// SPDX-License-Identifier: Apache-2.0
// Export Agent List: the facts of the installed-agents list in a CSV file
// the user names, one line per agent in the tree's order, with the header
// first. The file is written whole through the safe writer; when the walk
// fails part-way, what was gathered before the error is written and the
// error is shown.
#pragma once

#include <QString>

namespace quillon {

class MainView;
struct AppGlobals;

inline const QString kExportQuestion = QStringLiteral("Export Agent List?");
inline const QString kCsvFilter = QStringLiteral("Comma Separated Value File (*.csv)|*.csv");
inline const QString kCsvDefaultName = QStringLiteral("agents.csv");
inline const QString kExportingAgentList = QStringLiteral("Exporting agent list");

void exportAgentList(MainView &view, AppGlobals &globals);

} // namespace quillon
