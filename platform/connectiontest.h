// SPDX-License-Identifier: Apache-2.0
// "Test Connection" of the profile editor: opens the store a form names,
// only for reading, and says what it found there or why it failed.
#pragma once

#include "platform/profileform.h"

#include <QString>

namespace quillon {

struct ConnectionTest
{
    bool ok = false;
    QString text; // what was found, or why the store could not be opened
};

// The password for a server is the one typed in the form, else the one
// the keyring remembers for `savedName` when the form remembers it, else
// none (the user's password file applies).
ConnectionTest testConnection(const ProfileForm &form, const QString &savedName);

} // namespace quillon
