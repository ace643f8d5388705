// Reading and writing whole files in tests, byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillon {

// The file's bytes, or "<missing>" when it cannot be read, so that a
// comparison failure says which.
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// A /bin/sh script made executable by its owner.
bool writeShellScript(const QString &path, const QByteArray &body);

} // namespace quillon
