// SPDX-License-Identifier: Apache-2.0
// Builds both folder trees through RefreshFolders on generated stores of
// 10,000, 50,000 and 100,000 folders (a tenth of them with an agent) and,
// in the same run, reads the same facts twice straight from the store file:
// with raw SQL through Qt's driver, and through SQLite's C API in the
// cheapest shape (a few scans, native types, joined in memory), which is
// the data's real floor. Prints the three times, the build's ratio to each
// read, the time to open every store of both trees on screen (the build
// expands every folder node; opening the stores lays them all out as rows),
// the peak memory of each, and the program's own start-up to the shown
// main window and an F5 in it. Times are CPU time. Every measurement runs
// in a process of its own, so each peak is its own.
//
//   bench_refresh_folders [--runs N] [--server CONNSTR] [folder counts...]
//       default: 5 runs at 10000 50000 100000, printed as medians
//
// With --server each store is also copied to a database of its own on that
// PostgreSQL server, where the raw read (through QPSQL), the build and the
// start-up run again; the floor is SQLite's own and has no server row.
//
// Generated stores are kept in $TMPDIR/quillon-bench and reused.
#include "bench/benchsupport.h"
#include "bench/benchview.h"
#include "bench/runfigures.h"
#include "bench/treeread.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "browse/keyedtreemodel.h"
#include "platform/store/events.h"
#include "platform/profiles.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <functional>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quillon;

namespace {

const QString kUser = QStringLiteral("Bench User");

const QString kOtherHandler = QStringLiteral("{0F0E0D0C-0B0A-0908-0706-050403020100}");
constexpr int kFanOut = 10;

QString storePathFor(int folders)
{
    const QString dir = QDir::tempPath() + QStringLiteral("/quillon-bench");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/folders-%1.qdb").arg(folders);
}

// The store the measurements read: the file, or its copy on the server
// while the server row runs.
QString gServerStore;

QString storeFor(int folders)
{
    return gServerStore.isEmpty() ? storePathFor(folders) : gServerStore;
}

// Two Exchange stores sharing the folders half and half, each a hierarchy
// ten wide at every level; every tenth folder carries one agent (mostly
// script agents, some routing, a few of another handler), every twentieth
// folder denies the user the right to manage agents. A third store of
// another provider is skipped by the build.
void generate(const QString &path, int folders)
{
    StoreBuilder builder(path);
    builder.seedEntryIds(20240611);
    builder.setCreator(kUser);
    QString root;
    const QString names[2] = {QStringLiteral("Mailbox - Bench User"), QStringLiteral("Public Folders")};
    // Breadth first: each parent takes kFanOut children before the next one.
    std::deque<QString> parents[2];
    int taken[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        builder.addStore(names[s], kExchangeProvider, &root);
        parents[s].push_back(root);
    }
    QString otherRoot;
    builder.addStore(QStringLiteral("Personal Folders"), QStringLiteral("Personal Folders Service"),
                     &otherRoot);
    builder.addFolder(otherRoot, QStringLiteral("Skipped"));

    const QString script = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n"
                                          "Sub Folder_OnMessageCreated\nEnd Sub\n</SCRIPT>\n");
    for (int made = 0; made < folders; ++made) {
        const int s = made % 2;
        const QString id = builder.addFolder(parents[s].front(), QStringLiteral("Folder %1").arg(made));
        parents[s].push_back(id);
        if (++taken[s] == kFanOut) {
            parents[s].pop_front();
            taken[s] = 0;
        }
        if (made % 20 == 7)
            builder.setAccess(id, kUser, 31);
        if (made % 10 == 3) {
            StoreBuilder::BindingDef def;
            def.name = QStringLiteral("Agent %1").arg(made);
            def.script = script;
            if (made % 100 == 13)
                def.handlerClassId = kRoutingHandlerClassId;
            else if (made % 100 == 53)
                def.handlerClassId = kOtherHandler;
            builder.addBinding(id, def, kUser);
        }
    }
    builder.commit();
}

