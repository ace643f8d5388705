// SPDX-License-Identifier: Apache-2.0
// The agents subcommands. Each logs on to the store as one user, whose
// rights decide which folders it may change, and goes through the same plan
// engine as the program's windows.
#include "tools/quillon-store/agentscommand.h"

#include "fleet/agentfiles.h"
#include "fleet/fleetplan.h"
#include "fleet/planapply.h"
#include "platform/mapierror.h"
#include "platform/os/account.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tools/quillon-store/storetool.h"

#include <QCommandLineParser>

#include <memory>

namespace quillon::storetool {

namespace {

const QString kTool = QStringLiteral("quillon-store");

const QString kUsage = QStringLiteral(
    "Usage: quillon-store agents export [options] FILE DIR\n"
    "       quillon-store agents plan [options] DIR TARGET\n"
    "       quillon-store agents apply [options] DIR TARGET\n");

const QString kOverview = QStringLiteral(
    "Keeps the agents of a store as files: DIR holds agents.json (every agent's store,\n"
    "folder path, name, events, schedule, active flag, handler, and its script's file name\n"
    "and SHA-256) and one script file per agent, its text as the store keeps it (UTF-8,\n"
    "no byte-order mark, every line end as stored).\n"
    "\n"
    "  export FILE DIR    write every agent the user may manage in FILE into DIR\n"
    "  plan DIR TARGET    print what applying DIR to TARGET would add, change and remove\n"
    "  apply DIR TARGET   make TARGET's agents match DIR in one transaction, all or\n"
    "                     nothing, and print the plan it applied\n"
    "\n"
    "Options:\n"
    "  --user NAME  act as NAME, whose rights apply (default: this account's full name)\n"
    "  --force      export: write over an earlier export in DIR\n"
    "  --prune      plan, apply: also remove the agents DIR does not list\n"
    "\n"
    "Run quillon-store agents SUBCOMMAND --help for one subcommand.\n");

// Thrown to end a subcommand from any depth; agentsCommand() turns it into the exit code. An empty
// text prints nothing on `err`, which is how --help ends with kExitOk after its text has gone to
// `out`.
struct Failure
{
    int code;
    QString text;
};

// Built on first use and then shared, so the option that parse() registers and the one it later
// asks isSet() about have the same names.
const QCommandLineOption &helpOption()
{
    static const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("Show this help."));
    return help;
}

const QCommandLineOption &userOption()
{
    static const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("Act as NAME, whose rights on each folder apply and who is stamped on what "
                       "is written (default: this account's full name, the user Quillon's first "
                       "start logs on as)."),
        QStringLiteral("NAME"));
    return user;
}

// Parses one subcommand's arguments (its name first) into its two places.
QStringList parse(QCommandLineParser &parser, const QStringList &args, const QString &places,
                  QTextStream &out)
{
    // With this mode -user NAME is read as --user NAME, not as the short options -u -s -e -r.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption());
    parser.addOption(userOption());
    for (const QString &place : places.split(QLatin1Char(' ')))
        parser.addPositionalArgument(place, QString());
    // QCommandLineParser takes the first entry for the program's name and skips it. Here that
    // entry is the subcommand, so `args` must still begin with it or FILE or DIR would be lost.
    if (!parser.parse(args))
        throw Failure{kExitUsage, parser.errorText()};
    // Help is answered before the places are counted, so "agents plan --help" works without DIR
    // and TARGET.
    if (parser.isSet(helpOption())) {
        QString help = parser.helpText();
        // The parser's help opens with a usage line of its own, which knows nothing of "agents"
        // and the subcommand. It is cut off at the first line break; that break is kept and ends
        // the usage line written here instead.
        const qsizetype end = help.indexOf(QLatin1Char('\n'));
        out << QStringLiteral("Usage: %1 agents %2 [options] %3").arg(kTool, args.first(), places)
            << (end < 0 ? QStringLiteral("\n") : help.mid(end));
        throw Failure{kExitOk, {}};
    }
    // An empty argument, such as an unset variable in quotes, counts as missing. The two places
    // come back in the order given, which callers rely on with at(0) and at(1).
    const QStringList given = parser.positionalArguments();
    if (given.size() != 2 || given.at(0).isEmpty() || given.at(1).isEmpty())
        throw Failure{kExitUsage, QStringLiteral("agents %1 needs %2.").arg(args.first(), places)};
    return given;
}

QString userOf(const QCommandLineParser &parser)
{
    // A typed name loses the spaces around it, so --user "  " is refused like an empty one.
    const QString user = parser.isSet(userOption()) ? parser.value(userOption()).trimmed()
                                                    : currentAccount().fullName;
    if (user.isEmpty())
        throw Failure{kExitUsage, QStringLiteral("--user must not be empty.")};
    return user;
}

// A session on the store as the user, and its events object.
struct Logon
{
    // Declared before `events`, so it is destroyed after it: the events object goes while the
    // session it was attached to still exists.
    Session session;
    std::unique_ptr<EventsConfig> events;

    Logon(const QString &location, const QString &user)
    {
        // The log-on comes first, because the events object is attached to a session that is
        // already on the store.
        session.LogonToStore(location, user);
        events = EventsConfig::create();
        events->AttachSession(session);
    }
};

// A name with a tab or a line break in it still prints on its one line:
// control characters are written as escapes, as the store's listing writes
// them.
QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // The other control characters and DEL become two hex digits: U+001B prints as \x1b.
            // This keeps a name from moving the terminal's cursor or splitting the output.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

