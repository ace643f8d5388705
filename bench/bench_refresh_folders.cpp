// Builds both folder trees through RefreshFolders on generated stores of
// 10,000, 50,000 and 100,000 folders (a tenth of them with an agent) and,
// in the same run, reads the same facts with raw SQL straight from the
// store file: the data's own limit. Prints both times, their ratio, the
// time to open every store of both trees on screen (the build expands every
// folder node; opening the stores lays them all out as rows), and the peak
// memory of each. The raw read and the build run in processes of their own,
// so each peak is its own.
//
//   bench_refresh_folders [folder counts...]     default: 10000 50000 100000
//
// Generated stores are kept in $TMPDIR/quillon-bench and reused.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "browse/keyedtreemodel.h"
#include "platform/store/events.h"
#include "platform/profiles.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <functional>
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

// The raw read: every fact the build turns into nodes, in two queries.
struct RawCounts
{
    qint64 folders = 0;
    qint64 agents = 0;
};

RawCounts rawRead(const QString &path)
{
    RawCounts counts;
    struct FolderFacts
    {
        QString id, parent, name, store;
        int rights;
    };
    struct AgentFacts
    {
        QString id, folder, subject, handler;
    };
    std::vector<FolderFacts> folders;
    std::vector<AgentFacts> agents;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT f.entry_id, p.entry_id, f.name, s.entry_id, "
            "COALESCE((SELECT rights FROM access a WHERE a.folder = f.id AND a.user = :user), "
            "         (SELECT rights FROM access a WHERE a.folder = f.id AND a.user = ''), "
            "         CASE WHEN f.creator = :user THEN 63 ELSE 0 END) "
            "FROM folders f JOIN stores s ON s.id = f.store LEFT JOIN folders p ON p.id = f.parent "
            "WHERE s.provider = :provider AND f.parent IS NOT NULL"));
        q.bindValue(QStringLiteral(":user"), kUser);
        q.bindValue(QStringLiteral(":provider"), kExchangeProvider);
        q.exec();
        while (q.next())
            folders.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toInt()});
        q.prepare(QStringLiteral(
            "SELECT m.entry_id, f.entry_id, m.subject, h.value FROM messages m "
            "JOIN folders f ON f.id = m.folder "
            "LEFT JOIN fields h ON h.message = m.id AND h.tag = :tag AND h.name = '' "
            "WHERE m.hidden = 1 AND m.class = :class"));
        q.bindValue(QStringLiteral(":tag"), qint64(PR_EVENT_HANDLER_CLASS));
        q.bindValue(QStringLiteral(":class"), kBindingClass);
        q.exec();
        while (q.next())
            agents.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    counts.folders = qint64(folders.size());
    counts.agents = qint64(agents.size());
    return counts;
}

// The parts of the main window the build touches: both trees and the pane.
class BenchView : public QWidget, public MainView
{
public:
    BenchView() : m_tree(new KeyedTree(this)), m_picker(new KeyedTree), m_preview(new QPlainTextEdit(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_tree);
        layout->addWidget(m_preview);
        resize(600, 800);
        m_picker->resize(400, 600);
    }
    ~BenchView() override { delete m_picker; }

    QWidget *window() override { return this; }
    KeyedTree *tree() override { return m_tree; }
    KeyedTree *pickerTree() override { return m_picker; }
    QPlainTextEdit *preview() override { return m_preview; }
    SelectionState &selection() override { return m_selection; }
    QAction *menuItem(const QString &) override { return nullptr; }
    QAction *toolButton(const QString &) override { return nullptr; }
    void setCaption(const QString &) override {}
    void StatBar(const QString &, bool) override {}
    void SetWaitCursor(bool) override {}
    void setKeyPreview(bool) override {}
    bool keyPreview() const override { return false; }

private:
    KeyedTree *m_tree;
    KeyedTree *m_picker;
    QPlainTextEdit *m_preview;
    SelectionState m_selection;
};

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

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures
{
    double rawMs = 0, rawPeakMb = 0;
    qint64 rawFolders = 0, rawAgents = 0;
    double refreshMs = 0, openMs = 0, refreshPeakMb = 0;
    qint64 mainNodes = 0, pickerNodes = 0, shownFolders = 0;
};

void measureRaw(int folders, Figures &out)
{
    QElapsedTimer timer;
    timer.start();
    const RawCounts raw = rawRead(storePathFor(folders));
    out.rawMs = timer.nsecsElapsed() / 1e6;
    out.rawFolders = raw.folders;
    out.rawAgents = raw.agents;
    out.rawPeakMb = peakKilobytes() / 1024.0;
}

void measureRefresh(int folders, int argc, char **argv, Figures &out)
{
    QApplication app(argc, argv);
    Profile profile;
    profile.name = QStringLiteral("Bench");
    profile.storeFile = storePathFor(folders);
    profile.userName = kUser;
    Profiles::save(profile, true);

    AppGlobals globals;
    globals.gSession = std::make_unique<Session>();
    globals.gSession->Logon();
    globals.gEvents = EventsConfig::create();
    globals.gEvents->AttachSession(*globals.gSession);

    BenchView view;
    view.show();
    Browser browser(view, globals);

    QElapsedTimer timer;
    timer.start();
    browser.RefreshFolders();
    out.refreshMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    openEveryStore(view.tree());
    openEveryStore(view.pickerTree());
    out.openMs = timer.nsecsElapsed() / 1e6;

    out.mainNodes = view.tree()->count();
    out.pickerNodes = view.pickerTree()->count();
    out.shownFolders = countShownFolders(view.tree());
    out.refreshPeakMb = peakKilobytes() / 1024.0;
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
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0)
            sizes.push_back(n);
    if (sizes.empty())
        sizes = {10000, 50000, 100000};

    std::printf("RefreshFolders (both trees) against a raw SQL read of the same facts\n");
    std::printf("%9s %8s %9s %8s %11s %7s %12s %7s %11s\n", "folders", "agents", "raw ms",
                "raw MB", "refresh ms", "ratio", "open all ms", "ratio", "refresh MB");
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
        if (!inChild([&](Figures &f) { measureRaw(folders, f); }, figures)
            || !inChild([&](Figures &f) { measureRefresh(folders, argc, argv, f); }, figures)) {
            std::printf("%9d  the run failed\n", folders);
            ++failures;
            continue;
        }
        std::printf("%9d %8lld %9.1f %8.1f %11.1f %6.2fx %12.1f %6.2fx %11.1f\n", folders,
                    static_cast<long long>(figures.rawAgents), figures.rawMs, figures.rawPeakMb,
                    figures.refreshMs, figures.refreshMs / figures.rawMs, figures.openMs,
                    (figures.refreshMs + figures.openMs) / figures.rawMs, figures.refreshPeakMb);
        std::printf("%9s main tree %lld nodes, picker %lld; %lld folder rows laid out open\n", "",
                    static_cast<long long>(figures.mainNodes),
                    static_cast<long long>(figures.pickerNodes),
                    static_cast<long long>(figures.shownFolders));
    }
    std::printf("goals: refresh within 4x of the raw read, peak under 150 MB at 100,000 folders, "
                "linear growth\n");
    return failures == 0 ? 0 : 1;
}