// The floor: the same facts as the raw read (bench::treeRawRead) through SQLite's C API, four plain
// scans read in native types (text as UTF-8 bytes into one arena, numbers
// as numbers) and joined in memory through tables indexed by row number,
// so that no cost of a driver, a conversion, an allocation per value or a
// join plan counts.
bench::TreeFacts floorRead(const QString &path)
{
    bench::TreeFacts counts;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return counts;
    }
    struct Text
    {
        size_t at, size;
    };
    std::string arena;
    const auto text = [&arena](sqlite3_stmt *st, int column) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        const size_t size = size_t(sqlite3_column_bytes(st, column));
        const Text t{arena.size(), size};
        arena.append(bytes ? bytes : "", size);
        return t;
    };
    const auto bindText = [](sqlite3_stmt *st, int at, const QByteArray &value) {
        sqlite3_bind_text(st, at, value.constData(), int(value.size()), SQLITE_STATIC);
    };
    const auto scan = [&](const char *sql, const std::function<void(sqlite3_stmt *)> &bind,
                          const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            bind(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                row(st);
        }
        sqlite3_finalize(st);
    };
    const QByteArray user = kUser.toUtf8();
    const QByteArray provider = kExchangeProvider.toUtf8();
    const QByteArray bindingClass = kBindingClass.toUtf8();

    qint64 lastFolder = 0;
    scan("SELECT max(id) FROM folders", [](sqlite3_stmt *) {},
         [&](sqlite3_stmt *st) { lastFolder = sqlite3_column_int64(st, 0); });
    // An entry ID, a name and an agent's share of texts per folder.
    arena.reserve(size_t(lastFolder) * 96);

    struct StoreFacts
    {
        Text id;
        bool exchange;
    };
    std::vector<StoreFacts> stores; // by row number
    scan("SELECT id, entry_id, provider = ? FROM stores",
         [&](sqlite3_stmt *st) { bindText(st, 1, provider); },
         [&](sqlite3_stmt *st) {
             const size_t id = size_t(sqlite3_column_int64(st, 0));
             if (stores.size() <= id)
                 stores.resize(id + 1, StoreFacts{{0, 0}, false});
             stores[id] = {text(st, 1), sqlite3_column_int(st, 2) != 0};
         });

    struct FolderFacts
    {
        qint64 store = 0, parent = 0;
        Text entryId{0, 0}, name{0, 0};
        int rights = -1; // until the user's own access row gives them
        int defaultRights = 0;
        bool present = false;
    };
    std::vector<FolderFacts> folders(size_t(lastFolder) + 1); // by row number
    scan("SELECT id, store, parent, entry_id, name, creator = ? FROM folders",
         [&](sqlite3_stmt *st) { bindText(st, 1, user); },
         [&](sqlite3_stmt *st) {
             FolderFacts &f = folders[size_t(sqlite3_column_int64(st, 0))];
             f.store = sqlite3_column_int64(st, 1);
             f.parent = sqlite3_column_int64(st, 2); // NULL reads as 0
             f.entryId = text(st, 3);
             f.name = text(st, 4);
             f.defaultRights = sqlite3_column_int(st, 5) != 0 ? 63 : 0;
             f.present = true;
         });
    // The user's own entry wins over the default entry ''.
    scan("SELECT folder, user = '', rights FROM access WHERE user = ? OR user = ''",
         [&](sqlite3_stmt *st) { bindText(st, 1, user); },
         [&](sqlite3_stmt *st) {
             const qint64 id = sqlite3_column_int64(st, 0);
             if (id <= 0 || id > lastFolder)
                 return;
             FolderFacts &f = folders[size_t(id)];
             if (sqlite3_column_int(st, 1) == 0)
                 f.rights = sqlite3_column_int(st, 2);
             else
                 f.defaultRights = sqlite3_column_int(st, 2);
         });
    struct Joined
    {
        Text id, parent, name, store;
        int rights;
    };
    std::vector<Joined> joined;
    joined.reserve(folders.size());
    for (const FolderFacts &f : folders) {
        if (!f.present || f.parent <= 0 || f.parent > lastFolder || f.store <= 0
            || f.store >= qint64(stores.size()) || !stores[size_t(f.store)].exchange)
            continue;
        joined.push_back({f.entryId, folders[size_t(f.parent)].entryId, f.name,
                          stores[size_t(f.store)].id, f.rights == -1 ? f.defaultRights : f.rights});
    }

    struct AgentFacts
    {
        Text id, folder, subject, handler;
    };
    std::vector<AgentFacts> agents;
    agents.reserve(joined.size() / 8);
    scan("SELECT m.folder, m.entry_id, m.subject, h.value FROM messages m "
         "LEFT JOIN fields h ON h.message = m.id AND h.tag = ? AND h.name = '' "
         "WHERE m.class = ? AND m.hidden = 1",
         [&](sqlite3_stmt *st) {
             sqlite3_bind_int64(st, 1, qint64(PR_EVENT_HANDLER_CLASS));
             bindText(st, 2, bindingClass);
         },
         [&](sqlite3_stmt *st) {
             const qint64 folder = sqlite3_column_int64(st, 0);
             const Text folderId = folder > 0 && folder <= lastFolder
                 ? folders[size_t(folder)].entryId : Text{0, 0};
             agents.push_back({text(st, 1), folderId, text(st, 2), text(st, 3)});
         });
    sqlite3_close(db);
    counts.folders = qint64(joined.size());
    counts.agents = qint64(agents.size());
    return counts;
}

