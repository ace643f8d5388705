// SPDX-License-Identifier: Apache-2.0
// The caret line display of the status bar: "Line: " current "/" count,
// counted in the pane's displayed lines, wrapped lines included.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace quillon {

class MainView;

struct CaretLine
{
    int line = 1;  // of the selection start, from 1
    int count = 1;
    bool operator==(const CaretLine &) const = default;
};

CaretLine caretLine(const QPlainTextEdit &pane);
QString lineStatusText(const CaretLine &caret);

// Shows the preview's caret line in the status bar.
void UpdateStatus(MainView &view);

} // namespace quillon
