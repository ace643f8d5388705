// SPDX-License-Identifier: Apache-2.0
// quillon's command line: --help and --version print and end before any
// window system is asked for; anything else the window system does not take
// ends with a usage error. The real programs, quillon and its helpers, are
// run too with no display at all, which is where a late parse would fail.
#include "platform/version.h"
#include "shell/commandline.h"

#include <QProcess>
#include <QTest>

using namespace quillon;

namespace {

// An environment with no display of any kind: a program that created its
// application before answering would abort here.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen, inherited from the test run, would let
    // an application start without a display and hide a late parse.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// What a finished program left behind. A code of -1 means that it did not start or did not end in
// time, and -2 that it crashed; no row expects either, so both show up as a wrong exit code.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // Also false when the program cannot be started, so a wrong path ends here as well, with code
    // -1 and both texts empty.
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Waits for the killed process to go, so that the QProcess is not destroyed while its
        // program is still running.
        p.waitForFinished();
        return r;
    }
    // exitCode() means something only after a normal exit, hence the separate value for a crash.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Read after the end, when all that the program wrote has been collected.
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void programsAnswerWithoutDisplay_data();
    void programsAnswerWithoutDisplay();
    void programRefusesUnknownOption();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code"); // -1: the program starts
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("error");
    const QString help = commandLineHelp();
    // Spelled out here rather than taken from commandLineVersion(), so the row checks the wording
    // and the line end as well.
    const QString version = QStringLiteral("quillon ") + programVersion() + QLatin1Char('\n');
    // Builds the whole refusal for one argument, with its line end, because parse() compares the
    // text in full.
    const auto refused = [](const QString &argument) {
        return QStringLiteral("quillon: \"%1\" is not an option of quillon; try \"quillon --help\".\n")
            .arg(argument);
    };
    QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString();
    QTest::newRow("-?") << QStringList{"-?"} << 0 << help << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    // "fusion" belongs to -style here; taken for an argument of its own it would be refused as
    // demo.qdb is below.
    QTest::newRow("after a Qt option") << QStringList{"-style", "fusion", "--version"} << 0 << version
                                       << QString();
    // The order on the line decides: the version is printed and the help is not.
    QTest::newRow("the first of two wins") << QStringList{"--version", "--help"} << 0 << version
                                           << QString();
    QTest::newRow("nothing") << QStringList{} << -1 << QString() << QString();
    // The window system's own options are left to the application.
    QTest::newRow("a Qt option") << QStringList{"-platform", "offscreen"} << -1 << QString() << QString();
    QTest::newRow("a Qt option with =") << QStringList{"-style=fusion"} << -1 << QString() << QString();
    QTest::newRow("a Qt switch") << QStringList{"-reverse"} << -1 << QString() << QString();
    // Starting like a known option is not enough; the whole word has to match.
    QTest::newRow("a look-alike") << QStringList{"--helpful"} << kExitUsage << QString()
                                  << refused("--helpful");
    // Only the first argument that is not taken is reported: the message names --store and says
    // nothing of x.qdb.
    QTest::newRow("an option") << QStringList{"--store", "x.qdb"} << kExitUsage << QString()
                               << refused("--store");
    QTest::newRow("a file") << QStringList{"demo.qdb"} << kExitUsage << QString() << refused("demo.qdb");
    // A bad argument ends the program even beside --version: nothing of
    // the line is taken when part of it is wrong.
    QTest::newRow("beside --version") << QStringList{"--version", "--bogus"} << kExitUsage << QString()
                                      << refused("--bogus");
    // -style is known but nothing follows it, so the message differs from the one refused()
    // builds.
    QTest::newRow("a Qt option without its value")
        << QStringList{"-style"} << kExitUsage << QString()
        << QStringLiteral("quillon: Missing value after '-style'; try \"quillon --help\".\n");
}

// Calls the parser in this process with string-backed streams. Both texts are compared in each
// row, so help or version must leave the error text empty, and a refusal must print nothing to the
// other stream.
void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, printed);
    QFETCH(QString, error);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The parser gets the program's name first, as in argv, so the rows list only what follows it.
    const std::optional<int> result = parseCommandLine(QStringList{"quillon"} + args, outStream, errStream);
    // An empty result means that the program goes on to start; it is turned into the -1 the table
    // uses for that.
    QCOMPARE(result.value_or(-1), code);
    QCOMPARE(out, printed);
    QCOMPARE(err, error);
}