// Opens every store node of a tree on screen, as a user would; the folders
// below open with it because their expanded flags are set.
void openEveryStore(KeyedTree *tree)
{
    for (const QString &store : tree->childKeys(QStringLiteral("root")))
        tree->expand(tree->indexOfKey(store));
    tree->scrollToBottom(); // forces the layout of everything now shown
}

// Folder rows the view has laid out, walking its visible rows top down.
qint64 countShownFolders(KeyedTree *tree)
{
    qint64 shown = 0;
    for (QModelIndex at = tree->nodeModel()->index(0, 0); at.isValid(); at = tree->indexBelow(at)) {
        const int image = at.data(KeyedTreeModel::ImageRole).toInt();
        if (image == 6 || image == 7 || image == 18)
            ++shown;
    }
    return shown;
}

struct Figures
{
    double floorMs = 0, floorPeakMb = 0;
    qint64 floorFolders = 0, floorAgents = 0;
    double startUpMs = 0, f5Ms = 0;
    double rawMs = 0, rawPeakMb = 0;
    qint64 rawFolders = 0, rawAgents = 0;
    double refreshMs = 0, openMs = 0, refreshPeakMb = 0;
    qint64 mainNodes = 0, pickerNodes = 0, shownFolders = 0;
};

void measureRaw(int folders, Figures &out)
{
    bench::CpuTimer timer;
    timer.start();
    const bench::TreeFacts raw = bench::treeRawRead(storeFor(folders), kUser);
    out.rawMs = timer.ms();
    out.rawFolders = raw.folders;
    out.rawAgents = raw.agents;
    out.rawPeakMb = bench::peakKb() / 1024.0;
}

void measureFloor(int folders, Figures &out)
{
    bench::CpuTimer timer;
    timer.start();
    const bench::TreeFacts floor = floorRead(storePathFor(folders));
    out.floorMs = timer.ms();
    out.floorFolders = floor.folders;
    out.floorAgents = floor.agents;
    out.floorPeakMb = bench::peakKb() / 1024.0;
}

void useBenchProfile(int folders)
{
    Profile profile;
    profile.name = QStringLiteral("Bench");
    profile.storeFile = storeFor(folders);
    profile.userName = kUser;
    Profiles::save(profile, true);
}

// The program's own start, from before its application exists to the shown
// main window (the first run builds the tree), then an F5 in the tree.
void measureStartUp(int folders, int argc, char **argv, Figures &out)
{
    bench::CpuTimer timer;
    timer.start();
    QApplication app(argc, argv);
    useBenchProfile(folders);
    AppGlobals &globals = quillon::globals();
    {
        StartUp startUp(globals);
        std::unique_ptr<frmMain> main = startUp.run();
        if (!main)
            _exit(1);
        out.startUpMs = timer.ms();
        timer.restart();
        main->browser()->treOutl_KeyUp(Qt::Key_F5, Qt::NoModifier);
        out.f5Ms = timer.ms();
    }
}

