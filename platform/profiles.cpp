// SPDX-License-Identifier: Apache-2.0
// Messaging profiles in the registry stand-in, and the default profile a
// first log-on makes for the account's user.
#include "platform/profiles.h"

#include "platform/os/account.h"
#include "platform/mapierror.h"
#include "platform/os/keyring.h"
#include "platform/os/registry.h"
#include "platform/passwordhash.h"
#include "platform/prompter.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

namespace {

// Stores each profile as a set of registry values under a key of its own, with the name list, the
// default and the log-on choice in the key above. A profile exists when its store file value does:
// find() and names() both test that, so save() writes the values before it updates the list.
// replace() is built from save() and remove(), and its steps must keep their order for the
// default, the list position and the keyring password to reach the new name. Keyring entries go by
// profile name.
const QString kProfilesKey = QStringLiteral("Software\\Quillon Platform\\Profiles");
const QString kDefaultValue = QStringLiteral("DefaultProfile");
const QString kNamesValue = QStringLiteral("ProfileNames");
const QString kStoreFileValue = QStringLiteral("StoreFile");
const QString kUserNameValue = QStringLiteral("UserName");
const QString kSaltValue = QStringLiteral("PasswordSalt");
const QString kHashValue = QStringLiteral("PasswordHash");
const QString kRememberValue = QStringLiteral("RememberPassword");
const QString kChoiceValue = QStringLiteral("ProfileChoice");
const QString kPromptChoice = QStringLiteral("prompt");
const QString kDefaultChoice = QStringLiteral("default");
const QString kYes = QStringLiteral("yes");
const QString kNo = QStringLiteral("no");
const QString kChooseProfileTitle = QStringLiteral("Choose Profile");
const QString kChooseProfileLabel = QStringLiteral("Profile Name:");

// The name becomes one level of the key path, "Work" giving "Software\Quillon
// Platform\Profiles\Work". That is why a name with a backslash is refused: it would point at a
// deeper key.
QString profileKey(const QString &name)
{
    return kProfilesKey + QLatin1Char('\\') + name;
}

bool validName(const QString &name)
{
    return Profiles::nameProblem(name).isEmpty();
}

// A missing value and an empty one both read as empty text. Code that must tell them apart calls
// GetRegValue() itself.
QString readText(const QString &key, const QString &value)
{
    const QVariant v = GetRegValue(HKEY_CURRENT_USER, key, value);
    return v.isValid() ? v.toString() : QString();
}

bool writeText(const QString &key, const QString &value, const QString &text)
{
    return SetRegValue(HKEY_CURRENT_USER, key, value, text, REG_SZ);
}

// A function's static is built at first use, so a chooser can be installed whatever the order in
// which other statics start. The reference lets setChooser() assign to it.
Profiles::Chooser &installedChooser()
{
    static Profiles::Chooser chooser;
    return chooser;
}

} // namespace

bool Profile::onServer() const
{
    return ServerLocation::isServer(storeFile);
}

void Profile::setPassword(const QString &password)
{
    // A new hash carries its own salt, so the separate one of an older hash must not stay beside
    // it.
    passwordSalt.clear();
    passwordHash = password.isEmpty() ? QString() : hashPassword(password);
}

bool Profile::checkPassword(const QString &password) const
{
    // No hash means no password is needed, so whatever was typed matches. This holds for server
    // profiles as well, whose password is checked by the server.
    if (passwordHash.isEmpty())
        return true;
    return passwordMatches(passwordHash, passwordSalt, password);
}

bool Profile::passwordHashIsOld() const
{
    // The free function calls an empty hash old, since it is not Argon2id; without the first test
    // a profile with no password would seem due for a new hash. The qualifier is needed because
    // this method hides the function of the same name.
    return !passwordHash.isEmpty() && quillon::passwordHashIsOld(passwordHash);
}

QString Profiles::nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A profile needs a name.");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("A profile name cannot hold a \"\\\".");
    // The name list is split at line breaks, so "A", a break and "B" would be read back as two
    // profiles.
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return QStringLiteral("A profile name cannot hold a line break.");
    return {};
}

QStringList Profiles::names()
{
    QStringList out;
    // Skipping empty parts makes a missing list give no names instead of one empty name.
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
    // `out` may be null to ask only whether the profile exists, and is left untouched when it does
    // not.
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
        out->rememberPassword = readText(key, kRememberValue) == kYes;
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
        && writeText(key, kRememberValue, profile.rememberPassword ? kYes : kNo);
    // A server checks its own passwords: no hash of one is kept for it.
    const bool hash = !profile.onServer() && !profile.passwordHash.isEmpty();
    // Storing a hash without a salt deletes the salt value, so one from an older hash cannot
    // linger. With no hash to keep, both values go, as when a file profile becomes a server one.
    if (ok && hash)
        ok = writeText(key, kHashValue, profile.passwordHash)
            && (profile.passwordSalt.isEmpty() ? DeleteRegValue(HKEY_CURRENT_USER, key, kSaltValue)
                                               : writeText(key, kSaltValue, profile.passwordSalt));
    else if (ok)
        ok = DeleteRegValue(HKEY_CURRENT_USER, key, kHashValue)
            && DeleteRegValue(HKEY_CURRENT_USER, key, kSaltValue);
    if (!ok)
        return false;
    // Read after the values are written, because names() leaves out a profile without a store file
    // value. Writing the result back also drops listed names whose keys are gone.
    QStringList all = names();
    if (!all.contains(profile.name)) {
        all << profile.name;
        ok = writeText(kProfilesKey, kNamesValue, all.join(QLatin1Char('\n')));
    }
    if (ok && makeDefault)
        ok = writeText(kProfilesKey, kDefaultValue, profile.name);
    return ok;
}

