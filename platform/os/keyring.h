// SPDX-License-Identifier: Apache-2.0
// The desktop keyring, where a profile's remembered password is kept: the
// Secret Service (GNOME Keyring, KeePassXC) or KWallet, through QtKeychain,
// and never a file. One entry per profile, under the service "Quillon
// Platform" and the profile's name. Each call waits for the keyring's
// answer, which may include the desktop asking to unlock it.
#pragma once

#include <QString>
#include <optional>

namespace quillon::keyring {

// Empty when there is a keyring to use; otherwise why not, in words for
// the user (the tooltip of a disabled "Remember the password").
QString unavailableReason();

// The password kept for `profile`; nullopt when none is kept or the keyring
// failed, and then `error` says why (empty when there was simply none).
std::optional<QString> read(const QString &profile, QString *error = nullptr);
// Keeps `password` for `profile`, replacing any kept before.
bool write(const QString &profile, const QString &password, QString *error = nullptr);
// Forgets the password of `profile`; true also when none was kept.
bool remove(const QString &profile, QString *error = nullptr);

} // namespace quillon::keyring
