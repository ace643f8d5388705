// SPDX-License-Identifier: Apache-2.0
// The preview's text as it is written into an agent or a file. Qt's own
// plain text turns non-breaking spaces into blanks, and the pane keeps no
// line ends; either would change a script behind the user's back on every
// save.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace quillon {

class ScriptDocument;

// The pane's whole text, every character as the user sees it, lines
// separated by line feeds.
QString paneText(const QPlainTextEdit &pane);

// The pane's text as it is written back: each line the user left alone
// ends as it did in `loaded`, the script the pane was filled from; lines
// added or changed take the line end most of `loaded` uses.
QString paneScript(const QPlainTextEdit &pane, const QString &loaded);
// The same for the document's pane and the script it was filled with or
// last saved; empty when it has no pane.
QString paneScript(const ScriptDocument &document);

} // namespace quillon
