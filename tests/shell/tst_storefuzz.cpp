// SPDX-License-Identifier: Apache-2.0
// Damaged store files through the program's real start-up and tree build:
// a few hundred copies of a sound store, cut short, with bytes flipped or a
// page zeroed (fixed seed), each opened by a child process under a time
// limit. None may crash or hang; a log-on that fails says why; and where
// SQLite met damage while the program read the file (SQLite's own error log
// says so), the damage message was shown.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/profiles.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testfiles.h"
#include "ui/appglobals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sqlite3.h>
#include <deque>

using namespace quillon;

namespace {

// The kinds of damage take turns, so 240 cases make 80 cut files, 80 with flipped bytes and 80
// with a zeroed page.
constexpr int kCases = 240;
constexpr int kParallel = 4;
// Measured for each child from its own start, not for the whole run.
constexpr int kCaseLimitMs = 20000;
// The same seed gives the same damage for the same store bytes, so a failing case can be repeated.
// Adding or reordering a random draw in makeCases() changes the cases after it.
constexpr quint32 kSeed = 20261218;
// The three tags mark the lines a child prints for its parent. Both sides are this same program,
// so they share the constants.
const QString kMessageLine = QStringLiteral("MSG\t");
const QString kTreeLine = QStringLiteral("TREE\t");
const QString kSqliteLine = QStringLiteral("SQLITE\t");

// What SQLite itself reported meeting while the child ran: damage of the
// file (corruption, a file that is no database, an I/O error).
bool g_sqliteMetDamage = false;
// Keeps the first report only, the one closest to where the trouble began.
QString g_sqliteFirst;

void sqliteLog(void *, int code, const char *text)
{
    // Extended result codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266,
    // and 266 & 0xFF is 10, which is SQLITE_IOERR. Without the mask, such codes would be missed.
    const int primary = code & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR
        || primary == SQLITE_FORMAT) {
        if (!g_sqliteMetDamage)
            g_sqliteFirst = QString::fromUtf8(text);
        g_sqliteMetDamage = true;
    }
}

// The child: registers the store as its one profile, starts as the program
// does, and prints every message shown and the size of the tree built.
int runOpen(const QString &storeFile)
{
    // Has to come before anything uses SQLite, because sqlite3_config() is refused once the
    // library is initialized.
    sqlite3_config(SQLITE_CONFIG_LOG, sqliteLog, nullptr);
    Profile p;
    p.name = QStringLiteral("Fuzz");
    p.storeFile = storeFile;
    p.userName = StoreFixture::kDefaultUser;
    Profiles::save(p, true);
    ScriptedPrompter prompter;
    // A damaged store can bring up several messages, and how many is not known beforehand, so a
    // generous number of answers is queued. This child does not mind unused ones.
    for (int i = 0; i < 20; ++i)
        prompter.expectMessage(PromptAnswer::Ok);
    // Stays -1 when the start gives no window, which the parent reads as a refused log-on.
    int nodes = -1;
    {
        PrompterInstaller installed(prompter);
        StartUp startUp(globals());
        std::unique_ptr<frmMain> window = startUp.run();
        if (window) {
            nodes = window->tree()->count();
            window->close();
        }
        // Done while the prompter is still installed, so a message shown during this teardown is
        // recorded too.
        globals() = AppGlobals{};
    }
    // A message may hold '\r' between its lines. It is printed as '|' so that each message stays
    // on one output line: "a\rb" goes out as "a|b", and runAll() turns it back.
    for (const RecordedPrompt &shown : prompter.prompts())
        std::printf("%s%s\n", qPrintable(kMessageLine),
                    qPrintable(QString(shown.text).replace(QLatin1Char('\r'), QLatin1Char('|'))));
    std::printf("%s%d\n", qPrintable(kTreeLine), nodes);
    if (g_sqliteMetDamage)
        std::printf("%s%s\n", qPrintable(kSqliteLine), qPrintable(g_sqliteFirst));
    std::fflush(stdout);
    // Zero also for a refused store: a refusal is a proper result, so the parent can treat any
    // other exit code as a crash.
    return 0;
}

// One damaged copy of the store; the name says what was done to it and leads each failure text.
struct Case
{
    QString name;
    QByteArray bytes;
};

// What the parent learned from one child. The starting values describe a child that never ended:
// not finished and with no output.
struct Outcome
{
    bool finished = false;
    bool crashed = false;
    QStringList messages;
    // -2 means that no tree line came, -1 that the start gave no window, and 0 or more is the size
    // of the tree.
    int nodes = -2;
    QString sqliteDamage; // what SQLite reported meeting, if anything
};

