// SPDX-License-Identifier: Apache-2.0
// The caret line display.
#include "scripts/linestatus.h"

#include "ui/mainview.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace quillon {

namespace {
// Turns the start of the preview's selection into a text such as "Line: 3/4", counted in lines as
// wrapped on screen: the document is measured block by block, the result formatted and then sent
// to the status bar.
const QString kLinePrefix = QStringLiteral("Line: ");
}

CaretLine caretLine(const QPlainTextEdit &pane)
{
    QTextDocument *document = pane.document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const int start = pane.textCursor().selectionStart();

    CaretLine caret;
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out when it is not yet,
        // so its wrapped lines are known.
        layout->blockBoundingRect(block);
        const QTextLayout *blockLayout = block.layout();
        // A block whose layout reports no lines still counts as one.
        const int blockLines = std::max(1, blockLayout ? blockLayout->lineCount() : 0);
        if (block.contains(start)) {
            const QTextLine line = blockLayout->lineForTextPosition(start - block.position());
            // With a first block of one line and a caret on the second wrapped line of the next,
            // this is 1 + 1 + 1 = 3. The walk then goes on, as the total needs the later blocks
            // too.
            caret.line = lines + (line.isValid() ? line.lineNumber() : 0) + 1;
        }
        lines += blockLines;
    }
    caret.count = std::max(1, lines);
    return caret;
}

QString lineStatusText(const CaretLine &caret)
{
    return kLinePrefix + QString::number(caret.line) + QLatin1Char('/')
           + QString::number(caret.count);
}

void UpdateStatus(MainView &view)
{
    if (QPlainTextEdit *pane = view.preview())
        view.StatBar(lineStatusText(caretLine(*pane)));
}

} // namespace quillon
