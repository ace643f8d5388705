// SPDX-License-Identifier: Apache-2.0
// Edits of an editor's characters, told from changes of formats.
#include "textedit/textedits.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace quillon {

void connectTextEdits(QPlainTextEdit *editor, QObject *context, std::function<void()> edited)
{
    QObject::connect(editor->document(), &QTextDocument::contentsChange, context,
                     [edited = std::move(edited)](int, int removed, int added) {
                         if (removed > 0 || added > 0)
                             edited();
                     });
}

} // namespace quillon
