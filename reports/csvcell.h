// SPDX-License-Identifier: Apache-2.0
// One text cell of the agent list's CSV. Spreadsheets run a cell that
// starts with "=", "+", "-" or "@" (and one that starts with a tab or a
// carriage return, which some of them skip first) as a formula, and agent,
// folder and creator names are chosen by whoever may create them:
// "=cmd|' /C calc'!A0" in a name would run on the machine of whoever opens
// the export. Such a cell gets a leading single quote, which spreadsheets
// take as "this is text" and do not show, as the common guidance for CSV
// exports advises.
#pragma once

#include <QString>

namespace quillon {

// Quoted, any double quote inside doubled; with `guardFormulas`, a text
// that would start a formula first gets its leading single quote.
QString csvTextCell(const QString &text, bool guardFormulas);

} // namespace quillon
