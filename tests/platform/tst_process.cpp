// SPDX-License-Identifier: Apache-2.0
// Starting programs: the wait covers the whole child, a program that cannot
// start returns at once, every argument arrives as given, and programs
// beside ours win over PATH.
#include "platform/os/process.h"
#include "tests/testlib/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

// Starts real child processes and judges them by the files they write, then checks program lookup
// and the splitting of command lines as text. The children are mostly /bin/sh scripts that take
// their values as arguments, so the test needs a Unix-like system. Output files go to one
// temporary directory shared by the slots and removed with the test object.
class TestProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsForTheChild();
    void missingProgramReturnsAtOnce_data();
    void missingProgramReturnsAtOnce();
    void argumentArrivesWhole_data();
    void argumentArrivesWhole();
    void programBesideUsComesFirst();
    void splitCommandLine_data();
    void splitCommandLine();

private:
    QTemporaryDir m_dir;
};

void TestProcess::waitsForTheChild()
{
    // The child writes its file only after a pause: the file is there when
    // RunAndWait returns only if it waited for the end.
    const QString out = m_dir.filePath(QStringLiteral("late.txt"));
    // With sh -c, the word after the script becomes $0 and the next one $1. The extra "sh" fills
    // $0 so that the output path arrives as $1.
    QVERIFY(RunAndWait(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("sleep 0.3; echo x > \"$1\""),
                        QStringLiteral("sh"), out}));
    QCOMPARE(fileBytes(out), QByteArray("x\n"));
}

void TestProcess::missingProgramReturnsAtOnce_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("no such name on PATH") << QStringLiteral("quillon-no-such-editor");
    QTest::newRow("no such path") << QStringLiteral("/nonexistent/dir/editor");
    QTest::newRow("empty") << QString();
    // A directory exists and usually has its execute bit set, so a test of that bit alone would
    // take it for a program.
    QTest::newRow("a directory") << QStringLiteral("/tmp");
}

void TestProcess::missingProgramReturnsAtOnce()
{
    QFETCH(QString, program);
    QVERIFY(!RunAndWait(program, {m_dir.filePath(QStringLiteral("x.txt"))}));
}

// Each name holds characters that a shell or a joined and re-split command line would change. The
// backslash row, for instance, is a\\" b.txt once the C++ escapes are gone, and splitting would
// halve its backslashes.
void TestProcess::argumentArrivesWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes and blanks") << QStringLiteral("Say \"Hi\" now.txt");
    QTest::newRow("lone quote") << QStringLiteral("a\" b.txt");
    QTest::newRow("shell separators") << QStringLiteral("x; touch pwned & y | z.txt");
    QTest::newRow("substitution") << QStringLiteral("$(touch pwned) `id`.txt");
    QTest::newRow("backslashes before a quote") << QStringLiteral("a\\\\\" b.txt");
    QTest::newRow("leading dash") << QStringLiteral("-rf *.txt");
}

void TestProcess::argumentArrivesWhole()
{
    QFETCH(QString, name);
    const QString out = m_dir.filePath(QStringLiteral("args.txt"));
    // The rows share this file, so output left by an earlier row must not pass for this one's.
    QFile::remove(out);
    // The child reports how many arguments it got and the first of them.
    QVERIFY(RunAndWait(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("printf '%s|%s' \"$#\" \"$1\" > \"$2\""),
                        QStringLiteral("sh"), name, out}));
    // The count leaves out $0, so the name and the output path make 2. A name split at a blank
    // would raise the count and cut off the text after the bar.
    QCOMPARE(QString::fromUtf8(fileBytes(out)), QStringLiteral("2|") + name);
    // Two rows carry a touch command. Had a shell run it, the file would appear in the working
    // directory, which a child inherits by default.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

// Looks the name up twice: first with the script only on PATH, then with a second one beside the
// test program, which must win.
void TestProcess::programBesideUsComesFirst()
{
    // The process ID keeps the name apart from real programs and from another run of this test at
    // the same time.
    const QString name = QStringLiteral("quillon-probe-%1").arg(QCoreApplication::applicationPid());
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QString onPath = m_dir.filePath(name);
    // Set up before the file exists, because a failed check returns from the slot at once. The
    // application directory outlives the test, unlike the temporary one.
    auto cleanup = qScopeGuard([&] { QFile::remove(beside); });
    QVERIFY(writeShellScript(onPath, "echo path > \"$1\""));
    const QByteArray oldPath = qgetenv("PATH");
    // The temporary directory goes to the front of PATH, so the script beside us has to beat even
    // the first entry.
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + oldPath);
    auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });

    QCOMPARE(findProgram(name), onPath);
    QVERIFY(writeShellScript(beside, "echo beside > \"$1\""));
    QCOMPARE(findProgram(name), beside);

    const QString out = m_dir.filePath(QStringLiteral("which.txt"));
    // Starts the bare name, which shows that running a program follows the same order as
    // findProgram.
    QVERIFY(RunAndWait(name, {out}));
    QCOMPARE(fileBytes(out), QByteArray("beside\n"));
}

// Quotes group blanks into one argument and are themselves removed. A backslash is special only
// before a quote.
void TestProcess::splitCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("notepad on a quoted path")
        << "notepad \"/tmp/quillon/Auto Reply.txt\""
        << QStringList{"notepad", "/tmp/quillon/Auto Reply.txt"};
    QTest::newRow("quoted program with blanks")
        << "\"C:\\Program Files\\Editor\\ed.exe\" \"C:\\Temp\\a b.txt\""
        << QStringList{"C:\\Program Files\\Editor\\ed.exe", "C:\\Temp\\a b.txt"};
    QTest::newRow("unquoted path and a blank")
        << "/usr/bin/ed \"f.txt\"" << QStringList{"/usr/bin/ed", "f.txt"};
    // An empty pair of quotes still makes an argument, while blanks alone make none, as the rows
    // at the end show.
    QTest::newRow("empty quoted argument") << "ed \"\"" << QStringList{"ed", ""};
    QTest::newRow("escaped quote") << "ed a\\\"b" << QStringList{"ed", "a\"b"};
    QTest::newRow("two backslashes before a quote")
        << "ed \"a\\\\\" b" << QStringList{"ed", "a\\", "b"};
    QTest::newRow("backslashes elsewhere kept") << "ed C:\\x\\y" << QStringList{"ed", "C:\\x\\y"};
    // Why programs are never started from the line: a quote in a file name
    // splits it.
    QTest::newRow("quote in the file name splits it")
        << "notepad \"/tmp/a\" b.txt\"" << QStringList{"notepad", "/tmp/a", "b.txt"};
    QTest::newRow("surrounding blanks") << "  ed   x  " << QStringList{"ed", "x"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestProcess::splitCommandLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, parts);
    // Qualified because the slot of the same name hides the free function here.
    QCOMPARE(quillon::splitCommandLine(line), parts);
}

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
