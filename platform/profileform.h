// SPDX-License-Identifier: Apache-2.0
// A messaging profile as its editor shows it: the store as a file or as a
// server's parts, the user name, the password box and "Remember the
// password". The profile editor and `quillon-store profile` both fill one
// and hand it to the rules here, which check it and turn it into the
// profile that is saved, with its password hashed or put in the keyring.
#pragma once

#include "platform/profiles.h"

#include <QString>
#include <QStringList>

namespace quillon {

struct ProfileForm
{
    QString name;
    bool onServer = false;
    QString storeFile;
    QString host;       // a host name or address, or a socket directory
    int port = 0;       // 0: the server's default
    QString database;
    QString serverUser; // the server's role; empty: the login name
    QString sslMode;    // empty: "prefer"
    QString caFile;
    QString userName;   // the user the store knows (rights, creator)
    // What the password box holds, when it was typed in: for a store file
    // the profile's new password (empty: none any more), for a server the
    // one to remember and to test with. Untouched, the old one stays.
    bool passwordTyped = false;
    QString password;
    bool remember = false;
    bool operator==(const ProfileForm &) const = default;
};

// The form of a saved profile, its password box untouched.
ProfileForm formFor(const Profile &profile);
// The store location the form names (a file path made absolute, or a
// server location); empty with `problem` set when it names none.
QString formLocation(const ProfileForm &form, QString *problem = nullptr);
// Why the form cannot be saved as a profile named once `originalName`
// (empty for a new one), in words for the user; empty when it can.
QString formProblem(const ProfileForm &form, const QString &originalName);
// Saves the form in the place of the profile named `originalName` (empty:
// a new one): a store file's typed password as its hash, a remembered one
// in the keyring, a password no longer remembered taken out of it. Empty
// when done; otherwise what failed. Where only the keyring failed, the
// profile is saved and the text says what was not remembered.
QString applyForm(const ProfileForm &form, const QString &originalName);

} // namespace quillon
