// SPDX-License-Identifier: Apache-2.0
// Profile password hashes through libsodium's Argon2id, and the check of
// the salted SHA-256 hashes older profiles keep.
#include "platform/passwordhash.h"

#include "platform/mapierror.h"
#include "platform/store/db/storeconnection.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace quillon {

namespace {

// libsodium's interactive costs: a log-on waits a fraction of a second,
// while every guess costs an attacker as much, and 64 MiB of memory.
const unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void startLibrary()
{
    // Safe to call again and from any thread; 1 means it ran before.
    if (sodium_init() < 0)
        throw MapiError(err::CallFailed, kSessionSource,
                        QStringLiteral("The password library (libsodium) cannot start."));
}

bool isArgon2(const QByteArray &hash)
{
    return hash.startsWith("$argon2id$") && hash.size() < crypto_pwhash_STRBYTES;
}

bool legacyMatches(const QByteArray &hash, const QString &saltHex, const QString &password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArray::fromHex(saltHex.toLatin1()));
    h.addData(password.toUtf8());
    const QByteArray actual = h.result().toHex();
    if (hash.size() != actual.size())
        return false;
    // Every byte is compared, so the time taken says nothing about the hash.
    return sodium_memcmp(hash.constData(), actual.constData(), size_t(actual.size())) == 0;
}

} // namespace

QString hashPassword(const QString &password)
{
    startLibrary();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), kOps, kMemory) != 0)
        throw MapiError(err::CallFailed, kSessionSource,
                        QStringLiteral("The password could not be hashed: the computer lacks "
                                       "the memory for it."));
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString &hash, const QString &legacySalt, const QString &password)
{
    const QByteArray stored = hash.toLatin1();
    if (!isArgon2(stored))
        return legacyMatches(stored, legacySalt, password);
    startLibrary();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool passwordHashIsOld(const QString &hash)
{
    const QByteArray stored = hash.toLatin1();
    if (!isArgon2(stored))
        return true;
    startLibrary();
    return crypto_pwhash_str_needs_rehash(stored.constData(), kOps, kMemory) != 0;
}

} // namespace quillon
