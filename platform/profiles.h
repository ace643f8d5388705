// SPDX-License-Identifier: Apache-2.0
// Messaging profiles, kept in the registry stand-in under
// HKEY_CURRENT_USER "Software\Quillon Platform\Profiles\<name>" with the
// values "StoreFile", "UserName", "PasswordSalt" and "PasswordHash" (empty:
// no password needed; the password itself is never stored); the default
// profile's name is "DefaultProfile" of the "Profiles" key, and
// "ProfileNames" there lists every profile, one name a line (the registry
// stand-in cannot enumerate keys). A profile name holds no "\" and no line
// break.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

struct Profile
{
    QString name;
    QString storeFile;
    QString userName;
    QString passwordSalt;
    QString passwordHash; // salted SHA-256 in hex; empty: the profile needs none
    bool needsPassword() const { return !passwordHash.isEmpty(); }
    void setPassword(const QString &password); // empty clears it
    bool checkPassword(const QString &password) const;
};

class Profiles
{
public:
    static QStringList names();
    static QString defaultName();
    static bool find(const QString &name, Profile *out);
    static bool save(const Profile &profile, bool makeDefault);
    static void remove(const QString &name);

    // The profile a first log-on creates, made the default: named after the
    // account's login name, for the display name of the account (the passwd
    // entry's full name, else the login name), with the demo store at
    // demoStorePath(), which is created when missing and kept when present.
    static Profile createFirstRunDefault();
    // $XDG_DATA_HOME/quillon/demo-store.qdb (~/.local/share/... by default).
    static QString demoStorePath();
};

} // namespace quillon
