// SPDX-License-Identifier: Apache-2.0
// The commands of quillon-store. Each parses its own options with a
// QCommandLineParser and never lets an error escape: a bad argument or a
// file that is no store ends in one line on stderr and a non-zero exit.
#include "tools/quillon-store/storetool.h"

#include "platform/os/account.h"
#include "platform/textencoding.h"
#include "platform/os/safefile.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"
#include "platform/version.h"
#include "tools/quillon-store/agentscommand.h"
#include "tools/quillon-store/profilecommand.h"
#include "tools/quillon-store/storecopy.h"
#include "textedit/vbscript/vbscriptchecker.h"
#include "tools/quillon-store/scriptcheck.h"
#include "tools/quillon-store/storedump.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringDecoder>
#include <limits>

namespace quillon::storetool {

namespace {

// Turns one command line into one exit code. run() rewrites server arguments, picks a command by
// its first word and is the one place where thrown failures become text on stderr. A command
// builds a parser, gets its FILE through parseCommand() (copy, which takes two places, parses for
// itself) and validates its options before it opens or writes a store. The store work itself is
// done by helpers such as StoreBuilder, copyStore() and dumpStore(); the code here reports their
// results. Results go to `out` and failures to `err`, and `out` is flushed first where both are
// used, so that the summary follows its details.
const QString kTool = QStringLiteral("quillon-store");
// A script file larger than this is no agent's script.
constexpr qint64 kMaxScriptFileBytes = 64 * 1024 * 1024;

// Written by hand and printed as it stands by run(), so a command added to or renamed in the
// dispatch there has to be changed here too. The exit codes in the last lines are the ones
// commands return or throw.
const QString kOverview = QStringLiteral(
    "Usage: quillon-store COMMAND [options] FILE\n"
    "       quillon-store --help | --version\n"
    "Creates, generates, lists and checks Quillon store files.\n"
    "\n"
    "Commands:\n"
    "  create --demo FILE        write the demo server a new user meets\n"
    "  generate FILE --folders N --agents M [--depth D] [--seed S] [--work-items W]\n"
    "                            write a synthetic server for benchmarks\n"
    "  dump FILE                 list the whole store, sorted, for reading and diffs\n"
    "  check FILE                run the SQLite integrity check and the store's own rules\n"
    "  copy SOURCE TARGET        copy a whole store (file to server and back), then check\n"
    "                            the target and compare the two listings\n"
    "  profile list|show|add|set|remove|default\n"
    "                            the messaging profiles Quillon logs on with\n"
    "  check-scripts FILE        check every agent's script against the events it is bound\n"
    "                            to; one line per finding, as compilers write them\n"
    "  check-script FILE.vbs [--events N,U,D,S]\n"
    "                            check one script file, for an agent on those events (New\n"
    "                            Item, Item Changed, Item Deleted, Scheduled)\n"
    "  agents export FILE DIR    write every agent into DIR: agents.json and a script file each\n"
    "  agents plan DIR TARGET    print what applying DIR to TARGET would add, change, remove\n"
    "  agents apply DIR TARGET   make TARGET's agents match DIR, in one transaction\n"
    "\n"
    "Where a FILE, SOURCE or TARGET goes, --server CONNSTR names a store on a PostgreSQL\n"
    "server instead: \"host=H port=P dbname=D user=U\" or postgresql://U@H:P/D (the\n"
    "password comes from ~/.pgpass, never from the command line).\n"
    "\n"
    "Run quillon-store COMMAND --help for the options of one command.\n"
    "Exit codes: 0 done, 1 the file failed its check (for the script checks: a script has an\n"
    "error) or could not be used, 2 bad arguments.\n");

// A failure for the one error line: the tool's name, then what happened.
struct Failure
{
    // Becomes the process's exit code in run(). It can be kExitOk: parseCommand() throws that to
    // leave a command early once its help is printed.
    int code;
    // Empty means that nothing is written to stderr; otherwise run() puts the tool's name in front
    // and folds the text into one line.
    QString text;
};

// Being [[noreturn]], it lets callers test a bad case and go on below without an else: the code
// after the test can rely on the argument being good.
[[noreturn]] void usage(const QString &text)
{
    throw Failure{kExitUsage, text};
}

// The parser's help with a usage line that names the command: the parser
// itself knows only the program.
QString commandHelp(const QCommandLineParser &parser, const QString &command)
{
    // Only the first line of Qt's help, its usage line, is replaced. The rest is kept from the
    // newline on, so that newline also ends the new line; a help text without any newline gets one
    // added.
    QString help = parser.helpText();
    const qsizetype end = help.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: %1 %2 [options] FILE").arg(kTool, command)
        + (end < 0 ? QStringLiteral("\n") : help.mid(end));
}

// Parses `args` (the command as its first element) for one command; the
// value is the one FILE argument. --help prints the command's help and
// ends with kExitOk.
QString parseCommand(QCommandLineParser &parser, const QStringList &args, QTextStream &out,
                     const QString &fileDescription = QStringLiteral("The store file."))
{
    // Makes -force mean the same as --force. By default Qt would read it as the bundled short
    // options f, o, r, c and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    // Added as an ordinary option because parse(), unlike process(), neither prints help nor
    // exits. The command keeps control and can write to `out`.
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("FILE"), fileDescription);
    // parse() skips the first element as the program name. Here that is the command word, so it
    // doesn't turn up among the positional arguments.
    if (!parser.parse(args))
        usage(parser.errorText());
    // Tested before the FILE is counted, so that "dump --help" works without one. An unknown
    // option beside --help is still an error, as parse() has already failed by then.
    if (parser.isSet(help)) {
        out << commandHelp(parser, args.first());
        // Thrown rather than returned, because the return value is the FILE and the calling
        // command must not run on. run() turns it into exit code 0 with no error line.
        throw Failure{kExitOk, {}};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        usage(files.isEmpty() ? QStringLiteral("%1 needs a FILE.").arg(args.first())
                              : QStringLiteral("%1 takes one FILE, not %2.").arg(args.first()).arg(files.size()));
    // An empty argument, as from an unset shell variable in quotes, still counts as one positional
    // argument and passes the size test above.
    if (files.first().isEmpty())
        usage(QStringLiteral("the FILE name is empty."));
    return files.first();
}

// Reads a whole-number option with both bounds included. An absent option gives `fallback` without
// a range check. Text that isn't a decimal number or doesn't fit 64 bits is refused like one out
// of range: with `low` 1, "--depth 0" ends in a usage error that quotes the 0. Callers that narrow
// the result to int pass int's maximum as `high`, so their casts lose nothing.
qint64 number(const QCommandLineParser &parser, const QCommandLineOption &option, qint64 low,
              qint64 high, qint64 fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const QString text = parser.value(option);
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        usage(QStringLiteral("--%1 wants a whole number from %2 to %3, not \"%4\".")
                  .arg(option.names().constLast())
                  .arg(low)
                  .arg(high)
                  .arg(text));
    return value;
}

// Writing over an existing store would throw it away: ask for --force.
void refuseToReplace(const QString &file, bool force)
{
    // For a server location this first answer has no say: both ways out of the try block below set
    // `exists` again.
    bool exists = QFileInfo::exists(file);
    if (ServerLocation::isServer(file)) {
        // A server database exists already; whether it holds a store shows
        // when it is opened.
        try {
            // The opened store is dropped at once; only whether opening it throws matters here.
            StoreDb::openReadOnly(file, QString());
            exists = true;
        } catch (const MapiError &) {
            exists = false;
        }
    }
    // Nothing is removed here, even with `force`. The function either throws or returns, and the
    // caller then does the writing, so it has to be called before the first write.
    if (exists && !force)
        throw Failure{kExitFailed,
                      QStringLiteral("%1 exists; add --force to replace it.").arg(file)};
}

// Shared by the commands that only read: dump, check and check-scripts. A file that can't be
// opened as a store throws MapiError, which those commands leave to run().
std::shared_ptr<StoreDb> openStore(const QString &file)
{
    // Rights do not matter to reading the whole file; no user is needed.
    // Read-only, so that a program that has the store open keeps its
    // write-ahead log whatever happens to its locks.
    return StoreDb::openReadOnly(file, QString());
}

const QCommandLineOption &forceOption()
{
    // One object serves both addOptions() and isSet(), so the name is spelled once for create,
    // generate and copy. As a local static it is built on first use.
    static const QCommandLineOption force(QStringLiteral("force"),
                                          QStringLiteral("Replace FILE if it exists."));
    return force;
}

// Checks everything it was given before refuseToReplace() and createDemo(), so a usage error
// leaves an existing file untouched.
int create(const QStringList &args, QTextStream &out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the demo server into FILE."));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("The demo server (required)."));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("The mailbox owner (default: this account's full name, "
                                                 "the owner Quillon's first start gives its demo store)."),
                                  QStringLiteral("NAME"));
    parser.addOptions({demo, user, forceOption()});
    const QString file = parseCommand(parser, args, out);
    // The flag chooses nothing, as the demo is the only thing create can write. It is required so
    // that the command line says what will be written.
    if (!parser.isSet(demo))
        usage(QStringLiteral("create writes the demo server only; add --demo."));
    // A given --user is used even if it is blank: "  " trims to nothing and is refused below,
    // without falling back to the account's name. An account with no full name ends in the same
    // refusal, and --user gets round it.
    const QString owner = parser.isSet(user) ? parser.value(user).trimmed() : currentAccount().fullName;
    if (owner.isEmpty())
        usage(QStringLiteral("--user must not be empty."));
    refuseToReplace(file, parser.isSet(forceOption()));
    StoreBuilder::createDemo(file, owner);
    out << file << ": demo server for " << owner << " written\n";
    return kExitOk;
}

// Collects the options into a SyntheticShape, has the shape judged as a whole, and only then looks
// at the target file and generates.
int generate(const QStringList &args, QTextStream &out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a synthetic server into FILE: a mailbox and a public store with "
                       "N public folders, M agents spread over the folders the user may manage, "
                       "the same for the same options."));
    const QCommandLineOption folders(QStringLiteral("folders"), QStringLiteral("Public folders (required)."),
                                     QStringLiteral("N"));
    const QCommandLineOption agents(QStringLiteral("agents"), QStringLiteral("Agents (required)."),
                                    QStringLiteral("M"));
    const QCommandLineOption depth(QStringLiteral("depth"),
                                   QStringLiteral("Folder levels below \"All Public Folders\" (default 3)."),
                                   QStringLiteral("D"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of names, rights and "
                                                                         "placement (default 1)."),
                                  QStringLiteral("S"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("The mailbox owner (default Administrator)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption workItems(
        QStringLiteral("work-items"),
        QStringLiteral("Work items in every folder with a routing agent, with a route map "
                       "message there (default 0)."),
        QStringLiteral("W"));
    parser.addOptions({folders, agents, depth, seed, user, workItems, forceOption()});
    const QString file = parseCommand(parser, args, out);
    // Checked here because QCommandLineParser has no notion of a required option. It also means
    // that the fallback 0 passed for folders and agents below is never used.
    if (!parser.isSet(folders) || !parser.isSet(agents))
        usage(QStringLiteral("generate needs --folders and --agents."));

    SyntheticShape shape;
    shape.folders = int(number(parser, folders, 1, std::numeric_limits<int>::max(), 0));
    shape.agents = int(number(parser, agents, 0, std::numeric_limits<int>::max(), 0));
    // The fallback is the value the shape already holds, so the default lives in SyntheticShape.
    // The "default" figures in the option texts are separate and have to be kept in step by hand.
    shape.depth = int(number(parser, depth, 1, std::numeric_limits<int>::max(), shape.depth));
    // The seed is unsigned but number() works in qint64, so the largest seed that can be given is
    // the qint64 maximum, and a negative one is refused.
    shape.seed = quint64(number(parser, seed, 0, std::numeric_limits<qint64>::max(), qint64(shape.seed)));
    shape.workItems = int(number(parser, workItems, 0, std::numeric_limits<int>::max(), 0));
    if (parser.isSet(user))
        shape.user = parser.value(user).trimmed();
    // number() has checked each value alone; this looks at the shape as a whole. An empty answer
    // means there is no objection, and anything else is shown as a usage error before the target
    // is touched.
    const QString problem = syntheticShapeProblem(shape);
    if (!problem.isEmpty())
        usage(problem);
    refuseToReplace(file, parser.isSet(forceOption()));

    // Started after the argument and target checks, so the time printed at the end is that of
    // generating the store.
    QElapsedTimer timer;
    timer.start();
    const SyntheticSummary summary = generateSyntheticStore(file, shape);
    out << file << ": " << summary.folders << " public folders (" << summary.restricted
        << " without full rights), " << summary.agents << " agents (" << summary.companions
        << " with a log)";
    if (shape.workItems > 0)
        out << ", " << summary.workItems << " work items in " << summary.routingFolders
            << " routing folders";
    out << " in " << timer.elapsed() << " ms\n";
    return kExitOk;
}

// The listing goes straight to `out` while the store is read, so if a query fails midway, the part
// already listed stays in the output and run() adds the error line and exit code 1.
int dump(const QStringList &args, QTextStream &out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the whole store in FILE, sorted by path and name."));
    const QCommandLineOption ids(QStringLiteral("ids"), QStringLiteral("Also list entry and store IDs."));
    parser.addOption(ids);
    const QString file = parseCommand(parser, args, out);
    auto db = openStore(file);
    DumpOptions options;
    options.ids = parser.isSet(ids);
    dumpStore(*db, out, options);
    return kExitOk;
}

// Gives -1 when the query fails, which can't be mistaken for the 0 of an empty table. The name is
// joined into the SQL because a bound value can't stand for a table name.
qint64 rowCount(StoreDb &db, const QString &table)
{
    // `table` is one of the fixed names below, never outside input.
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The checking is done by integrityReport(); an empty list means the store passed. Problems are
// listed in full on `out`, while `err` gets one line with their number and the first of them, so a
// caller that sees only stderr still learns what is wrong.
int check(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks FILE: the SQLite integrity check, and the store's own rules (every "
                       "binding has its binding message, every companion ID resolves or is "
                       "empty, no orphan folders)."));
    const QString file = parseCommand(parser, args, out);
    auto db = openStore(file);
    const QStringList problems = db->integrityReport();
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            out << file << ": " << oneLine(problem) << '\n';
        // The two streams buffer separately. Without this flush the summary on `err` could appear
        // ahead of the problems it sums up when both go to one terminal.
        out.flush();
        err << kTool << ": " << file << " failed its check: " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems") << ", the first: "
            << oneLine(problems.first()) << '\n';
        return kExitFailed;
    }
    // The counts come from separate queries made while the line is written, and only once the
    // store has passed.
    out << file << ": ok (" << rowCount(*db, QStringLiteral("stores")) << " stores, "
        << rowCount(*db, QStringLiteral("folders")) << " folders, "
        << rowCount(*db, QStringLiteral("messages")) << " messages, "
        << rowCount(*db, QStringLiteral("bindings")) << " bindings)\n";
    return kExitOk;
}

