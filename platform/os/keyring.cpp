// SPDX-License-Identifier: Apache-2.0
// Remembered passwords in the desktop keyring through QtKeychain, whose
// jobs answer through the event loop: each call here runs a local loop
// until its job has finished.
#include "platform/os/keyring.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace quillon::keyring {

namespace {

const QString kService = QStringLiteral("Quillon Platform");
// A keyring that has not answered by then is taken as failed, so that a
// log-on never hangs on it; a person unlocking one takes less.
constexpr int kAnswerWithinMs = 120000;

const QString kNoBus = QStringLiteral(
    "The password cannot be remembered: this session has no desktop bus (D-Bus) to reach a "
    "keyring through. It is asked at each log-on.");
const QString kNoService = QStringLiteral(
    "The password cannot be remembered: no keyring (such as GNOME Keyring or KWallet) runs on "
    "this desktop. It is asked at each log-on.");

bool serviceThere(QDBusConnectionInterface &bus, const QString &name)
{
    if (bus.isServiceRegistered(name))
        return true;
    const QDBusReply<QStringList> activatable = bus.activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

// Runs `job` to its end; false with the keyring's own words on failure.
bool finish(QKeychain::Job &job, QString *error, bool notFoundIsError = true)
{
    if (!QCoreApplication::instance()) {
        if (error)
            *error = QStringLiteral("The keyring can only be reached from a running program.");
        return false;
    }
    // Without a keyring the library would try to start a bus of its own.
    if (const QString why = unavailableReason(); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain file in its place
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerWithinMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        if (error)
            *error = QStringLiteral("The keyring did not answer within two minutes.");
        return false;
    }
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = job.error() == QKeychain::EntryNotFound && !notFoundIsError
                     ? QString()
                     : QStringLiteral("The keyring refused: %1").arg(job.errorString());
    return false;
}

} // namespace

QString unavailableReason()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return kNoBus;
    for (const char *name : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"}) {
        if (serviceThere(*bus.interface(), QString::fromLatin1(name)))
            return {};
    }
    return kNoService;
}

std::optional<QString> read(const QString &profile, QString *error)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(profile);
    if (!finish(job, error, false))
        return std::nullopt;
    if (error)
        error->clear();
    return job.textData();
}

bool write(const QString &profile, const QString &password, QString *error)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(profile);
    job.setTextData(password);
    return finish(job, error);
}

bool remove(const QString &profile, QString *error)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(profile);
    if (finish(job, error, false))
        return true;
    return job.error() == QKeychain::EntryNotFound;
}

} // namespace quillon::keyring