void TestCommandLine::programsAnswerWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // A row with code 0 fills either this or the next column. With both empty the check would pass
    // on any output, since every string starts with an empty one.
    QTest::addColumn<QString>("printed"); // where it is known in full
    QTest::addColumn<QString>("begins");  // the start of stdout, or of stderr for a refusal
    const QString quillon = QStringLiteral(QUILLON_BINARY);
    const QString store = QStringLiteral(QUILLON_STORE_BINARY);
    const QString sysinfo = QStringLiteral(QUILLON_SYSINFO_BINARY);
    const QString notepad = QStringLiteral(QUILLON_NOTEPAD_BINARY);
    const QString profiles = QStringLiteral(QUILLON_PROFILES_BINARY);
    // The expected text comes from the library call in this process, so the row shows that the
    // real program prints the same help, unchanged.
    QTest::newRow("quillon --help") << quillon << QStringList{"--help"} << 0 << commandLineHelp() << QString();
    QTest::newRow("quillon --version") << quillon << QStringList{"--version"} << 0 << commandLineVersion()
                                       << QString();
    QTest::newRow("quillon --bogus") << quillon << QStringList{"--bogus"} << kExitUsage << QString()
                                     << "quillon: \"--bogus\" is not an option of quillon";
    QTest::newRow("quillon-store --version")
        << store << QStringList{"--version"} << 0 << QStringLiteral("quillon-store ") + programVersion() + "\n"
        << QString();
    // The rest of this output depends on the machine, so only its beginning is fixed.
    QTest::newRow("quillon-sysinfo --print") << sysinfo << QStringList{"--print"} << 0 << QString()
                                             << "System / Operating system: ";
    QTest::newRow("quillon-sysinfo --help") << sysinfo << QStringList{"--help"} << 0 << QString()
                                            << "Usage: quillon-sysinfo [options]";
    QTest::newRow("quillon-sysinfo --version")
        << sysinfo << QStringList{"--version"} << 0
        << QStringLiteral("quillon-sysinfo ") + programVersion() + "\n" << QString();
    QTest::newRow("quillon-sysinfo --bogus") << sysinfo << QStringList{"--bogus"} << kExitUsage << QString()
                                             << "quillon-sysinfo: \"--bogus\" is not an option of quillon-sysinfo";
    QTest::newRow("quillon-sysinfo --register without a directory")
        << sysinfo << QStringList{"--register"} << kExitUsage << QString()
        << "quillon-sysinfo: Missing value after '--register'";
    QTest::newRow("quillon-profiles --help") << profiles << QStringList{"--help"} << 0 << QString()
                                             << "Usage: quillon-profiles [options]";
    QTest::newRow("quillon-profiles --version")
        << profiles << QStringList{"--version"} << 0
        << QStringLiteral("quillon-profiles ") + programVersion() + "\n" << QString();
    QTest::newRow("quillon-profiles --bogus") << profiles << QStringList{"--bogus"} << kExitUsage
                                              << QString()
                                              << "quillon-profiles: \"--bogus\" is not an option of quillon-profiles";
    QTest::newRow("notepad --help") << notepad << QStringList{"--help"} << 0 << QString()
                                    << "Usage: notepad [options] FILE";
    QTest::newRow("notepad --version") << notepad << QStringList{"--version"} << 0
                                       << QStringLiteral("notepad ") + programVersion() + "\n" << QString();
    // The file name is acceptable by itself; the row shows that the unknown option is what gets
    // named.
    QTest::newRow("notepad --bogus") << notepad << QStringList{"--bogus", "a.txt"} << kExitUsage << QString()
                                     << "notepad: \"--bogus\" is not an option of notepad";
    // No option is at fault in this row and in the one with two files, so the message tells how
    // many files are wanted instead.
    QTest::newRow("notepad without a file") << notepad << QStringList{} << kExitUsage << QString()
                                            << "notepad: notepad needs a FILE";
    QTest::newRow("notepad with two files") << notepad << QStringList{"a.txt", "b.txt"} << kExitUsage
                                            << QString() << "notepad: notepad takes one FILE";
}

void TestCommandLine::programsAnswerWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, printed);
    QFETCH(QString, begins);
    // Each row starts a real program, and one that hangs is given 30 seconds before its row fails.
    const Run r = runProgram(program, args, noDisplay());
    // The message carries the program's error text, which tells more than two differing numbers
    // when a start fails.
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1: %2").arg(r.code).arg(r.err)));
    if (code == 0) {
        // Success must be silent on stderr, so even a warning from a library fails the row.
        QCOMPARE(r.err, QString());
        if (!printed.isEmpty())
            QCOMPARE(r.out, printed);
        else
            QVERIFY2(r.out.startsWith(begins), qPrintable(r.out));
    } else {
        // A refusal goes to stderr alone, leaving stdout empty for whoever reads it through a
        // pipe.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(begins), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("--help\".\n")), qPrintable(r.err));
        // Together with the line end checked above, one newline means exactly one line: a
        // complaint about the missing display before or after the refusal would fail here.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    }
}

void TestCommandLine::programRefusesUnknownOption()
{
    // With a window system, so that the refusal is ours and the program
    // ends rather than open.
    QProcessEnvironment env = noDisplay();
    // Put back after noDisplay() took it out; offscreen needs no real display, so the test runs on
    // a machine without one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run r = runProgram(QStringLiteral(QUILLON_BINARY), {QStringLiteral("--store"), QStringLiteral("x.qdb")}, env);
    QCOMPARE(r.code, kExitUsage);
    QVERIFY(r.out.isEmpty());
    // Only the end is compared, so lines printed ahead of the refusal do not fail this test,
    // unlike the rows without a display.
    QVERIFY2(r.err.endsWith(QStringLiteral("quillon: \"--store\" is not an option of quillon; try \"quillon --help\".\n")),
             qPrintable(r.err));
}

// Creates a QCoreApplication only, so the test itself needs no display, and parse() runs the
// parser with no GUI application present.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
