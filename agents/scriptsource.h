// SPDX-License-Identifier: Apache-2.0
// Reading the script file an agent is made from (the installation tab's
// source, New Script): once, before anything is written to the store, only
// from a regular file and only up to kMaxScriptFileSize, so that a FIFO, a
// device or a huge file can neither hang the program with the store's
// write lock held nor fill its memory. The bytes are read as UTF-8 when
// they are UTF-8 and as Windows-1252 otherwise (platform/textencoding.h);
// the event log says so when it is the second.
#pragma once

#include "platform/textencoding.h"

#include <QString>

namespace quillon {

class Message;

constexpr qint64 kMaxScriptFileSize = 10 * 1024 * 1024;

inline const QString kReadAsWindows1252Text = QStringLiteral(
    "The script file \"%1\" is not UTF-8 text and was read as Windows-1252, one character for "
    "each byte.");

struct ScriptSource
{
    QString path;
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Throws MapiError (75, source "Quillon", "Path/File access error", the
// path and the reason: missing, no regular file, larger than the limit,
// unreadable, a store file in use) when the file cannot be used.
ScriptSource readScriptSource(const QString &path);

// The script and its encoding into the binding message, to be updated by
// the caller.
void writeScriptInto(Message &message, const ScriptSource &source);

} // namespace quillon
