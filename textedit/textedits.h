// SPDX-License-Identifier: Apache-2.0
// What counts as an edit of an editor's text: a change of its characters.
// An editor reports every change of its document as textChanged, formats
// too, so a colouring pass would read as typing; the document's
// contentsChange says how many characters went and came, and colouring
// moves none.
#pragma once

#include <functional>

class QObject;
class QPlainTextEdit;

namespace quillon {

// Calls `edited` (while `context` lives) after every change of `editor`'s
// characters: typing, pasting, cutting, undo and redo, setting the text;
// never after a change of formats alone.
void connectTextEdits(QPlainTextEdit *editor, QObject *context, std::function<void()> edited);

} // namespace quillon