// Parses for itself because parseCommand() accepts exactly one positional argument. The
// single-dash mode and the help option are repeated from there, so a change to either belongs in
// both places.
int copy(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Copies the whole store at SOURCE to TARGET, then checks TARGET and "
                       "compares the listings of both."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOptions({help, forceOption()});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The store to copy."));
    parser.addPositionalArgument(QStringLiteral("TARGET"), QStringLiteral("Where the copy goes."));
    if (!parser.parse(args))
        usage(parser.errorText());
    // Help comes before the two places are required, as in parseCommand(). Here it can simply
    // return, since this function's result is the exit code.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        out << QStringLiteral("Usage: %1 copy [options] SOURCE TARGET").arg(kTool)
            << (end < 0 ? QStringLiteral("\n") : text.mid(end));
        return kExitOk;
    }
    const QStringList places = parser.positionalArguments();
    if (places.size() != 2 || places.at(0).isEmpty() || places.at(1).isEmpty())
        usage(QStringLiteral("copy needs a SOURCE and a TARGET."));
    // Servers have been through ServerLocation::toUri() by now, so two of them are compared in
    // that form and not as they were typed.
    if (places.at(0) == places.at(1))
        usage(QStringLiteral("copy needs a TARGET other than its SOURCE."));
    // Only the target is guarded, and before copyStore() starts; the source may of course exist.
    refuseToReplace(places.at(1), parser.isSet(forceOption()));
    const CopyResult result = copyStore(places.at(0), places.at(1));
    // The outcomes are tested from the most telling to the least: rules the target breaks, then a
    // named difference, then listings that merely differ. Nothing in this function removes the
    // target, so the words "the copy was removed" rest on copyStore() having done so.
    if (!result.problems.isEmpty()) {
        err << kTool << ": " << places.at(1) << " failed its check after the copy: "
            << oneLine(result.problems.first()) << "; the copy was removed\n";
        return kExitFailed;
    }
    if (!result.difference.isEmpty()) {
        err << kTool << ": " << places.at(1) << " is not the same as " << places.at(0) << ": "
            << oneLine(result.difference) << "; the copy was removed\n";
        return kExitFailed;
    }
    // Catches the case where `difference` is empty but the listings still don't match, so that
    // success is reported only when `identical` is set.
    if (!result.identical) {
        err << kTool << ": the listing of " << places.at(1) << " differs from that of "
            << places.at(0) << "; the copy was removed\n";
        return kExitFailed;
    }
    out << places.at(0) << " -> " << places.at(1) << ": " << result.rows
        << " rows copied, check ok, listings identical\n";
    return kExitOk;
}