void printPlan(const Plan &plan, QTextStream &out)
{
    for (const PlanLine &line : plan.lines) {
        // Agents that stay as they are would only fill the listing, so they are left out, unless
        // their line carries a failure the user has to see.
        if (line.action != PlanAction::Keep || line.fails())
            out << printable(plantext::lineText(line)) << '\n';
    }
}

int exportAgents(const QStringList &args, QTextStream &out)
{
    QCommandLineParser parser;
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Write over an earlier export in DIR."));
    // Added before parse(), which both reads the arguments and prints the help, so --force is
    // known to each.
    parser.addOption(force);
    const QStringList places = parse(parser, args, QStringLiteral("FILE DIR"), out);
    // The user name is worked out before the Logon is built, so an empty one is refused before the
    // store is opened.
    Logon logon(places.at(0), userOf(parser));
    const ExportResult result =
        exportAgentFiles(logon.session, *logon.events, places.at(1), parser.isSet(force));
    // Agents left out are reported but are no failure: the export still ends with kExitOk.
    for (const QString &agent : result.leftOut)
        out << "left out, in a folder " << logon.session.CurrentUser()
            << " may not manage: " << printable(agent) << '\n';
    // With 3 agents written and 1 left out the line reads "DIR: 3 agents of FILE written, 1 left
    // out"; the parts with a count of zero are not printed.
    out << places.at(1) << ": " << result.agents << (result.agents == 1 ? " agent" : " agents")
        << " of " << places.at(0) << " written";
    if (!result.leftOut.isEmpty())
        out << ", " << result.leftOut.size() << " left out";
    if (result.staleRemoved > 0)
        out << ", " << result.staleRemoved << " script files of the earlier export removed";
    out << '\n';
    return kExitOk;
}

// plan and apply share everything up to the summary line, so what plan prints is worked out
// exactly as apply does it. They part only at `apply` below.
int planOrApply(const QStringList &args, QTextStream &out, QTextStream &err, bool apply)
{
    QCommandLineParser parser;
    const QCommandLineOption prune(QStringLiteral("prune"),
                                   QStringLiteral("Also remove the agents of TARGET that DIR does "
                                                  "not list."));
    parser.addOption(prune);
    const QStringList places = parse(parser, args, QStringLiteral("DIR TARGET"), out);
    const QString user = userOf(parser);
    // The directory is read before the log-on, so if reading it throws, the command ends before
    // TARGET is opened.
    const std::vector<DesiredAgent> desired = readAgentFiles(places.at(0));
    Logon logon(places.at(1), user);
    const Plan plan = FleetPlanner(logon.session, *logon.events).planDesired(desired, parser.isSet(prune));
    printPlan(plan, out);
    out << places.at(1) << ": " << plantext::summaryText(plan) << '\n';
    // plan ends here without calling applyPlan(). Its exit code is kExitFailed when a line would
    // fail, so a script can test a directory before applying it.
    if (!apply) {
        if (plan.failing() == 0)
            return kExitOk;
        // The two streams buffer separately; without the flush the message could appear above the
        // plan it speaks of.
        out.flush();
        err << kTool << ": " << (plan.failing() == 1 ? "a line" : "lines")
            << " of the plan would fail; apply would write nothing\n";
        return kExitFailed;
    }
    // Ends early only when no line fails. A plan with failing lines goes on to applyPlan() even if
    // it changes nothing, and the result decides the exit code.
    if (!plan.changesAnything() && plan.failing() == 0) {
        out << places.at(1) << ": nothing to change\n";
        return kExitOk;
    }
    // Uses the same session and events object the plan was made with, so the rights of the same
    // user apply to both.
    const ApplyResult result = applyPlan(logon.session, *logon.events, plan);
    if (result.failed()) {
        out.flush();
        err << kTool << ": " << printable(applyFailureText(plan, result)) << '\n';
        return kExitFailed;
    }
    // The counts come from the plan, not the result; they hold because a failed apply has already
    // returned above.
    out << places.at(1) << ": applied: " << plan.count(PlanAction::Add) << " added, "
        << plan.count(PlanAction::Change) << " changed, " << plan.count(PlanAction::Remove)
        << " removed\n";
    return kExitOk;
}

} // namespace

int agentsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Failure carries its own exit code, and a MapiError from the store or the agent files gives
    // kExitFailed. Exceptions of other types pass through to the caller.
    try {
        // value() gives an empty string when there is no second word, where at() would be out of
        // range. `rest` keeps the subcommand's name in front, as parse() needs it there.
        const QString sub = args.value(1);
        const QStringList rest = args.mid(1);
        if (sub.isEmpty())
            throw Failure{kExitUsage, QStringLiteral("agents needs export, plan or apply; try agents --help.")};
        if (sub == QLatin1String("--help") || sub == QLatin1String("-h") || sub == QLatin1String("help")) {
            out << kUsage << kOverview;
            return kExitOk;
        }
        if (sub == QLatin1String("export"))
            return exportAgents(rest, out);
        if (sub == QLatin1String("plan"))
            return planOrApply(rest, out, err, false);
        if (sub == QLatin1String("apply"))
            return planOrApply(rest, out, err, true);
        throw Failure{kExitUsage, QStringLiteral("agents has no subcommand \"%1\"; try agents --help.").arg(sub)};
    } catch (const Failure &failure) {
        if (!failure.text.isEmpty()) {
            out.flush();
            err << kTool << ": " << oneLine(failure.text) << '\n';
        }
        return failure.code;
    } catch (const MapiError &e) {
        out.flush();
        err << kTool << ": " << oneLine(e.description()) << '\n';
        return kExitFailed;
    }
}

} // namespace quillon::storetool
