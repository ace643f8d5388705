// SPDX-License-Identifier: Apache-2.0
// The account lookup: the passwd entry first, the environment only when the
// system has no entry for us (a container started with an unknown uid).
#include "platform/os/account.h"

#include <pwd.h>
#include <unistd.h>

namespace quillon {

Account currentAccount()
{
    Account a;
    if (const passwd *pw = getpwuid(getuid())) {
        a.login = QString::fromLocal8Bit(pw->pw_name);
        if (pw->pw_gecos)
            a.fullName = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    }
    if (a.login.isEmpty())
        a.login = qEnvironmentVariable("USER").trimmed();
    if (a.login.isEmpty())
        a.login = QStringLiteral("user");
    if (a.fullName.isEmpty())
        a.fullName = a.login;
    return a;
}

} // namespace quillon
