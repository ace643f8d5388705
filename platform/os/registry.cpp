// SPDX-License-Identifier: Apache-2.0
// The registry stand-in over INI files of our own form (platform/inifile.h).
//
// Every key path and value name is escaped into a flat, plain-ASCII name
// first: letters, digits, '-' and '.' stand for themselves, every other
// UTF-8 byte becomes '_' and two hex digits. Each sub-key is one INI
// section; the default (unnamed) value is stored under the lone "_", which
// no escaped name can produce. Values are stored as "sz:<text>" or
// "dword:<number>" so that their type survives the text-only INI file.
//
// Every read goes to the file, so a write that failed is never read back
// and a file changed by another program is seen as it is. Every write
// replaces the file through the safe writer; a file that cannot be read as
// settings is never written over (start-up sets it aside).
#include "platform/os/registry.h"

#include "platform/os/eventlog.h"
#include "platform/os/inifile.h"
#include "platform/os/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <limits>
#include <optional>
#include <sys/stat.h>

namespace quillon {

namespace {

const QString kRegistryDir = QStringLiteral("quillon-registry");
const QString kDefaultValueKey = QStringLiteral("_");
const QString kTextPrefix = QStringLiteral("sz:");
const QString kNumberPrefix = QStringLiteral("dword:");

QString escapeName(const QString &name)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = name.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
            || b == '.') {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('_');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

// "Software\Brightfen" with or without its one leading backslash names the
// same key.
QString normalisedSubKey(const QString &subKey)
{
    return subKey.startsWith(QLatin1Char('\\')) ? subKey.mid(1) : subKey;
}

QString valueKey(const QString &valueName)
{
    return valueName.isEmpty() ? kDefaultValueKey : escapeName(valueName);
}

// The key path or name an escaped name stands for, for notes people read.
QString unescapeName(const QString &name)
{
    QByteArray utf8;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        if (name.at(i) == QLatin1Char('_') && i + 2 < name.size()) {
            const int b = name.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                utf8 += char(b);
                i += 2;
                continue;
            }
        }
        utf8 += name.at(i).toLatin1();
    }
    return QString::fromUtf8(utf8);
}

QString rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

QString systemConfigDir()
{
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.first();
}

// What a stored text means: the value, or an invalid QVariant for anything
// we did not write ourselves.
QVariant decodeStored(const QVariant &stored)
{
    if (!stored.isValid())
        return QVariant();
    const QString text = stored.toString();
    if (text.startsWith(kTextPrefix)) {
        QString value = text.mid(kTextPrefix.size());
        if (value.endsWith(QChar(0)))
            value.chop(1);
        return value;
    }
    if (text.startsWith(kNumberPrefix)) {
        bool ok = false;
        const qint32 number = text.mid(kNumberPrefix.size()).toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    return QVariant();
}

// REG_DWORD takes any 32-bit pattern: signed numbers as they are, unsigned
// ones up to 0xFFFFFFFF as their two's-complement twin.
std::optional<qint32> toDword(const QVariant &value)
{
    bool ok = false;
    qlonglong n = 0;
    if (value.typeId() == QMetaType::QString)
        n = value.toString().trimmed().toLongLong(&ok, 10);
    else
        n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min()
        || n > qlonglong(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(n));
}

// Notes for the administrator, each said once a run: what the file holds
// that was left out, and writes the file system or the safe writer refused.
void noteOnce(const QString &text, EventType type)
{
    static QSet<QString> noted;
    if (noted.contains(text))
        return;
    noted.insert(text);
    WriteEventLog(text, type);
}

IniDocument loadRegistry(const QString &file)
{
    IniDocument document = readIniFile(file);
    if (document.status == IniDocument::Status::TooLarge)
        noteOnce(QStringLiteral("The settings file \"%1\" was not read: %2.")
                     .arg(file, document.problem),
                 EventType::Error);
    for (const QString &entry : std::as_const(document.ignored)) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        noteOnce(QStringLiteral("The settings file \"%1\" holds a value longer than %2 "
                                "characters, which was ignored: \"%3\" of key \"%4\".")
                     .arg(file)
                     .arg(kMaxIniValueLength)
                     .arg(unescapeName(entry.mid(slash + 1)), unescapeName(entry.left(slash))),
                 EventType::Information);
    }
    return document;
}

bool refuseWrite(const QString &file, const QString &reason)
{
    noteOnce(QStringLiteral("The settings file \"%1\" was not written: %2.").arg(file, reason),
             EventType::Error);
    return false;
}

QString errorText(const FileError &error)
{
    return QStringLiteral("Error %1, %2").arg(error.number).arg(error.description);
}

