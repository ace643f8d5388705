// SPDX-License-Identifier: Apache-2.0
// Messaging profiles, kept in the registry stand-in under
// HKEY_CURRENT_USER "Software\Quillon Platform\Profiles\<name>" with the
// values "StoreFile" (a file path or a server location), "UserName",
// "RememberPassword" ("yes": the password is in the desktop keyring) and,
// for a store file only, "PasswordHash" (empty: no password needed) with
// "PasswordSalt" for a hash of an older kind; the password itself is never
// in a file. A server store keeps no hash: the server checks the password.
// The "Profiles" key holds "DefaultProfile" (the default profile's name),
// "ProfileChoice" ("prompt": ask at every log-on; otherwise the default is
// used) and "ProfileNames", every profile, one name a line (the registry
// stand-in cannot enumerate keys). A profile name holds no "\" and no line
// break.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

struct Profile
{
    QString name;
    QString storeFile; // a file path, or a server location (ServerLocation)
    QString userName;
    QString passwordSalt; // only for a SHA-256 hash of an older version
    QString passwordHash; // Argon2id (see passwordhash.h); empty: none needed
    bool rememberPassword = false;

    bool onServer() const;
    // A store file's own password; the server checks its own.
    bool needsPassword() const { return !onServer() && !passwordHash.isEmpty(); }
    void setPassword(const QString &password); // empty clears it
    bool checkPassword(const QString &password) const;
    // The hash is of an older kind and is replaced at the next log-on.
    bool passwordHashIsOld() const;
    bool operator==(const Profile &) const = default;
};

class Profiles
{
public:
    static QStringList names();
    static QString defaultName();
    static bool find(const QString &name, Profile *out);
    // Writes the profile (for a server store without any password hash).
    static bool save(const Profile &profile, bool makeDefault);
    // Writes `profile` in the place of the one named `oldName`, which may
    // be another name: the default and a remembered password follow it.
    static bool replace(const QString &oldName, const Profile &profile);
    // Removes the profile and the password the keyring keeps for it.
    static void remove(const QString &name);
    // Whether `name` can name a profile; otherwise why not.
    static QString nameProblem(const QString &name);

    // Whether every log-on asks for the profile ("prompt") or uses the
    // default one.
    static bool promptAtLogon();
    static bool setPromptAtLogon(bool prompt);

    // The profile a first log-on creates, made the default: named after the
    // account's login name, for the display name of the account (the passwd
    // entry's full name, else the login name), with the demo store at
    // demoStorePath(), which is created when missing and kept when present.
    static Profile createFirstRunDefault();
    // $XDG_DATA_HOME/quillon/demo-store.qdb (~/.local/share/... by default).
    static QString demoStorePath();

    // How a log-on asks which profile to use: given the profile to offer
    // first, the chosen one's name, nullopt when the user cancelled. The
    // windowed layer installs its profiles dialog here; without one the
    // names are offered in a list through the prompter.
    using Chooser = std::function<std::optional<QString>(const QString &offered)>;
    static void setChooser(Chooser chooser);
    static std::optional<QString> choose(const QString &offered);
};

} // namespace quillon
