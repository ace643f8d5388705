// The text files scripts travel in to an editor and back. The pane's text
// is written as it stands, in the platform's 8-bit encoding (UTF-8), so a
// text written and read back unchanged compares equal to what was written.
#pragma once

#include <QString>

#include <optional>

namespace quillon {

// TempDirectory() + CleanFileName(agent name) + ".txt".
QString roundTripFilePath(const QString &agentName);

// Replaces the file's whole content; the number of bytes written, nothing
// when the file could not be written.
std::optional<qint64> writeScriptFile(const QString &path, const QString &text);
// The whole file as text; empty when it cannot be read.
QString readScriptFile(const QString &path);

} // namespace quillon