// Only exactly 1 takes the singular, so a store without scripts reads "in 0 scripts". The chained
// arg() calls fill %1 first and then %2.
QString totalsText(const FindingCounts &counts, int scripts)
{
    return findingsSummary(counts) + QStringLiteral(" in %1 %2")
                                         .arg(scripts)
                                         .arg(scripts == 1 ? QStringLiteral("script")
                                                           : QStringLiteral("scripts"));
}

// Findings on `out`; with errors, the exit code says so and `err` sums up.
int reportScriptTotals(const QString &name, const FindingCounts &counts, int scripts,
                       QTextStream &out, QTextStream &err)
{
    // The callers have just written findings to `out`; they have to be there before a summary that
    // may go to `err`.
    out.flush();
    // Warnings alone don't fail a check: 0 errors and 3 warnings are summed up on `out` with exit
    // code 0, while a single error moves the summary to `err` and gives exit code 1.
    if (counts.errors > 0) {
        err << kTool << ": " << name << ": " << totalsText(counts, scripts) << '\n';
        return kExitFailed;
    }
    out << name << ": " << totalsText(counts, scripts) << '\n';
    return kExitOk;
}

// checkStoreScripts() writes the findings to `out` as it goes and returns only totals, so the
// lines written here always follow them.
int checkScripts(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks the script of every script and routing agent in FILE, a script "
                       "agent's against the events it is bound to. Each finding is a line "
                       "\"store\\folder\\agent:line:column: error|warning: text\". Agents of "
                       "other handlers are left out. Exit code 1 when a script has an error."));
    const QString file = parseCommand(parser, args, out);
    auto db = openStore(file);
    const ScriptCheckTotals totals = checkStoreScripts(*db, out);
    // Says that some agents weren't looked at, so the script total below isn't taken for the
    // number of agents. It has no effect on the exit code.
    if (totals.skipped > 0)
        out << file << ": " << totals.skipped
            << (totals.skipped == 1 ? " agent" : " agents") << " of another handler left out\n";
    return reportScriptTotals(file, FindingCounts{totals.errors, totals.warnings}, totals.scripts,
                              out, err);
}

