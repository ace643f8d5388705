// SPDX-License-Identifier: Apache-2.0
// Restoring line ends: split both texts into lines, match the unchanged ones
// by a shortest edit script, and rejoin with the ends the matches had.
#include "textedit/lineends.h"

#include "textedit/linematch.h"

namespace quillon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
const QString kCr = QStringLiteral("\r");

// Beyond this many differing lines between what the pane loaded and what it
// holds (a whole text pasted over another), the rest counts as changed: the
// search's memory grows with the square of the differences.
constexpr int kMaxDifferences = 2000;

// For each line of `b`, the line of `a` it is an unchanged copy of, or -1.
// Lines are the same when their texts are, whatever their ends.
std::vector<int> matchSplit(const std::vector<TextLine> &a, const std::vector<TextLine> &b)
{
    std::vector<int> match(b.size(), -1);
    const auto same = [&](int i, int j) { return a[size_t(i)].text == b[size_t(j)].text; };
    for (const LinePair &pair :
         matchLineSequences(int(a.size()), int(b.size()), same, kMaxDifferences))
        match[size_t(pair.newLine)] = pair.oldLine;
    return match;
}

} // namespace

std::vector<TextLine> splitLines(QStringView text)
{
    std::vector<TextLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        const qsizetype endLength =
            c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')
                ? 2
                : 1;
        lines.push_back({text.mid(start, i - start), text.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    lines.push_back({text.mid(start), QStringView()});
    return lines;
}

QString dominantLineEnd(QStringView text)
{
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (const TextLine &line : splitLines(text)) {
        if (line.end == kCrLf)
            ++crLf;
        else if (line.end == kLf)
            ++lf;
        else if (line.end == kCr)
            ++cr;
    }
    if (crLf > 0 && crLf >= lf && crLf >= cr)
        return kCrLf;
    if (cr > lf)
        return kCr;
    return kLf;
}

std::vector<int> matchLines(QStringView loaded, QStringView edited)
{
    return matchSplit(splitLines(loaded), splitLines(edited));
}

QString restoreLineEnds(QStringView loaded, QStringView edited)
{
    const std::vector<TextLine> before = splitLines(loaded);
    const std::vector<TextLine> after = splitLines(edited);
    const std::vector<int> match = matchSplit(before, after);
    const QString dominant = dominantLineEnd(loaded);

    QString text;
    text.reserve(edited.size() + edited.size() / 16);
    for (size_t i = 0; i < after.size(); ++i) {
        text += after[i].text;
        if (i + 1 == after.size())
            break;
        // The last loaded line had no end: one after it now is the user's.
        const int from = match[i];
        text += from >= 0 && !before[size_t(from)].end.isEmpty() ? before[size_t(from)].end
                                                                 : QStringView(dominant);
    }
    return text;
}

} // namespace quillon