void measureRefresh(int folders, int argc, char **argv, Figures &out)
{
    QApplication app(argc, argv);
    useBenchProfile(folders);

    AppGlobals globals;
    globals.gSession = std::make_unique<Session>();
    globals.gSession->Logon();
    globals.gEvents = EventsConfig::create();
    globals.gEvents->AttachSession(*globals.gSession);

    bench::BenchView view;
    view.show();
    Browser browser(view, globals);

    bench::CpuTimer timer;
    timer.start();
    browser.RefreshFolders();
    out.refreshMs = timer.ms();

    timer.restart();
    openEveryStore(view.tree());
    openEveryStore(view.pickerTree());
    out.openMs = timer.ms();

    out.mainNodes = view.tree()->count();
    out.pickerNodes = view.pickerTree()->count();
    out.shownFolders = countShownFolders(view.tree());
    out.refreshPeakMb = bench::peakKb() / 1024.0;
}

// Runs `body` in a child process, so that its peak memory is its own, and
// hands back the figures it filled in. False when the child failed.
bool inChild(const std::function<void(Figures &)> &body, Figures &figures)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        Figures mine = figures;
        body(mine);
        const bool written = write(channel[1], &mine, sizeof mine) == ssize_t(sizeof mine);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    Figures received;
    const bool complete = read(channel[0], &received, sizeof received) == ssize_t(sizeof received);
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figures = received;
    return true;
}

// What the goals ask at one size; 0 where they ask nothing.
struct Goals
{
    int folders;
    double xFloor, xRaw, peakMb;
};
constexpr Goals kFileGoals[] = {{100000, 8, 1.2, 90}, {1000000, 10, 0, 550}};
constexpr Goals kServerGoals[] = {{100000, 0, 1.5, 90}};

