// SPDX-License-Identifier: Apache-2.0
#include "tools/sysinfo/systeminfo.h"

#include "platform/os/eventlog.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfokeys.h"
#include "platform/profiles.h"
#include "platform/os/tempdir.h"
#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

namespace quillon {

namespace {

// Gathers the facts as a flat list of rows, turns such a list into text, and separately records
// the program's path in the machine registry. Rows of one section are added next to each other,
// and the window relies on that to group them.
const QString kSystem = QStringLiteral("System");
const QString kVersions = QStringLiteral("Versions");
const QString kProfile = QStringLiteral("Messaging profile");
const QString kLocations = QStringLiteral("Locations");

// A directory or an absent file both give "(missing)". The C locale keeps the number's form
// independent of the user's settings.
QString sizeText(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return QStringLiteral("(missing)");
    return QLocale::c().toString(file.size()) + QStringLiteral(" bytes");
}

} // namespace

QList<InfoRow> gatherSystemInfo(const QString &helperDir)
{
    const QString programDir = programDirectoryOfHelper(helperDir);
    QList<InfoRow> rows;
    rows << InfoRow{kSystem, QStringLiteral("Operating system"), QSysInfo::prettyProductName()}
         << InfoRow{kSystem, QStringLiteral("Kernel"),
                    QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()}
         << InfoRow{kSystem, QStringLiteral("Architecture"), QSysInfo::currentCpuArchitecture()}
         << InfoRow{kSystem, QStringLiteral("Host name"), QSysInfo::machineHostName()};

    // `qVersion()` is the Qt library loaded at run time and QT_VERSION_STR the one compiled
    // against, so the row shows when they differ.
    rows << InfoRow{kVersions, QStringLiteral("Quillon"),
                    QStringLiteral("%1.%2.%3")
                        .arg(QUILLON_VERSION_MAJOR)
                        .arg(QUILLON_VERSION_MINOR)
                        .arg(QUILLON_VERSION_PATCH)}
         << InfoRow{kVersions, QStringLiteral("Qt"),
                    QString::fromLatin1(qVersion()) + QStringLiteral(" (built with ")
                        + QStringLiteral(QT_VERSION_STR) + QLatin1Char(')')};

    const QString profileName = Profiles::defaultName();
    Profile profile;
    // `profile` is read only after `find` succeeds; no default name and a name without a profile
    // both lead to the "(none yet" row.
    if (!profileName.isEmpty() && Profiles::find(profileName, &profile)) {
        rows << InfoRow{kProfile, QStringLiteral("Default profile"), profile.name}
             << InfoRow{kProfile, QStringLiteral("User"), profile.userName}
             << InfoRow{kProfile, QStringLiteral("Store file"), profile.storeFile}
             << InfoRow{kProfile, QStringLiteral("Store file size"), sizeText(profile.storeFile)};
    } else {
        rows << InfoRow{kProfile, QStringLiteral("Default profile"),
                        QStringLiteral("(none yet: Quillon's first start creates it)")};
    }

    rows << InfoRow{kLocations, QStringLiteral("User settings"), registryFile(HKEY_CURRENT_USER)}
         << InfoRow{kLocations, QStringLiteral("Machine settings"), registryFile(HKEY_LOCAL_MACHINE)}
         << InfoRow{kLocations, QStringLiteral("Event log"),
                    eventLogFile() + QStringLiteral(" and syslog (ident Quillon)")}
         << InfoRow{kLocations, QStringLiteral("Temporary files"), TempDirectory()}
         << InfoRow{kLocations, QStringLiteral("Program directory"), QDir(programDir).absolutePath()}
         << InfoRow{kLocations, QStringLiteral("Help file"),
                    QDir(programDataDirectory(programDir)).absoluteFilePath(kHelpFileName)}
         << InfoRow{kLocations, QStringLiteral("Help index"),
                    QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                        + QStringLiteral("/quillon/help")};
    return rows;
}

// Each row ends in a newline, the last one included, and an empty list gives empty text.
QString systemInfoText(const QList<InfoRow> &rows)
{
    QString text;
    for (const InfoRow &row : rows)
        text += row.section + QStringLiteral(" / ") + row.name + QStringLiteral(": ") + row.value
            + QLatin1Char('\n');
    return text;
}

// The environment change stays in force for the rest of the process, so this suits a run that
// registers and then exits.
bool registerSysInfo(const QString &programPath, const QString &configDir, QString *error)
{
    // The registry stand-in keeps the machine's roots under the first of
    // XDG_CONFIG_DIRS: this process's copy of it names the given directory.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDir));
    // Made absolute so that the recorded path does not depend on the working directory of whoever
    // reads it.
    const QString path = QFileInfo(programPath).absoluteFilePath();
    // Success needs both a write that reports no failure and the same path read back.
    if (SetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue, path, REG_SZ)
        && GetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue).toString() == path)
        return true;
    // `error` may be null, and it is left untouched on success.
    if (error)
        *error = QStringLiteral("cannot write \"%1\".").arg(registryFile(HKEY_LOCAL_MACHINE));
    return false;
}

} // namespace quillon
