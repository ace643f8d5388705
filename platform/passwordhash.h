// SPDX-License-Identifier: Apache-2.0
// The hash a file-store profile keeps of its password: Argon2id through
// libsodium, in libsodium's text form ("$argon2id$v=19$m=...,t=...,p=...$
// salt$hash"), which carries its own random salt and costs. Profiles made
// by older versions hold a salted single SHA-256 in hex instead; it is
// still checked, and replaced at the next correct log-on.
#pragma once

#include <QString>

namespace quillon {

// A new hash of `password`; each call salts anew, so equal passwords give
// different hashes. Throws MapiError when the library cannot run.
QString hashPassword(const QString &password);
// Whether `password` matches `hash` (with `legacySalt` for an old SHA-256
// hash), taking the same time whatever part of it differs.
bool passwordMatches(const QString &hash, const QString &legacySalt, const QString &password);
// Whether `hash` is of an older kind or cost than hashPassword() makes.
bool passwordHashIsOld(const QString &hash);

} // namespace quillon