QList<Case> makeCases(const QByteArray &sound)
{
    QRandomGenerator random(kSeed);
    // Must be above zero, since the next line divides by it; the test checks that before it calls
    // this function.
    const int pageSize = storePageSize(sound);
    const int pages = int(sound.size() / pageSize);
    QList<Case> cases;
    for (int i = 0; i < kCases; ++i) {
        QByteArray bytes = sound;
        QString name;
        switch (i % 3) {
        case 0: {
            // The upper bound is excluded, so the copy is always shorter than the original and may
            // even be empty.
            const int length = int(random.bounded(quint32(sound.size())));
            bytes.truncate(length);
            name = QStringLiteral("cut at %1").arg(length);
            break;
        }
        case 1: {
            // Gives 1 to 8 flips. Each one XORs a byte with a value from 1 to 255, never 0, so
            // each changes the byte it hits.
            const int flips = 1 + int(random.bounded(8u));
            for (int f = 0; f < flips; ++f)
                bytes[qsizetype(random.bounded(quint32(bytes.size())))] ^= char(1 + random.bounded(255u));
            name = QStringLiteral("%1 bytes flipped").arg(flips);
            break;
        }
        default: {
            const int page = int(random.bounded(quint32(pages)));
            // Replaces the page with as many zero bytes, so the file keeps its length. With pages
            // of 4096 bytes, index 2 covers bytes 8192 to 12287 and is named page 3.
            bytes.replace(qsizetype(page) * pageSize, pageSize, QByteArray(pageSize, '\0'));
            name = QStringLiteral("page %1 zeroed").arg(page + 1);
            break;
        }
        }
        cases.append({QStringLiteral("case %1, %2").arg(i).arg(name), bytes});
    }
    return cases;
}

} // namespace

// The test damages copies of one sound store and has runAll() open each in a child process, which
// is this program started with "--open". A crash or hang thus ends only that child, and the parent
// judges every case from the lines it printed.
class tst_StoreFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedStoresNeitherCrashNorHangNorPassSilently();

private:
    // Runs one child per case, kParallel at a time, each in XDG folders of
    // its own so that its profile and logs are its own.
    QList<Outcome> runAll(const QList<QString> &files, const QString &base);
};

QList<Outcome> tst_StoreFuzz::runAll(const QList<QString> &files, const QString &base)
{
    // Sized in advance so that each child's result goes to the place of its file, whatever order
    // the children finish in.
    QList<Outcome> outcomes(files.size());
    struct Running
    {
        int index;
        QProcess *process;
        QElapsedTimer timer;
    };
    std::deque<int> waiting;
    for (int i = 0; i < files.size(); ++i)
        waiting.push_back(i);
    std::vector<Running> running;
    // Each round tops up the running children to the limit and then looks at each of them once,
    // until none is waiting or running.
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && int(running.size()) < kParallel) {
            const int index = waiting.front();
            waiting.pop_front();
            const QString home = QStringLiteral("%1/run%2").arg(base).arg(index);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                     "XDG_CACHE_HOME"}) {
                const QString dir = home + QLatin1Char('/') + QString::fromLatin1(name);
                QDir().mkpath(dir);
                env.insert(QString::fromLatin1(name), dir);
            }
            // Keeps settings installed system-wide on the machine from reaching the child.
            env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/sysconfig"));
            auto *p = new QProcess;
            p->setProcessEnvironment(env);
            // Keeps warnings on standard error out of the tagged lines on standard output.
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), files[index]});
            Running r{index, p, {}};
            r.timer.start();
            running.push_back(std::move(r));
        }
        for (auto it = running.begin(); it != running.end();) {
            QProcess *p = it->process;
            // Waits at most 20 ms for this child, which keeps the loop from spinning and lets
            // QProcess notice output and exit without an event loop.
            p->waitForFinished(20);
            Outcome &o = outcomes[it->index];
            if (p->state() == QProcess::NotRunning) {
                o.finished = true;
                // Covers both a child ended by a signal and one that left with an error code.
                o.crashed = p->exitStatus() == QProcess::CrashExit || p->exitCode() != 0;
                const QString out = QString::fromLocal8Bit(p->readAllStandardOutput());
                for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    if (line.startsWith(kMessageLine))
                        o.messages << line.mid(kMessageLine.size()).replace(QLatin1Char('|'), QLatin1Char('\r'));
                    else if (line.startsWith(kTreeLine))
                        o.nodes = line.mid(kTreeLine.size()).toInt();
                    else if (line.startsWith(kSqliteLine))
                        o.sqliteDamage = line.mid(kSqliteLine.size());
                }
            } else if (it->timer.elapsed() > kCaseLimitMs) {
                // "finished" stays false for a killed child, and the test reports that as a hang.
                // The wait after it lets the process end before its QProcess is deleted.
                p->kill();
                p->waitForFinished(5000);
            } else {
                // Still within its time, so it stays in the list. The other two branches go on to
                // delete the process and erase the entry, which already yields the next iterator.
                ++it;
                continue;
            }
            delete p;
            it = running.erase(it);
        }
    }
    return outcomes;
}