// A file that cannot be read as settings is never written over: what the
// refusal says, or nothing when the file may be written.
std::optional<QString> unwritableReason(const QString &file, const IniDocument &document)
{
    if (document.usable())
        return std::nullopt;
    if (const auto error = checkWritableTarget(file))
        return errorText(*error);
    return document.problem;
}

bool storeRegistry(const QString &file, const IniDocument &document)
{
    std::optional<FileError> error;
    if (!QFileInfo(file).dir().mkpath(QStringLiteral(".")))
        error = fileError(fileerr::PathNotFound);
    else
        error = saveFileSafely(file, serialiseIni(document));
    return !error || refuseWrite(file, errorText(*error));
}

} // namespace

QString registryFile(RegRoot root)
{
    const QString base = root == RegRoot::CurrentUser
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        : systemConfigDir();
    return QDir(base).filePath(kRegistryDir + QLatin1Char('/') + rootName(root)
                               + QStringLiteral(".ini"));
}

QVariant GetRegValue(RegRoot root, const QString &subKey, const QString &valueName)
{
    const QString key = normalisedSubKey(subKey);
    if (key.isEmpty())
        return QVariant();
    const IniDocument document = loadRegistry(registryFile(root));
    return decodeStored(
        document.sections.value(escapeName(key)).value(valueKey(valueName), QString()));
}

bool SetRegValue(RegRoot root, const QString &subKey, const QString &valueName,
                 const QVariant &value, int type)
{
    const QString key = normalisedSubKey(subKey);
    if (key.isEmpty())
        return false;

    QString stored;
    if (type == REG_SZ) {
        if (!value.isValid() || !value.canConvert<QString>())
            return false;
        stored = kTextPrefix + value.toString();
    } else if (type == REG_DWORD) {
        const auto number = toDword(value);
        if (!number)
            return false;
        stored = kNumberPrefix + QString::number(*number);
    } else {
        return false;
    }
    if (stored.size() > kMaxIniValueLength)
        return false;

    const QString file = registryFile(root);
    IniDocument document = loadRegistry(file);
    if (const auto reason = unwritableReason(file, document))
        return refuseWrite(file, *reason);
    document.sections[escapeName(key)].insert(valueKey(valueName), stored);
    return storeRegistry(file, document);
}

bool DeleteRegValue(RegRoot root, const QString &subKey, const QString &valueName)
{
    const QString key = normalisedSubKey(subKey);
    if (key.isEmpty())
        return false;
    const QString file = registryFile(root);
    IniDocument document = loadRegistry(file);
    if (const auto reason = unwritableReason(file, document))
        return refuseWrite(file, *reason);
    auto section = document.sections.find(escapeName(key));
    if (section == document.sections.end() || !section->contains(valueKey(valueName)))
        return true;
    section->remove(valueKey(valueName));
    if (section->isEmpty())
        document.sections.erase(section);
    return storeRegistry(file, document);
}

std::optional<SetAsideRegistry> setAsideUnreadableRegistry(RegRoot root)
{
    const QString file = registryFile(root);
    const QByteArray native = QFile::encodeName(file);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return std::nullopt;
    // A link is looked through before anything is read: one that leads to
    // something that is no settings file at all is set aside like a damaged
    // file, so the start goes on with the defaults and they can be saved.
    // The link itself is moved; what it leads to is not touched.
    QString problem;
    if (S_ISLNK(st.st_mode)) {
        const QString kind = entryKind(file);
        if (kind.isEmpty()) {
            const QString target = QFileInfo(file).symLinkTarget();
            problem = QFileInfo::exists(target) || target.isEmpty()
                ? QStringLiteral("it is a link that cannot be followed")
                : QStringLiteral("it is a link to \"%1\", which does not exist").arg(target);
        } else if (kind != kRegularFileKind) {
            problem = QStringLiteral("it is a link to ") + kind;
        }
    }
    if (problem.isEmpty()) {
        const IniDocument document = readIniFile(file);
        if (document.usable())
            return std::nullopt;
        problem = document.problem;
    }

    SetAsideRegistry setAside{file, QString(), problem};
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = file + QStringLiteral(".bad-%1").arg(n);
        if (::lstat(QFile::encodeName(candidate).constData(), &st) == 0)
            continue;
        // rename() moves the entry itself: a link stays a link, a
        // directory keeps what it holds.
        if (::rename(native.constData(), QFile::encodeName(candidate).constData()) == 0)
            setAside.keptAs = candidate;
        break;
    }
    return setAside;
}

} // namespace quillon
