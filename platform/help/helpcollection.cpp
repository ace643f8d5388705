// SPDX-License-Identifier: Apache-2.0
// The user's copy of a help collection. The copy holds the same manuals,
// registered by their absolute paths, and a stamp of the help file and the
// manuals (path, size, time) it was made from; a copy whose stamp no longer
// matches is dropped with its search index.
#include "platform/help/helpcollection.h"

#include "platform/mapierror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngine>
#include <QStandardPaths>

#include <memory>

namespace quillon {

namespace {

// Prepares a help engine on a per-user copy of a collection. openHelpCollection reads the manuals,
// title and home page from the help file, joins their file stamps into one text and compares it
// with the text stored in the copy. If they differ, the copy and its index are removed and the
// copy is written anew; the engine is then opened on it. Failures leave through fail as a
// MapiError.
const QString kSource = QStringLiteral("WinHelp");
const QString kStampKey = QStringLiteral("QuillonSourceStamp");

[[noreturn]] void fail(qint32 number, const QString &description)
{
    throw MapiError(number, kSource, description);
}

// The result has the form "/h/a.qch|2048|900000000000", so a file that is moved, resized or saved
// again gets another stamp.
QString fileStamp(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size())
        + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// The generic cache location carries no application name, so the program's own folder is added
// here.
QString cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/quillon/help");
}

// Where the search engine keeps the index of a collection: a hidden folder
// beside it, named after it without ".qhc".
QString indexFolder(const QString &collection)
{
    // "/c/collection-ab.qhc" gives "/c/.collection-ab". The name has to agree with the search
    // engine's, or a stale index would be left behind.
    const QFileInfo info(collection);
    QString name = info.fileName();
    if (name.endsWith(QStringLiteral(".qhc")))
        name.chop(4);
    return info.absolutePath() + QStringLiteral("/.") + name;
}

} // namespace

QHelpEngine *openHelpCollection(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    if (helpFile.isEmpty() || !info.isFile())
        fail(err::NotFound, QStringLiteral("Cannot find the help file \"%1\".").arg(helpFile));
    const QString sourcePath = info.absoluteFilePath();

    QStringList manuals;
    QString title;
    QString homePage;
    {
        // The block closes the help file's engine before the copy is made; only the manuals, title
        // and home page outlive it.
        QHelpEngineCore source(sourcePath);
        source.setReadOnly(true);
        if (!source.setupData())
            fail(err::CallFailed, QStringLiteral("The help file \"%1\" cannot be read: %2")
                                      .arg(sourcePath, source.error()));
        for (const QString &ns : source.registeredDocumentations()) {
            const QString file = source.documentationFileName(ns);
            // A registered manual that is not on disk is left out; the call fails only when none
            // remains.
            if (QFileInfo(file).isFile())
                manuals << QFileInfo(file).absoluteFilePath();
        }
        title = source.customValue(kHelpWindowTitleKey).toString();
        homePage = source.customValue(kHelpHomePageKey).toString();
    }
    if (manuals.isEmpty())
        fail(err::NotFound,
             QStringLiteral("The help file \"%1\" names no manual that can be found.").arg(sourcePath));

    // One line for the help file and one for each manual, in the order registered, so adding,
    // dropping or reordering a manual also makes the copy stale.
    QString stamp = fileStamp(sourcePath);
    for (const QString &manual : manuals)
        stamp += QLatin1Char('\n') + fileStamp(manual);

    const QString dir = cacheDirectory();
    if (!QDir().mkpath(dir))
        fail(err::DiskError, QStringLiteral("The help cannot be prepared in \"%1\".").arg(dir));
    // The name depends on the help file's path, not its contents: help files in different places
    // get separate copies, while a changed one replaces its own copy.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(sourcePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    const QString copy = dir + QStringLiteral("/collection-") + hash + QStringLiteral(".qhc");

    bool current = false;
    if (QFileInfo::exists(copy)) {
        // This engine is gone at the end of the block, so it does not hold the copy open when the
        // file is removed below.
        QHelpEngineCore existing(copy);
        current = existing.setupData() && existing.customValue(kStampKey).toString() == stamp;
    }
    if (!current) {
        QFile::remove(copy);
        // An index kept from the old copy could lead searches to topics that the new manuals no
        // longer have.
        QDir(indexFolder(copy)).removeRecursively();
        QHelpEngineCore writer(copy);
        // Registering manuals and setting values change the collection file, so write mode is set
        // before the set-up.
        writer.setReadOnly(false);
        bool ok = writer.setupData();
        // After the first failure the remaining steps are skipped, so the error text read below
        // belongs to the step that failed.
        for (const QString &manual : manuals)
            ok = ok && writer.registerDocumentation(manual);
        // The stamp goes in last: a copy whose making was broken off before this has no matching
        // stamp and is made again next time.
        ok = ok && writer.setCustomValue(kHelpWindowTitleKey, title)
            && writer.setCustomValue(kHelpHomePageKey, homePage)
            && writer.setCustomValue(kStampKey, stamp);
        if (!ok) {
            const QString why = writer.error();
            // A half-made copy is not left for the next call.
            QFile::remove(copy);
            fail(err::DiskError, QStringLiteral("The help cannot be prepared in \"%1\": %2")
                                     .arg(dir, why));
        }
    }

    // The smart pointer deletes the engine if the set-up fails and fail throws; release() hands it
    // to the caller only once it is ready.
    auto engine = std::make_unique<QHelpEngine>(copy);
    engine->setUsesFilterEngine(true);
    if (!engine->setupData())
        fail(err::CallFailed,
             QStringLiteral("The help file \"%1\" cannot be read: %2").arg(sourcePath, engine->error()));
    return engine.release();
}

} // namespace quillon
