// SPDX-License-Identifier: Apache-2.0
// Installing one agent into 1,000 folders of a generated store through
// InstallScript, against raw SQL inserts of the same rows (binding, binding
// message with its script and subject, the rights check), one transaction
// per folder. Prints both times, their ratio (the goal is 1.5x or less), the
// cost per folder of the first and the last hundred installs, and the peak
// memory. A third run inserts the raw rows with the version that keeps the
// new agent's replaced script, which InstallScript also writes, and prints
// the ratio to it.
//
//   bench_install [--folders N] [--runs N]
//
// Each side of each run gets its own copy of the generated store, so none
// writes into rows another left. Of several runs (3 unless told) each side
// keeps its least wall-clock and its least CPU time: on a shared machine
// single runs scatter.
#include "bench/benchsupport.h"
#include "agents/installer.h"
#include "platform/store/events.h"
#include "platform/mapierror.h"
#include "platform/profiles.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using bench::argValue;
using bench::peakKb;

namespace {

const QString kProfile = QStringLiteral("Bench");
const QString kUser = QStringLiteral("Administrator");
const QString kAgentName = QStringLiteral("Bench Agent");
const QString kEmptyHash = QString::fromLatin1(
    QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex());

struct Target
{
    QString entryId;
    QString storeId;
    QString path;
};

void collect(const Folder &folder, const QString &path, QList<Target> &targets, int wanted)
{
    for (const Folder &child : folder.SubFolders()) {
        if (targets.size() >= wanted)
            return;
        const QString childPath = path + QLatin1Char('\\') + child.Name();
        int rights = 0;
        try {
            rights = child.Fields(PR_ACCESS).toInt();
        } catch (const MapiError &) {
            // A folder whose rights cannot be read is no target.
        }
        if (rights == kAllRights)
            targets.append({child.ID(), child.StoreID(), childPath});
        collect(child, childPath, targets, wanted);
    }
}

double perFolderMs(const QList<qint64> &ns, int from, int count)
{
    qint64 sum = 0;
    int n = 0;
    for (int i = from; i < from + count && i < ns.size(); ++i, ++n)
        sum += ns[i];
    return n ? sum / 1e6 / n : 0.0;
}

// The same rows InstallScript leaves, written straight into the file; with
// `keepVersion` also the version that keeps the new agent's replaced (empty)
// script, which InstallScript writes too since agents keep their scripts'
// history.
// Kept out of line so that a profiler tells the sides apart.
[[gnu::noinline]] bool rawInserts(const QString &storePath, const QList<Target> &targets, const QString &script,
                QList<qint64> &perFolder, bool keepVersion)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(storePath);
        if (!db.open())
            return false;
        // The store's own settings, so both sides pay for the same syncs.
        QSqlQuery pragma(db);
        for (const char *setting : {"PRAGMA busy_timeout = 5000", "PRAGMA foreign_keys = ON",
                                    "PRAGMA synchronous = NORMAL", "PRAGMA journal_mode = WAL"})
        {
            pragma.exec(QString::fromLatin1(setting));
            pragma.finish();
        }
        QSqlQuery rights(db), binding(db), message(db), field(db);
        rights.prepare(QStringLiteral(
            "SELECT f.id, coalesce(a.rights, d.rights, CASE WHEN f.creator = ? THEN 63 ELSE 0 END) "
            "FROM folders f LEFT JOIN access a ON a.folder = f.id AND a.user = ? "
            "LEFT JOIN access d ON d.folder = f.id AND d.user = '' WHERE f.entry_id = ?"));
        binding.prepare(QStringLiteral(
            "INSERT INTO bindings (folder, entry_id, name, active, event_mask, handler_class) "
            "VALUES (?, ?, ?, 1, 2, ?)"));
        message.prepare(QStringLiteral(
            "INSERT INTO messages (entry_id, folder, hidden, class, subject, created, modified, "
            "creator, modifier) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"));
        field.prepare(QStringLiteral(
            "INSERT INTO fields (message, tag, name, type, value) VALUES (?, ?, '', ?, ?)"));
        QElapsedTimer timer;
        int n = 0;
        for (const Target &t : targets) {
            timer.start();
            const QString entryId = QStringLiteral("RAW%1").arg(++n, 8, 10, QLatin1Char('0'));
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            db.transaction();
            rights.addBindValue(kUser);
            rights.addBindValue(kUser);
            rights.addBindValue(t.entryId);
            if (!rights.exec() || !rights.next() || rights.value(1).toInt() != kAllRights) {
                db.rollback();
                ok = false;
                continue;
            }
            const qint64 folderRow = rights.value(0).toLongLong();
            rights.finish();
            for (const QVariant &v : {QVariant(folderRow), QVariant(entryId), QVariant(kAgentName),
                                      QVariant(kScriptHandlerClassId)})
                binding.addBindValue(v);
            for (const QVariant &v : {QVariant(entryId), QVariant(folderRow), QVariant(kBindingClass),
                                      QVariant(kAgentName), QVariant(now), QVariant(now),
                                      QVariant(kUser), QVariant(kUser)})
                message.addBindValue(v);
            bool written = binding.exec() && message.exec();
            const qint64 messageRow = message.lastInsertId().toLongLong();
            const auto addField = [&](qint64 row, PropTag tag, const QVariant &value) {
                field.addBindValue(row);
                field.addBindValue(qint64(tag));
                field.addBindValue(value.typeId() == QMetaType::Int ? 3 : 30);
                field.addBindValue(value);
                written = written && field.exec();
            };
            addField(messageRow, PR_EVENT_SCRIPT, script);
            addField(messageRow, PR_EVENT_HANDLER_CLASS, kScriptHandlerHex);
            if (keepVersion) {
                for (const QVariant &v :
                     {QVariant(QStringLiteral("RAWV%1").arg(n, 8, 10, QLatin1Char('0'))),
                      QVariant(folderRow), QVariant(kScriptVersionClass), QVariant(kAgentName),
                      QVariant(now), QVariant(now), QVariant(kUser), QVariant(kUser)})
                    message.addBindValue(v);
                written = written && message.exec();
                const qint64 versionRow = message.lastInsertId().toLongLong();
                addField(versionRow, PR_EVENT_SCRIPT, QString(""));
                addField(versionRow, PR_VERSION_AGENT, entryId);
                addField(versionRow, PR_VERSION_HASH, kEmptyHash);
                addField(versionRow, PR_VERSION_SIZE, 0);
                addField(versionRow, PR_VERSION_NUMBER, 1);
            }
            if (!written || !db.commit()) {
                if (ok)
                    std::fprintf(stderr, "raw insert: %s\n", qPrintable(db.lastError().text()));
                db.rollback();
                ok = false;
            }
            perFolder.append(timer.nsecsElapsed());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

} // namespace

// One side's figures in one run.
struct Side
{
    qint64 wallMs = 0;
    double cpuMs = 0;
    QList<qint64> perFolder;
    bool ok = true;
};

// The best of the runs of one side: the least wall-clock time (with its
// per-folder times) and, on its own, the least CPU time, which the
// machine's other work disturbs least.
void keepBest(std::optional<Side> &best, Side run)
{
    if (!best) {
        best = std::move(run);
        return;
    }
    best->ok = best->ok && run.ok;
    const double cpu = qMin(best->cpuMs, run.cpuMs);
    if (run.wallMs < best->wallMs) {
        best->wallMs = run.wallMs;
        best->perFolder = std::move(run.perFolder);
    }
    best->cpuMs = cpu;
}

bool freshCopy(const QString &from, const QString &to)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(to + suffix);
    return QFile::copy(from, to);
}

