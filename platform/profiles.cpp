// SPDX-License-Identifier: Apache-2.0
// Messaging profiles in the registry stand-in, and the default profile a
// first log-on makes for the account's user.
#include "platform/profiles.h"

#include "platform/os/account.h"
#include "platform/mapierror.h"
#include "platform/os/registry.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace quillon {

namespace {

const QString kProfilesKey = QStringLiteral("Software\\Quillon Platform\\Profiles");
const QString kDefaultValue = QStringLiteral("DefaultProfile");
const QString kNamesValue = QStringLiteral("ProfileNames");
const QString kStoreFileValue = QStringLiteral("StoreFile");
const QString kUserNameValue = QStringLiteral("UserName");
const QString kSaltValue = QStringLiteral("PasswordSalt");
const QString kHashValue = QStringLiteral("PasswordHash");

QString profileKey(const QString &name)
{
    return kProfilesKey + QLatin1Char('\\') + name;
}

bool validName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

QString readText(const QString &key, const QString &value)
{
    const QVariant v = GetRegValue(HKEY_CURRENT_USER, key, value);
    return v.isValid() ? v.toString() : QString();
}

bool writeText(const QString &key, const QString &value, const QString &text)
{
    return SetRegValue(HKEY_CURRENT_USER, key, value, text, REG_SZ);
}

QString hashPassword(const QString &saltHex, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArray::fromHex(saltHex.toLatin1()));
    h.addData(password.toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

} // namespace

void Profile::setPassword(const QString &password)
{
    if (password.isEmpty()) {
        passwordSalt.clear();
        passwordHash.clear();
        return;
    }
    quint32 salt[4];
    QRandomGenerator::system()->fillRange(salt);
    passwordSalt = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(salt), sizeof salt).toHex());
    passwordHash = hashPassword(passwordSalt, password);
}

bool Profile::checkPassword(const QString &password) const
{
    if (passwordHash.isEmpty())
        return true;
    const QByteArray expected = passwordHash.toLatin1();
    const QByteArray actual = hashPassword(passwordSalt, password).toLatin1();
    if (expected.size() != actual.size())
        return false;
    // Compare every byte, so the time taken says nothing about the hash.
    char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= char(expected[i] ^ actual[i]);
    return diff == 0;
}

QStringList Profiles::names()
{
    QStringList out;
    const QStringList listed = readText(kProfilesKey, kNamesValue).split(QLatin1Char('\n'),
                                                                          Qt::SkipEmptyParts);
    for (const QString &name : listed) {
        // A name whose key is gone (removed by hand) is not a profile.
        if (!out.contains(name) && GetRegValue(HKEY_CURRENT_USER, profileKey(name), kStoreFileValue).isValid())
            out << name;
    }
    return out;
}

QString Profiles::defaultName()
{
    return readText(kProfilesKey, kDefaultValue);
}

bool Profiles::find(const QString &name, Profile *out)
{
    if (!validName(name))
        return false;
    const QString key = profileKey(name);
    const QVariant store = GetRegValue(HKEY_CURRENT_USER, key, kStoreFileValue);
    if (!store.isValid())
        return false;
    if (out) {
        out->name = name;
        out->storeFile = store.toString();
        out->userName = readText(key, kUserNameValue);
        out->passwordSalt = readText(key, kSaltValue);
        out->passwordHash = readText(key, kHashValue);
    }
    return true;
}

bool Profiles::save(const Profile &profile, bool makeDefault)
{
    if (!validName(profile.name))
        return false;
    const QString key = profileKey(profile.name);
    bool ok = writeText(key, kStoreFileValue, profile.storeFile)
        && writeText(key, kUserNameValue, profile.userName)
        && writeText(key, kSaltValue, profile.passwordSalt)
        && writeText(key, kHashValue, profile.passwordHash);
    if (!ok)
        return false;
    QStringList all = names();
    if (!all.contains(profile.name)) {
        all << profile.name;
        ok = writeText(kProfilesKey, kNamesValue, all.join(QLatin1Char('\n')));
    }
    if (ok && makeDefault)
        ok = writeText(kProfilesKey, kDefaultValue, profile.name);
    return ok;
}

void Profiles::remove(const QString &name)
{
    if (!validName(name))
        return;
    const QString key = profileKey(name);
    for (const QString &value : {kStoreFileValue, kUserNameValue, kSaltValue, kHashValue})
        DeleteRegValue(HKEY_CURRENT_USER, key, value);
    QStringList all = names();
    all.removeAll(name);
    writeText(kProfilesKey, kNamesValue, all.join(QLatin1Char('\n')));
    if (defaultName() == name)
        DeleteRegValue(HKEY_CURRENT_USER, kProfilesKey, kDefaultValue);
}

QString Profiles::demoStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/quillon/demo-store.qdb");
}

Profile Profiles::createFirstRunDefault()
{
    const Account account = currentAccount();
    Profile p;
    p.name = validName(account.login) ? account.login : QStringLiteral("Quillon");
    p.userName = account.fullName;
    p.storeFile = demoStorePath();
    if (!QFileInfo::exists(p.storeFile)) {
        if (!QDir().mkpath(QFileInfo(p.storeFile).absolutePath()))
            throw MapiError(err::DiskError, kSessionSource,
                            QStringLiteral("The folder for the demo store, \"%1\", cannot be "
                                           "created. Check the permissions of your data "
                                           "directory.")
                                .arg(QFileInfo(p.storeFile).absolutePath()));
        StoreBuilder::createDemo(p.storeFile, p.userName);
    }
    if (!save(p, true))
        throw MapiError(err::CallFailed, kSessionSource,
                        QStringLiteral("The default profile \"%1\" could not be written to the "
                                       "registry file \"%2\". Check that it is writable.")
                            .arg(p.name, registryFile(HKEY_CURRENT_USER)));
    return p;
}

} // namespace quillon
