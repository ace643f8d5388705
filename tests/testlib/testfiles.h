// SPDX-License-Identifier: Apache-2.0
// Reading and writing whole files in tests, byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quillon {

// The file's bytes, or "<missing>" when it cannot be read, so that a
// comparison failure says which.
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// A /bin/sh script made executable by its owner.
bool writeShellScript(const QString &path, const QByteArray &body);

// What lstat sees at `path`, comparable before and after: the kind, a
// regular file's bytes in hex, a link's target, a node's device number, the
// mode; "<missing>" when nothing is there.
QString entryDescription(const QString &path);

// A character device node standing for the null device, made at `path`
// (inside a test's own temporary directory: never a real system device).
// False with the reason in `whyNot` where this machine cannot make one:
// only the superuser may, and some containers forbid it even then.
bool makeNullDeviceNode(const QString &path, QString *whyNot);

// Root passes every file-mode check; with CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH dropped from the effective set it is held to the
// modes like anyone else, and `on` raises them again from the permitted
// set. For anyone else there is nothing to drop; true then too.
bool setDacOverride(bool on);

// While it lives, no private temporary directory can be had: the runtime
// directory is world-writable, the temporary one a plain file, and the
// current directory is `dir()`, so a test sees whatever lands there.
class WithoutPrivateTempDir
{
public:
    WithoutPrivateTempDir();
    ~WithoutPrivateTempDir();
    QString dir() const { return m_dir.path(); }
    // What the current directory holds beyond the traps set up here.
    QStringList strayEntries() const;

private:
    QTemporaryDir m_dir;
    QString m_savedCwd;
    QByteArray m_savedRuntime;
    QByteArray m_savedTmp;
};

} // namespace quillon