int main(int argc, char **argv)
{
    const int wanted = argValue(argc, argv, "--folders", 1000);
    const int runs = qMax(1, argValue(argc, argv, "--runs", 3));
    SyntheticShape shape;
    // Some generated folders deny the user rights; make enough with them.
    shape.folders = wanted * 3 / 2 + 50;
    shape.agents = wanted / 10;
    shape.depth = 3;
    shape.user = kUser;

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                            "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"}) {
        const QString dir = home.filePath(QString::fromLatin1(var).toLower());
        QDir().mkpath(dir);
        qputenv(var, dir.toLocal8Bit());
    }
    const QString generated = home.filePath(QStringLiteral("generated.qdb"));
    const QString installPath = home.filePath(QStringLiteral("install.qdb"));
    const QString rawPath = home.filePath(QStringLiteral("raw.qdb"));
    const QString versionPath = home.filePath(QStringLiteral("raw-version.qdb"));

    const bool built = bench::buildInChild(argc, argv, [&] {
        generateSyntheticStore(generated, shape);
    });
    if (!built) {
        std::fprintf(stderr, "the store could not be generated\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    Profile profile;
    profile.name = kProfile;
    profile.storeFile = installPath;
    profile.userName = kUser;
    if (!Profiles::save(profile, true)) {
        std::fprintf(stderr, "the profile could not be saved\n");
        return 1;
    }
    const QString scriptPath = home.filePath(QStringLiteral("agent.vbs"));
    const QByteArray scriptBytes =
        "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Folder_OnMessageCreated\r\n"
        "    Script.Response = \"posted\"\r\nEnd Sub\r\n</SCRIPT>\r\n";
    {
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(scriptBytes) != scriptBytes.size())
            return 1;
    }
    const QString script = QString::fromUtf8(scriptBytes);

    std::optional<Side> install, raw, version;
    qsizetype targetCount = 0;
    int failures = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            // Each side of each run starts from the generated store, so that
            // none writes into rows another left.
            if (!freshCopy(generated, installPath) || !freshCopy(generated, rawPath)
                || !freshCopy(generated, versionPath)) {
                std::fprintf(stderr, "the store could not be copied\n");
                return 1;
            }
            QList<Target> targets;
            Side side;
            {
                Session session;
                session.Logon(kProfile);
                auto events = EventsConfig::create();
                events->AttachSession(session);
                for (const InfoStore &store : session.InfoStores())
                    collect(store.RootFolder(), QLatin1Char('\\') + store.Name, targets, wanted);
                if (run == 0)
                    std::printf("store: %d folders generated, %lld with full rights used as "
                                "targets; best of %d runs\n",
                                shape.folders, (long long)targets.size(), runs);
                targetCount = targets.size();

                ScheduleSpec schedule;
                AgentInstaller installer(session, *events, schedule);
                InstallChoice choice;
                choice.onNew = true;
                choice.agentNameText = kAgentName;
                QElapsedTimer timer, one;
                bench::CpuTimer cpu;
                timer.start();
                cpu.start();
                for (const Target &t : targets) {
                    one.start();
                    if (installer.InstallScript(scriptPath, kAgentName, t.entryId, t.storeId,
                                                t.path, choice)
                        != 0) {
                        ++failures;
                        side.ok = false;
                    }
                    side.perFolder.append(one.nsecsElapsed());
                }
                side.wallMs = timer.elapsed();
                side.cpuMs = cpu.ms();
            }
            keepBest(install, std::move(side));

            for (const bool withVersion : {false, true}) {
                Side rawSide;
                QElapsedTimer timer;
                bench::CpuTimer cpu;
                timer.start();
                cpu.start();
                rawSide.ok = rawInserts(withVersion ? versionPath : rawPath, targets, script,
                                        rawSide.perFolder, withVersion);
                rawSide.wallMs = timer.elapsed();
                rawSide.cpuMs = cpu.ms();
                keepBest(withVersion ? version : raw, std::move(rawSide));
            }
        }
    } catch (const MapiError &e) {
        std::fprintf(stderr, "install: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }

    const double n = double(qMax<qsizetype>(targetCount, 1));
    const auto line = [n](const char *what, const Side &side) {
        std::printf("%-20s%8lld ms   %.3f ms a folder, CPU %.0f ms%s\n", what,
                    (long long)side.wallMs, side.wallMs / n, side.cpuMs,
                    side.ok ? "" : " (some failed)");
    };
    line("InstallScript", *install);
    line("raw SQL inserts", *raw);
    line("raw with the version", *version);
    const auto ratio = [](double a, double b) { return a / qMax(b, 1.0); };
    std::printf("ratio install/raw: %.2fx (goal 1.5x or less); install/raw with the version: "
                "%.2fx\n",
                ratio(install->wallMs, raw->wallMs), ratio(install->wallMs, version->wallMs));
    std::printf("CPU ratio install/raw: %.2fx; install/raw with the version: %.2fx\n",
                ratio(install->cpuMs, raw->cpuMs), ratio(install->cpuMs, version->cpuMs));
    const auto hundreds = [](const char *what, const QList<qint64> &ns) {
        std::printf("%s first hundred %.3f ms, last hundred %.3f ms\n", what,
                    perFolderMs(ns, 0, 100), perFolderMs(ns, int(ns.size()) - 100, 100));
    };
    hundreds("InstallScript a folder:", install->perFolder);
    hundreds("raw inserts a folder:  ", raw->perFolder);
    std::printf("peak memory: %ld MB\n", peakKb() / 1024);
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; `make bench` builds RelWithDebInfo\n");
#endif
    return failures == 0 && raw->ok && version->ok ? 0 : 1;
}