// Needs no store: it reads a plain file, decodes it, checks the text and prints each finding with
// the file's name as given. It ends in the same totals as checkScripts(), with a script count of
// 1.
int checkOneScript(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks the script file FILE.vbs. With --events, as the script of an "
                       "agent bound to those events: N New Item, U Item Changed, D Item "
                       "Deleted, S Scheduled, separated by commas. Each finding is a line "
                       "\"FILE:line:column: error|warning: text\". Exit code 1 when the "
                       "script has an error."));
    const QCommandLineOption events(QStringLiteral("events"),
                                    QStringLiteral("The agent's events, e.g. N,U."),
                                    QStringLiteral("N,U,D,S"));
    parser.addOption(events);
    const QString file = parseCommand(parser, args, out, QStringLiteral("The script file."));
    ScriptCheckOptions options;
    // Without --events the options keep their default mask, and the script isn't checked against a
    // chosen set of events.
    if (parser.isSet(events)) {
        options.eventMask = eventMaskFromLetters(parser.value(events));
        // Letters that yield no mask are refused; otherwise a mistyped list would pass for a check
        // against those events.
        if (!options.eventMask)
            usage(QStringLiteral("--events wants letters of N, U, D and S separated by commas, "
                                 "not \"%1\".")
                      .arg(parser.value(events)));
    }
    // The size limit goes into the read itself, so an oversized file comes back as a status and
    // not as contents.
    const FileContents contents = readRegularFile(file, kMaxScriptFileBytes);
    QString problem;
    switch (contents.status) {
    case FileContents::Status::Ok: break;
    case FileContents::Status::Missing: problem = QStringLiteral("no such file"); break;
    case FileContents::Status::NotAFile: problem = QStringLiteral("not a regular file"); break;
    case FileContents::Status::TooLarge:
        // Shifting right by 20 divides by 1048576, so 67108864 bytes are shown as 64 MB and the
        // text follows the constant.
        problem = QStringLiteral("larger than %1 MB, which no script is").arg(kMaxScriptFileBytes >> 20);
        break;
    // For these two the reader supplies its own explanation, which is passed on as it is.
    case FileContents::Status::Unreadable:
    case FileContents::Status::HeldStoreFile: problem = contents.problem; break;
    }
    // An empty `problem` stands for Status::Ok. The contents may be used only below this point.
    if (!problem.isEmpty())
        throw Failure{kExitFailed, QStringLiteral("%1: %2").arg(file, problem)};
    const QList<ScriptFinding> findings = checkScript(decodeScriptBytes(contents.bytes).text, options);
    for (const ScriptFinding &finding : findings)
        out << compilerLine(file, finding) << '\n';
    return reportScriptTotals(file, countFindings(findings), 1, out, err);
}