bool Profiles::replace(const QString &oldName, const Profile &profile)
{
    // With the name unchanged, or no old profile to move, a plain save is enough; the default
    // stays as it was.
    if (oldName == profile.name || !find(oldName, nullptr))
        return save(profile, false);
    // A name already taken is refused, so a rename cannot overwrite another profile. The old
    // profile is still whole if the save fails.
    if (find(profile.name, nullptr) || !save(profile, defaultName() == oldName))
        return false;
    // The list keeps the profile in its place under the new name.
    QStringList all = names();
    // save() put the new name last. Renaming B to D in A, B, C gives A, B, C, D; D is taken out
    // and put in at B's index 1 for A, D, B, C, and remove() then leaves A, D, C.
    all.removeAll(profile.name);
    const qsizetype at = all.indexOf(oldName);
    all.insert(at < 0 ? all.size() : at, profile.name);
    writeText(kProfilesKey, kNamesValue, all.join(QLatin1Char('\n')));
    // The password must be copied before remove() deletes the old name's entry. One no longer to
    // be remembered is not carried over.
    if (profile.rememberPassword) {
        if (const std::optional<QString> kept = keyring::read(oldName))
            keyring::write(profile.name, *kept);
    }
    // The default already names the new profile if it named the old one, so remove() does not
    // clear it.
    remove(oldName);
    return true;
}

void Profiles::remove(const QString &name)
{
    if (!validName(name))
        return;
    const QString key = profileKey(name);
    Profile gone;
    // The remember flag is itself one of the values deleted below, so it has to be read first.
    if (find(name, &gone) && gone.rememberPassword)
        keyring::remove(name);
    for (const QString &value : {kStoreFileValue, kUserNameValue, kSaltValue, kHashValue, kRememberValue})
        DeleteRegValue(HKEY_CURRENT_USER, key, value);
    QStringList all = names();
    all.removeAll(name);
    writeText(kProfilesKey, kNamesValue, all.join(QLatin1Char('\n')));
    // Otherwise the default would go on naming a profile that is gone.
    if (defaultName() == name)
        DeleteRegValue(HKEY_CURRENT_USER, kProfilesKey, kDefaultValue);
}

bool Profiles::promptAtLogon()
{
    return readText(kProfilesKey, kChoiceValue) == kPromptChoice;
}

bool Profiles::setPromptAtLogon(bool prompt)
{
    return writeText(kProfilesKey, kChoiceValue, prompt ? kPromptChoice : kDefaultChoice);
}

void Profiles::setChooser(Chooser chooser)
{
    installedChooser() = std::move(chooser);
}

std::optional<QString> Profiles::choose(const QString &offered)
{
    // An installed chooser's answer is passed on as it is, without a check against names().
    // Setting an empty chooser brings the prompter's list back.
    if (installedChooser())
        return installedChooser()(offered);
    const QStringList all = names();
    ChoicePrompt ask;
    ask.title = kChooseProfileTitle;
    ask.label = kChooseProfileLabel;
    ask.items = all;
    // An offered name that is not listed gives index -1, which is raised to 0 so that the first
    // profile is preselected.
    ask.current = int(std::max<qsizetype>(0, all.indexOf(offered)));
    const std::optional<int> answer = prompter().choose(ask);
    // With three names only 0 to 2 are accepted; with none, no answer is, and the result is the
    // same as a cancel.
    if (!answer || *answer < 0 || *answer >= all.size())
        return std::nullopt;
    return all.at(*answer);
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
    // A login name that breaks the profile name rules, such as one with a backslash, gives way to
    // a fixed name.
    p.name = validName(account.login) ? account.login : QStringLiteral("Quillon");
    p.userName = account.fullName;
    p.storeFile = demoStorePath();
    // The store is in place before the profile is saved, so a failure here leaves no profile
    // pointing at a missing file.
    if (!QFileInfo::exists(p.storeFile)) {
        if (!QDir().mkpath(QFileInfo(p.storeFile).absolutePath()))
            throw MapiError(err::DiskError, kSessionSource,
                            QStringLiteral("The folder for the demo store, \"%1\", cannot be "
                                           "created. Check the permissions of your data "
                                           "directory.")
                                .arg(QFileInfo(p.storeFile).absolutePath()));
        StoreBuilder::createDemo(p.storeFile, p.userName);
    }
    // No password was set, so the profile is saved without a hash and needs none at log-on.
    if (!save(p, true))
        throw MapiError(err::CallFailed, kSessionSource,
                        QStringLiteral("The default profile \"%1\" could not be written to the "
                                       "registry file \"%2\". Check that it is writable.")
                            .arg(p.name, registryFile(HKEY_CURRENT_USER)));
    return p;
}

} // namespace quillon
