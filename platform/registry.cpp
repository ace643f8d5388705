// The registry stand-in over QSettings INI files.
//
// QSettings reads '/' and '\' in a key as group separators and folds some
// characters, so every key path and value name is escaped into a flat,
// plain-ASCII name first: letters, digits, '-' and '.' stand for themselves,
// every other UTF-8 byte becomes '_' and two hex digits. Each sub-key is one
// INI section; the default (unnamed) value is stored under the lone "_",
// which no escaped name can produce. Values are stored as "sz:<text>" or
// "dword:<number>" so that their type survives the text-only INI file.
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <limits>
#include <optional>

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

QString settingsKey(const QString &subKey, const QString &valueName)
{
    const QString value = valueName.isEmpty() ? kDefaultValueKey : escapeName(valueName);
    return escapeName(subKey) + QLatin1Char('/') + value;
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
    QSettings settings(registryFile(root), QSettings::IniFormat);
    return decodeStored(settings.value(settingsKey(key, valueName)));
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

    const QString file = registryFile(root);
    QSettings settings(file, QSettings::IniFormat);
    if (!QFileInfo(file).dir().mkpath(QStringLiteral(".")))
        return false;
    const QString k = settingsKey(key, valueName);
    const QVariant previous = settings.value(k);
    settings.setValue(k, stored);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;

    // QSettings keeps an unwritten change in its per-file cache and would
    // hand it to the next reader as if it were stored; put back what the
    // file holds so that reads keep telling the truth.
    if (previous.isValid())
        settings.setValue(k, previous);
    else
        settings.remove(k);
    return false;
}

bool DeleteRegValue(RegRoot root, const QString &subKey, const QString &valueName)
{
    const QString key = normalisedSubKey(subKey);
    if (key.isEmpty())
        return false;
    QSettings settings(registryFile(root), QSettings::IniFormat);
    const QString k = settingsKey(key, valueName);
    if (!settings.contains(k))
        return true;
    const QVariant previous = settings.value(k);
    settings.remove(k);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    settings.setValue(k, previous);
    return false;
}

} // namespace quillon
