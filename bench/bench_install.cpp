// SPDX-License-Identifier: Apache-2.0
// Installing one agent into 1,000 folders of a generated store through
// InstallScript, against raw SQL inserts of the same rows (binding, binding
// message with its script and subject, the rights check), one transaction
// per folder; a third side inserts the raw rows with the version that keeps
// the new agent's replaced script, which InstallScript also writes. Prints
// the three wall and CPU times, the install's ratios to both raw sides (the
// goal: 1.5x or less of the raw rows with the version, in both times), the
// cost per folder of the first and the last hundred installs, and the peak
// memory.
//
//   bench_install [--folders N] [--runs N]
//
// Each side of each run gets its own copy of the generated store, so none
// writes into rows another left. Every figure is the median of several runs
// (5 unless told), each ratio the median of the runs' own ratios, the two
// sides of a ratio measured one after the other in the same run.
#include "bench/benchsupport.h"
#include "bench/rawinstall.h"
#include "bench/runfigures.h"
#include "agents/installer.h"
#include "platform/store/events.h"
#include "platform/mapierror.h"
#include "platform/profiles.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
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

// Averages up to `count` entries and turns nanoseconds into milliseconds: 100 entries adding up to
// 250,000,000 ns give 2.5. If the list ends early, it divides by the entries actually summed, and
// with none it returns 0.
double perFolderMs(const QList<qint64> &ns, int from, int count)
{
    qint64 sum = 0;
    int n = 0;
    for (int i = from; i < from + count && i < ns.size(); ++i, ++n)
        sum += ns[i];
    return n ? sum / 1e6 / n : 0.0;
}

// One side's figures in one run.
struct Side
{
    double wallMs = 0;
    double cpuMs = 0;
    QList<qint64> perFolder;
};

// QFile::copy refuses to overwrite, so the old file has to go first. SQLite's -wal and -shm files
// go with it, because a log left by the previous run does not belong to the new copy.
bool freshCopy(const QString &from, const QString &to)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(to + suffix);
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char **argv)
{
    const int wanted = argValue(argc, argv, "--folders", 1000);
    const int runs = bench::runsOption(argc, argv);
    SyntheticShape shape;
    // Some generated folders deny the user rights; make enough with them.
    shape.folders = wanted * 3 / 2 + 50;
    shape.agents = wanted / 10;
    shape.depth = 3;
    shape.user = kUser;

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home);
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
    if (!bench::saveProfile(kProfile, installPath, kUser)) {
        std::fprintf(stderr, "the profile could not be saved\n");
        return 1;
    }
    const QString scriptPath = home.filePath(QStringLiteral("agent.vbs"));
    const QByteArray scriptBytes =
        "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Folder_OnMessageCreated\r\n"
        "    Script.Response = \"posted\"\r\n"
        "End Sub\r\n</SCRIPT>\r\n";
    {
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(scriptBytes) != scriptBytes.size())
            return 1;
    }
    const QString script = QString::fromUtf8(scriptBytes);

    bench::RunFigures f;
    qsizetype targetCount = 0;
    int failures = 0;
    bool rawOk = true;
    try {
        for (int run = 0; run < runs; ++run) {
            // Each side of each run starts from the generated store, so that
            // none writes into rows another left.
            if (!freshCopy(generated, installPath) || !freshCopy(generated, rawPath)
                || !freshCopy(generated, versionPath)) {
                std::fprintf(stderr, "the store could not be copied\n");
                return 1;
            }
            QList<bench::InstallTarget> targets;
            Side install;
            {
                Session session;
                session.Logon(kProfile);
                auto events = EventsConfig::create();
                events->AttachSession(session);
                targets = bench::installTargets(session, wanted);
                if (run == 0) {
                    std::printf("store: %d folders generated, %lld with full rights used as "
                                "targets\n",
                                shape.folders, (long long)targets.size());
                    bench::printRunsNote(runs);
                }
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
                for (const bench::InstallTarget &t : targets) {
                    one.start();
                    if (installer.InstallScript(scriptPath, kAgentName, t.entryId, t.storeId,
                                                t.path, choice)
                        != 0)
                        ++failures;
                    install.perFolder.append(one.nsecsElapsed());
                }
                install.wallMs = timer.nsecsElapsed() / 1e6;
                install.cpuMs = cpu.ms();
            }

            Side raw[2];
            for (const bool withVersion : {false, true}) {
                Side &side = raw[withVersion];
                QElapsedTimer timer;
                bench::CpuTimer cpu;
                timer.start();
                cpu.start();
                rawOk = bench::rawInserts(withVersion ? versionPath : rawPath, targets,
                                          {kAgentName, kUser, script, QStringLiteral("RAW"),
                                           withVersion},
                                          side.perFolder)
                    && rawOk;
                side.wallMs = timer.nsecsElapsed() / 1e6;
                side.cpuMs = cpu.ms();
            }
            const Side &version = raw[1];
            f.add("InstallScript ms", install.wallMs);
            f.add("raw SQL inserts ms", raw[0].wallMs);
            f.add("raw with the version ms", version.wallMs);
            f.add("InstallScript CPU ms", install.cpuMs);
            f.add("raw CPU ms", raw[0].cpuMs);
            f.add("raw with the version CPU ms", version.cpuMs);
            f.addRatio("install/raw", install.wallMs, raw[0].wallMs);
            f.addRatio("install/raw with the version", install.wallMs, version.wallMs);
            f.addRatio("CPU install/raw", install.cpuMs, raw[0].cpuMs);
            f.addRatio("CPU install/raw with the version", install.cpuMs, version.cpuMs);
            const int last = int(install.perFolder.size()) - 100;
            f.add("install a folder, first hundred ms", perFolderMs(install.perFolder, 0, 100), 3);
            f.add("install a folder, last hundred ms", perFolderMs(install.perFolder, last, 100), 3);
            f.add("raw a folder, first hundred ms", perFolderMs(raw[0].perFolder, 0, 100), 3);
            f.add("raw a folder, last hundred ms",
                  perFolderMs(raw[0].perFolder, int(raw[0].perFolder.size()) - 100, 100), 3);
        }
    } catch (const MapiError &e) {
        std::fprintf(stderr, "install: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }

    std::printf("-- one agent into %lld folders%s\n", (long long)targetCount,
                failures || !rawOk ? " (some installs or raw rows failed)" : "");
    f.print();
    std::printf("  peak memory: %ld MB\n", peakKb() / 1024);
    bench::printGoal("install/raw with the version, wall time", f.at("install/raw with the version"),
                     1.5);
    bench::printGoal("install/raw with the version, CPU time",
                     f.at("CPU install/raw with the version"), 1.5);
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; `make bench` builds RelWithDebInfo\n");
#endif
    return failures == 0 && rawOk ? 0 : 1;
}