// Each "--server CONNSTR" becomes the server location it names, in its
// place among the arguments.
QStringList withServers(const QStringList &args)
{
    // Runs before any parser sees the arguments, so the commands need no --server option: a server
    // arrives as an ordinary positional argument. Its place counts: in "copy a --server X" the
    // server is the second place and so the TARGET.
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        QString value;
        // The single-dash spelling is taken too, in line with the parsers, which read single-dash
        // words as long options.
        if (a == QLatin1String("--server") || a == QLatin1String("-server")) {
            if (i + 1 >= args.size())
                usage(QStringLiteral("--server needs a connection string."));
            // Steps over the value as well, so the loop doesn't see the connection string again as
            // an argument of its own.
            value = args.at(++i);
        } else if (a.startsWith(QLatin1String("--server="))) {
            // Cuts off the 9 characters of "--server=" only, so later equals signs stay:
            // "--server=host=H" gives "host=H".
            value = a.mid(int(qstrlen("--server=")));
        } else {
            out << a;
            continue;
        }
        QString error;
        const ServerLocation server = ServerLocation::parse(value, &error);
        // The error text, not the returned location, tells whether parsing worked.
        if (!error.isEmpty())
            usage(error);
        // The URI is one word that ServerLocation::isServer() can tell from a file name later, as
        // refuseToReplace() does.
        out << server.toUri();
    }
    return out;
}

} // namespace

