// SPDX-License-Identifier: Apache-2.0
// Backslash escapes for texts kept one to a line in our plain-text files
// (the event log, the registry files): a line break, a tab or a quote in a
// text must not end the line or the value it is written in.
#pragma once

#include <QString>
#include <QStringView>

namespace quillon {

// \\ \" \n \r \t \0, and \x with four hex digits for the other control
// characters.
QString escapeText(QStringView text);

// The reverse, also reading \x with one to four hex digits; any other
// escaped character stands for itself. False when the text ends in a lone
// backslash or has \x without a digit.
bool unescapeText(QStringView text, QString &out);

} // namespace quillon
