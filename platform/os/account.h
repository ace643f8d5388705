// SPDX-License-Identifier: Apache-2.0
// The account the program runs as, as the system knows it. The first log-on
// names its profile and mailbox owner after it, and quillon-store's demo
// store takes the same owner, so both see the same mailbox.
#pragma once

#include <QString>

namespace quillon {

struct Account
{
    QString login;    // the passwd entry's name, else $USER, else "user"
    QString fullName; // the passwd entry's full name, else the login
};

Account currentAccount();

} // namespace quillon
