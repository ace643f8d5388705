// SPDX-License-Identifier: Apache-2.0
// Settings files of random and structured garbage, each opened through the
// program's real start-up: no crash, no hang, and a bad file spoken of at
// most once. The cases run in child processes of this program, a batch
// each, so that a crash names its case and a case that hangs is ended by an
// alarm instead of stopping the suite. The cases come from a fixed seed:
// `tst_settingsfuzz --fuzz-child N 1` runs case N alone.
#include "platform/os/inifile.h"
#include "platform/prompter.h"
#include "platform/os/registry.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "tests/testlib/calmprompter.h"
#include "tests/testlib/testfiles.h"
#include "ui/appglobals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace quillon;

namespace {

constexpr quint32 kSeed = 20261218;
constexpr int kCases = 300;
constexpr int kBatch = 50;
constexpr int kParallel = 3;
// Far beyond what one start-up takes, even under the sanitizers.
constexpr unsigned kCaseSeconds = 30;

const char kChildSwitch[] = "--fuzz-child";

QByteArray randomBytes(QRandomGenerator &random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Pieces a hand-edited or damaged settings file is made of.
QByteArray randomPiece(QRandomGenerator &random)
{
    static const QByteArray pieces[] = {
        "[", "]", "[]", "[[x]]", "=", "==", "\"", "\\", "\\x", "\\x{", "\\0", "\r", "\n", "\r\n",
        "\xEF\xBB\xBF", "\xC0\xAF", "\xFF", QByteArray(1, '\0'), ";", "#", "%", "%GG", "%General",
        "sz:", "dword:", "dword:99999999999", "dword:-", " ", "\t", "_", "_ZZ", "_5C",
        "Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral", "RefreshOnStartup", "StoreFile",
        "ProfileNames", "DefaultProfile", "FontSize=sz:1e308", "FontSize=sz:-0",
        "FontName=sz:", "SaveChangesMode=sz:discard", "OtherPath=sz:/dev/zero",
    };
    return pieces[random.bounded(int(std::size(pieces)))];
}

QByteArray mutate(QRandomGenerator &random, QByteArray bytes)
{
    const int position = bytes.isEmpty() ? 0 : random.bounded(int(bytes.size()) + 1);
    switch (random.bounded(12)) {
    case 0:
        bytes.truncate(position);
        break;
    case 1:
        for (int i = random.bounded(1, 9); i > 0 && !bytes.isEmpty(); --i)
            bytes[random.bounded(int(bytes.size()))] ^= char(1 << random.bounded(8));
        break;
    case 2:
        bytes.insert(position, randomBytes(random, random.bounded(1, 64)));
        break;
    case 3: {
        const QList<QByteArray> lines = bytes.split('\n');
        const QByteArray line = lines.value(random.bounded(int(lines.size()))) + '\n';
        bytes.insert(position, line.repeated(random.bounded(1, 3000)));
        break;
    }
    case 4:
        bytes.insert(position, "\nLong=sz:" + QByteArray(random.bounded(1, 300000), 'v') + '\n');
        break;
    case 5:
        for (int i = random.bounded(1, 20); i > 0; --i)
            bytes.insert(random.bounded(int(bytes.size()) + 1), randomPiece(random));
        break;
    case 6: {
        QByteArray sections;
        const int count = random.bounded(1, 20000);
        for (int i = 0; i < count; ++i)
            sections += "[s" + QByteArray::number(i) + "]\nv=sz:" + QByteArray::number(i) + '\n';
        bytes.insert(position, sections);
        break;
    }
    case 7:
        bytes.replace('\n', random.bounded(2) ? QByteArray("\r") : QByteArray("\r\r\n"));
        break;
    case 8: {
        QList<QByteArray> lines = bytes.split('\n');
        for (int i = 0; i < lines.size(); ++i)
            lines.swapItemsAt(i, random.bounded(int(lines.size())));
        bytes = lines.join('\n');
        break;
    }
    case 9:
        bytes.prepend(QByteArray("\xEF\xBB\xBF").repeated(random.bounded(1, 3)));
        break;
    case 10:
        bytes.insert(position, "\nName=\"unclosed \\" + randomPiece(random));
        break;
    default:
        bytes.insert(position, "[" + QByteArray(random.bounded(1, 5000), 'k') + "]\n");
    }
    return bytes;
}

// Case `n`: a third random bytes or lines, the rest a good settings file
// with one to three changes of the kinds above.
QByteArray caseBytes(int n, const QByteArray &good)
{
    QRandomGenerator random(kSeed + quint32(n));
    if (n % 3 == 0) {
        if (random.bounded(2))
            return randomBytes(random, random.bounded(0, 4096));
        QByteArray text;
        for (int i = random.bounded(1, 200); i > 0; --i) {
            for (int j = random.bounded(1, 6); j > 0; --j)
                text += randomPiece(random);
            text += '\n';
        }
        return text;
    }
    QByteArray bytes = good;
    for (int i = random.bounded(1, 4); i > 0; --i)
        bytes = mutate(random, bytes);
    return bytes;
}

void clearRegistry()
{
    const QString file = registryFile(HKEY_CURRENT_USER);
    QDir dir(QFileInfo(file).path());
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        QDir(dir.filePath(name)).removeRecursively();
        QFile::remove(dir.filePath(name));
    }
}

// One start-up and shut-down, as the program runs them; the prompts seen.
QStringList startOnce()
{
    CalmPrompter prompter;
    setPrompter(&prompter);
    {
        StartUp startUp(globals());
        std::unique_ptr<frmMain> window = startUp.run();
        if (window)
            window->close();
    }
    globals() = AppGlobals{};
    setPrompter(nullptr);
    return prompter.texts;
}

// The child's part: prints "case N" before and "ok N <settings messages>"
// after each case, so the parent can tell which case did not come back.
int runChild(int first, int count)
{
    clearRegistry();
    startOnce(); // the first run: a profile, a demo store, all settings
    const QString file = registryFile(HKEY_CURRENT_USER);
    const QByteArray good = fileBytes(file);
    for (int n = first; n < first + count; ++n) {
        std::printf("case %d\n", n);
        std::fflush(stdout);
        clearRegistry();
        writeFileBytes(file, caseBytes(n, good));
        // The default action of SIGALRM ends the process: a hang becomes a
        // case that did not come back.
        ::alarm(kCaseSeconds);
        const QStringList texts = startOnce();
        ::alarm(0);
        const qsizetype aboutTheFile = texts.filter(QStringLiteral("The settings file \"")).size();
        std::printf("ok %d %d\n", n, int(aboutTheFile));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TestSettingsFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void garbageSettingsNeverCrashOrHang();
};

void TestSettingsFuzz::garbageSettingsNeverCrashOrHang()
{
    QTemporaryDir dir;
    struct Child
    {
        int first;
        int count;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Child> children;
    for (int first = 0; first < kCases; first += kBatch)
        children.push_back({first, std::min(kBatch, kCases - first), nullptr});

    auto start = [&](Child &child) {
        // Each child has settings, data and logs of its own.
        const QString home = dir.filePath(QStringLiteral("child%1").arg(child.first));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const QString path = home + QLatin1Char('/') + QString::fromLatin1(name);
            QDir().mkpath(path);
            env.insert(QString::fromLatin1(name), path);
        }
        child.process = std::make_unique<QProcess>();
        child.process->setProcessEnvironment(env);
        child.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process->start(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(kChildSwitch), QString::number(child.first),
                              QString::number(child.count)});
    };

    int caseCount = 0;
    for (size_t next = 0; next < children.size(); next += kParallel) {
        const size_t end = std::min(children.size(), next + kParallel);
        for (size_t i = next; i < end; ++i)
            start(children[i]);
        for (size_t i = next; i < end; ++i) {
            Child &child = children[i];
            // Each case ends itself within kCaseSeconds; this only guards
            // against a child that never starts its cases.
            QVERIFY(child.process->waitForFinished(int(kCaseSeconds) * 1000 * (child.count + 2)));
            const QList<QByteArray> lines = child.process->readAllStandardOutput().split('\n');
            QString lastStarted;
            QSet<int> done;
            for (const QByteArray &line : lines) {
                const QList<QByteArray> words = line.split(' ');
                if (words.value(0) == "case")
                    lastStarted = QString::fromLatin1(words.value(1));
                if (words.value(0) == "ok") {
                    done.insert(words.value(1).toInt());
                    QVERIFY2(words.value(2).toInt() <= 1,
                             qPrintable(QStringLiteral("case %1 spoke of the settings file %2 times")
                                            .arg(QString::fromLatin1(words.value(1)),
                                                 QString::fromLatin1(words.value(2)))));
                }
            }
            QVERIFY2(child.process->exitStatus() == QProcess::NormalExit
                         && child.process->exitCode() == 0,
                     qPrintable(QStringLiteral("case %1 crashed or hung (exit %2); run "
                                               "--fuzz-child %1 1 to repeat it")
                                    .arg(lastStarted)
                                    .arg(child.process->exitCode())));
            QCOMPARE(done.size(), child.count);
            caseCount += int(done.size());
        }
    }
    QCOMPARE(caseCount, kCases);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kChildSwitch) == 0)
        return runChild(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    TestSettingsFuzz test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfuzz.moc"
