// SPDX-License-Identifier: Apache-2.0
// Line ends kept as a script had them. Editors show lines and forget how
// each one ended; a file that mixes CR LF and LF would otherwise come back
// with one kind everywhere after any save, a change nobody made.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace quillon {

// One line of a text, as views into it.
struct TextLine
{
    QStringView text;
    QStringView end; // "\r\n", "\n", "\r", or empty for the last line
};

// `text` split at CR LF, LF and lone CR, the one line-end rule of the save
// and the history's differences. The text after the last line end is a
// line too, empty when the text ends with a line end.
std::vector<TextLine> splitLines(QStringView text);

// The line end most lines of `text` use: CR LF, LF or a lone CR. CR LF wins a
// tie; a text without line ends gives LF.
QString dominantLineEnd(QStringView text);

// For each line of `edited` (index), the line of `loaded` it is an
// unchanged copy of, or -1 for a line added or changed, lines split as
// splitLines does.
// Matching is a shortest edit script over whole lines, so lines moved or
// edited elsewhere leave the others matched.
std::vector<int> matchLines(QStringView loaded, QStringView edited);

// `edited` (how an editor gives its text back, with any line ends) with
// every line end replaced: an unchanged line gets the end it had in
// `loaded`, an added or changed line the dominant end of `loaded`.
QString restoreLineEnds(QStringView loaded, QStringView edited);

} // namespace quillon