void tst_StoreFuzz::damagedStoresNeitherCrashNorHangNorPassSilently()
{
    // A sound store of a few dozen pages: folders with rights, agents with
    // scripts and logs.
    StoreFixture f;
    const auto mailbox = f.store(QStringLiteral("Mailbox - Test User"));
    f.folder(mailbox.rootId, QStringLiteral("Inbox"));
    const auto pub = f.store(QStringLiteral("Public Folders"));
    const QString all = f.folder(pub.rootId, QStringLiteral("All Public Folders"));
    for (int i = 0; i < 40; ++i) {
        // Folders 0, 7, 14 and so on up to 35 get different rights from the others, so the store
        // holds more than one kind of entry.
        const QString folder = f.folder(all, QStringLiteral("Department %1").arg(i), i % 7 ? kAllRights : 3);
        // Agents go into folders 0, 3, 6 and so on up to 39, which makes 14, each with a script of
        // some length to fill pages.
        if (i % 3 == 0)
            f.agent(folder, {.name = QStringLiteral("Agent %1").arg(i),
                             .script = StoreFixture::script(QString(400, QLatin1Char('x'))),
                             .log = i % 2 ? QStringLiteral("ran") : QString()});
    }
    f.install();
    // Moves what is still in SQLite's write-ahead log into the main file, because only that file's
    // bytes are copied and damaged.
    QVERIFY(checkpointStore(f.storePath()));
    const QByteArray sound = fileBytes(f.storePath());
    QVERIFY(storePageSize(sound) > 0);

    QTemporaryDir dir;
    // The undamaged store goes first as a control, so the outcome of case i is found at i + 1.
    QList<QString> files{dir.filePath(QStringLiteral("sound.qdb"))};
    QVERIFY(writeFileBytes(files.first(), sound));
    const QList<Case> cases = makeCases(sound);
    for (int i = 0; i < cases.size(); ++i) {
        files << dir.filePath(QStringLiteral("case%1.qdb").arg(i));
        QVERIFY(writeFileBytes(files.last(), cases[i].bytes));
    }

    const QList<Outcome> outcomes = runAll(files, dir.path());
    const Outcome &clean = outcomes.first();
    // The sound copy must open without a word. Otherwise a message from a damaged copy would prove
    // nothing about the damage.
    QVERIFY(clean.finished && !clean.crashed);
    QVERIFY2(clean.messages.isEmpty(), qPrintable(clean.messages.join('\n')));
    // The 40 department folders alone would give 40 nodes, and the folders above them add more.
    QVERIFY(clean.nodes > 40);

    int damageSaid = 0, logonRefused = 0, sqliteMet = 0;
    for (int i = 0; i < cases.size(); ++i) {
        const Outcome &o = outcomes[i + 1];
        const QString what = cases[i].name;
        QVERIFY2(o.finished, qPrintable(what + ": no end within the time limit"));
        QVERIFY2(!o.crashed, qPrintable(what + ": crashed"));
        if (o.nodes < 0) {
            // The log-on refused the file: the message says why.
            ++logonRefused;
            // A refused store gives exactly one box, with the fixed text, a line break and at
            // least one character of reason.
            QVERIFY2(o.messages.size() == 1, qPrintable(what + ": " + o.messages.join(" / ")));
            QVERIFY2(o.messages.first().startsWith(kMapiLogonFailed + QLatin1Char('\r'))
                         && o.messages.first().size() > kMapiLogonFailed.size() + 1,
                     qPrintable(what + ": " + o.messages.first()));
            continue;
        }
        const bool saidDamage = std::any_of(o.messages.begin(), o.messages.end(), [](const QString &m) {
            return m.startsWith(QStringLiteral("The store file \"")) && m.contains(QStringLiteral("damaged"));
        });
        damageSaid += saidDamage ? 1 : 0;
        // SQLite met damage while the program read the file: never without a word.
        sqliteMet += o.sqliteDamage.isEmpty() ? 0 : 1;
        // Works in one direction only: damage that SQLite met must be told, while a damage message
        // without a SQLite report is accepted too.
        if (!o.sqliteDamage.isEmpty())
            QVERIFY2(saidDamage, qPrintable(what + QStringLiteral(": SQLite met \"%1\", %2 of %3 nodes, "
                                                                  "and no message")
                                                       .arg(o.sqliteDamage)
                                                       .arg(o.nodes)
                                                       .arg(clean.nodes)));
    }
    qInfo("%d cases: %d refused at log-on with a reason, %d opened with the damage said "
          "(SQLite met damage in %d of the opened)",
          int(cases.size()), logonRefused, damageSaid, sqliteMet);
    // Guards against a run that tested nothing: at least one store must have been refused, and at
    // least one opened with SQLite meeting damage.
    QVERIFY(sqliteMet > 0 && logonRefused > 0);
}

// Written out instead of using QTEST_MAIN because the program has two roles: with "--open" and a
// file it is the child that opens one store, otherwise it runs the test. Both need the
// QApplication, since the child builds the real main window.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0)
        return runOpen(QString::fromLocal8Bit(argv[2]));
    tst_StoreFuzz test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storefuzz.moc"