template<size_t N>
void printGoals(const Goals (&table)[N], int folders, const char *where, const bench::RunFigures &f)
{
    for (const Goals &goal : table) {
        if (goal.folders != folders)
            continue;
        const std::string at = std::string(" at ") + QLocale(QLocale::English).toString(folders).toStdString()
            + " folders" + where;
        if (goal.xFloor > 0)
            bench::printGoal("refresh/floor" + at, f.at("refresh/floor"), goal.xFloor);
        if (goal.xRaw > 0)
            bench::printGoal("refresh/raw" + at, f.at("refresh/raw"), goal.xRaw);
        if (goal.peakMb > 0)
            bench::printGoal("refresh peak" + at, f.at("refresh peak MB"), goal.peakMb, " MB", 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Never the user's own settings or profiles: a private home for the run.
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (home.path() + QStringLiteral("/etc")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::vector<int> sizes;
    const int runs = bench::runsOption(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 || std::strcmp(argv[i], "--server") == 0)
            ++i;
        else if (const int n = std::atoi(argv[i]); n > 0)
            sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {10000, 50000, 100000};
    const QString server = bench::serverOption(argc, argv);

    std::printf("RefreshFolders (both trees) against a raw SQL read of the same facts through "
                "Qt's driver (raw) and through SQLite's C API (floor); CPU milliseconds, each "
                "measured in a process of its own\n");
    bench::printRunsNote(runs);
    // Each run measures every side once, one after the other, so that what
    // the machine's other work costs falls on all of them alike. The floor
    // is the file's alone.
    const auto measureRuns = [&](int folders, Figures &last, bench::RunFigures &f) {
        for (int run = 0; run < runs; ++run) {
            Figures each = last;
            if ((gServerStore.isEmpty()
                 && !inChild([&](Figures &x) { measureFloor(folders, x); }, each))
                || !inChild([&](Figures &x) { measureRaw(folders, x); }, each)
                || !inChild([&](Figures &x) { measureRefresh(folders, argc, argv, x); }, each)
                || !inChild([&](Figures &x) { measureStartUp(folders, argc, argv, x); }, each))
                return false;
            last = each;
            if (gServerStore.isEmpty())
                f.add("floor ms", each.floorMs);
            f.add("raw ms", each.rawMs);
            f.add("raw peak MB", each.rawPeakMb);
            f.add("refresh ms", each.refreshMs);
            if (gServerStore.isEmpty())
                f.addRatio("refresh/floor", each.refreshMs, each.floorMs);
            f.addRatio("refresh/raw", each.refreshMs, each.rawMs);
            f.add("open all ms", each.openMs);
            f.addRatio("(refresh+open)/raw", each.refreshMs + each.openMs, each.rawMs);
            f.add("refresh peak MB", each.refreshPeakMb);
            f.add("start-up ms", each.startUpMs);
            f.add("F5 ms", each.f5Ms);
        }
        return true;
    };
    const auto describe = [](int folders, const char *where, const Figures &figures) {
        std::printf("-- %d folders, %lld agents, %s: main tree %lld nodes, picker %lld; %lld folder "
                    "rows laid out open\n",
                    folders, static_cast<long long>(figures.rawAgents), where,
                    static_cast<long long>(figures.mainNodes),
                    static_cast<long long>(figures.pickerNodes),
                    static_cast<long long>(figures.shownFolders));
    };
    int failures = 0;
    for (int folders : sizes) {
        const QString path = storePathFor(folders);
        Figures figures;
        if (!QFileInfo::exists(path)) {
            std::printf("(generating %d folders ...)\n", folders);
            inChild([&](Figures &) {
                generate(path + QStringLiteral(".part"), folders);
                QFile::rename(path + QStringLiteral(".part"), path);
            }, figures);
            if (!QFileInfo::exists(path)) {
                std::printf("could not generate %s\n", qPrintable(path));
                ++failures;
                continue;
            }
        }
        gServerStore.clear();
        bench::RunFigures onFileRuns;
        if (!measureRuns(folders, figures, onFileRuns)) {
            std::printf("%d folders: the run failed\n", folders);
            ++failures;
            continue;
        }
        describe(folders, "file", figures);
        onFileRuns.print();
        if (figures.floorFolders != figures.rawFolders || figures.floorAgents != figures.rawAgents)
            std::printf("  the floor read %lld folders and %lld agents, the raw read %lld and "
                        "%lld\n",
                        static_cast<long long>(figures.floorFolders),
                        static_cast<long long>(figures.floorAgents),
                        static_cast<long long>(figures.rawFolders),
                        static_cast<long long>(figures.rawAgents));
        printGoals(kFileGoals, folders, "", onFileRuns);
        if (server.isEmpty())
            continue;
        // The same build against the store's copy on the server.
        const QString database = QStringLiteral("bench_folders_%1").arg(folders);
        gServerStore = bench::serverDatabase(server, database);
        const Figures onFile = figures;
        const bool copied = inChild([&](Figures &) {
            QCoreApplication app(argc, argv);
            bench::makeServerDatabase(server, database);
            bench::copyToServer(path, gServerStore);
        }, figures);
        bench::RunFigures onServerRuns;
        if (!copied || !measureRuns(folders, figures, onServerRuns)) {
            std::printf("%d folders: the server run failed\n", folders);
            ++failures;
            continue;
        }
        describe(folders, "server", figures);
        onServerRuns.print();
        if (figures.rawFolders != onFile.rawFolders || figures.rawAgents != onFile.rawAgents
            || figures.mainNodes != onFile.mainNodes)
            std::printf("  the server read %lld folders, %lld agents, %lld nodes; the file %lld, "
                        "%lld, %lld\n",
                        static_cast<long long>(figures.rawFolders),
                        static_cast<long long>(figures.rawAgents),
                        static_cast<long long>(figures.mainNodes),
                        static_cast<long long>(onFile.rawFolders),
                        static_cast<long long>(onFile.rawAgents),
                        static_cast<long long>(onFile.mainNodes));
        printGoals(kServerGoals, folders, " on the server", onServerRuns);
    }
    return failures == 0 ? 0 : 1;
}
