// The preview's text as it is written into an agent or a file. Qt's own
// plain text turns non-breaking spaces into blanks, which would change a
// script's string literals behind the user's back on every save.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace quillon {

// The pane's whole text, every character as the user sees it, lines
// separated by line feeds, or by CR LF when `crLf` is set.
QString paneText(const QPlainTextEdit &pane, bool crLf = false);

} // namespace quillon
