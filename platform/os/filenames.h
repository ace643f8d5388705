// SPDX-License-Identifier: Apache-2.0
// File-name cleaning for names built from agent names.
#pragma once

#include <QString>

namespace quillon {

QString BlankOutChar(const QString &text, QChar ch);
// Replaces each of : / \ > < | by a blank, in that order; length unchanged.
QString CleanFileName(const QString &text);

} // namespace quillon