// Keeps a message on one line, whatever a database or library put into it. simplified() trims the
// ends and shrinks each run of whitespace to one space, so "a\r\n  b" becomes "a b".
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

// Expects the program's name as the first argument and the command as the second. Streams come
// from the caller, so a command can be run without the process's own ones; a null `in` means
// standard input.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream *in)
{
    int code = kExitOk;
    try {
        // value() gives an empty string when there is no such element, so a bare "quillon-store"
        // reaches the usage error below without an out-of-range access.
        const QString command = arguments.value(1);
        // Has to stay inside the try block, since a bad --server throws from here. It keeps the
        // command as the first element, which the parsers skip as the program name.
        QStringList args = withServers(arguments.mid(1));
        if (command.isEmpty())
            usage(QStringLiteral("no command given; try --help."));
        if (command == QLatin1String("--help") || command == QLatin1String("-h")
            || command == QLatin1String("help")) {
            out << kOverview;
        } else if (command == QLatin1String("--version") || command == QLatin1String("-v")
                   || command == QLatin1String("version")) {
            out << kTool << ' ' << programVersion() << '\n';
        } else if (command == QLatin1String("create")) {
            code = create(args, out);
        } else if (command == QLatin1String("generate")) {
            code = generate(args, out);
        } else if (command == QLatin1String("dump")) {
            code = dump(args, out);
        } else if (command == QLatin1String("check")) {
            code = check(args, out, err);
        } else if (command == QLatin1String("copy")) {
            code = copy(args, out, err);
        } else if (command == QLatin1String("profile")) {
            // Built on every profile call, but handed on only if the caller gave no stream of its
            // own.
            QTextStream standardInput(stdin);
            code = profileCommand(args, out, err, in ? *in : standardInput);
        } else if (command == QLatin1String("check-scripts")) {
            code = checkScripts(args, out, err);
        } else if (command == QLatin1String("check-script")) {
            code = checkOneScript(args, out, err);
        } else if (command == QLatin1String("agents")) {
            code = agentsCommand(args, out, err);
        } else {
            usage(QStringLiteral("unknown command \"%1\"; try --help.").arg(command));
        }
    } catch (const Failure &failure) {
        // Covers usage errors, refusals and the early exit after --help; the last has no text and
        // leaves stderr empty.
        code = failure.code;
        if (!failure.text.isEmpty())
            err << kTool << ": " << oneLine(failure.text) << '\n';
    } catch (const MapiError &e) {
        // Store errors that the commands let through all end in the general failure code, with the
        // description as the one error line.
        code = kExitFailed;
        err << kTool << ": " << oneLine(e.description()) << '\n';
    } catch (const std::exception &e) {
        code = kExitFailed;
        // what() is a plain byte string, read here in the system's local encoding.
        err << kTool << ": " << oneLine(QString::fromLocal8Bit(e.what())) << '\n';
    }
    // Reached after success and after a caught failure alike, so output written before an error
    // isn't lost, and `out` again goes first.
    out.flush();
    err.flush();
    return code;
}

} // namespace quillon::storetool
