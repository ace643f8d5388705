// SPDX-License-Identifier: Apache-2.0
// quillon's command line: --help and --version print and end before any
// window system is asked for; anything else the window system does not take
// ends with a usage error. The real programs are run too, with no display
// at all, which is where a late parse would fail.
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
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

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
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void infoOptions_data();
    void infoOptions();
    void leftovers_data();
    void leftovers();
    void programsAnswerWithoutDisplay_data();
    void programsAnswerWithoutDisplay();
    void programRefusesUnknownOption();
};

void TestCommandLine::infoOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("printed");
    const QString help = commandLineHelp();
    const QString version = QStringLiteral("quillon ") + programVersion() + QLatin1Char('\n');
    QTest::newRow("--help") << QStringList{"--help"} << true << help;
    QTest::newRow("-h") << QStringList{"-h"} << true << help;
    QTest::newRow("--version") << QStringList{"--version"} << true << version;
    QTest::newRow("-v") << QStringList{"-v"} << true << version;
    QTest::newRow("after a Qt option") << QStringList{"-style", "fusion", "--version"} << true << version;
    QTest::newRow("the first of two wins") << QStringList{"--version", "--help"} << true << version;
    QTest::newRow("nothing") << QStringList{} << false << QString();
    // Left to the application and the leftover check: it may be Qt's.
    QTest::newRow("another option") << QStringList{"-platform", "offscreen"} << false << QString();
    QTest::newRow("a look-alike") << QStringList{"--helpful"} << false << QString();
}

void TestCommandLine::infoOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, answered);
    QFETCH(QString, printed);
    QString out;
    QTextStream stream(&out);
    const std::optional<int> code = answerInfoOptions(QStringList{"quillon"} + args, stream);
    QCOMPARE(code.has_value(), answered);
    if (answered)
        QCOMPARE(*code, 0);
    QCOMPARE(out, printed);
}

void TestCommandLine::leftovers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("an option") << QStringList{"--store", "x.qdb"}
                               << "quillon: \"--store\" is not an option of quillon; try \"quillon --help\".\n";
    QTest::newRow("a file") << QStringList{"demo.qdb"}
                            << "quillon: \"demo.qdb\" is not an option of quillon; try \"quillon --help\".\n";
}

void TestCommandLine::leftovers()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QString err;
    QTextStream stream(&err);
    const std::optional<int> code = refuseLeftoverArguments(QStringList{"quillon"} + args, stream);
    QCOMPARE(code.has_value(), !error.isEmpty());
    if (code)
        QCOMPARE(*code, kExitUsage);
    QCOMPARE(err, error);
}

void TestCommandLine::programsAnswerWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("printed");
    const QString quillon = QStringLiteral(QUILLON_BINARY);
    const QString store = QStringLiteral(QUILLON_STORE_BINARY);
    QTest::newRow("quillon --help") << quillon << QStringList{"--help"} << commandLineHelp();
    QTest::newRow("quillon --version") << quillon << QStringList{"--version"} << commandLineVersion();
    QTest::newRow("quillon-store --version")
        << store << QStringList{"--version"} << QStringLiteral("quillon-store ") + programVersion() + "\n";
}

void TestCommandLine::programsAnswerWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, printed);
    const Run r = runProgram(program, args, noDisplay());
    QVERIFY2(r.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(r.code).arg(r.err)));
    QCOMPARE(r.out, printed);
    QCOMPARE(r.err, QString());
}

void TestCommandLine::programRefusesUnknownOption()
{
    // With a window system, so that the refusal comes from our check and not
    // from a missing display; the program must end rather than open.
    QProcessEnvironment env = noDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run r = runProgram(QStringLiteral(QUILLON_BINARY), {QStringLiteral("--store"), QStringLiteral("x.qdb")}, env);
    QCOMPARE(r.code, kExitUsage);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.endsWith(QStringLiteral("quillon: \"--store\" is not an option of quillon; try \"quillon --help\".\n")),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
