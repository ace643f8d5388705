// SPDX-License-Identifier: Apache-2.0
// The registry stand-in: round trips of both types, the names that must
// survive the INI file, the rules for empty and leading-backslash sub-keys,
// writes the file system refuses, files that are not plain settings files
// (links to devices and FIFOs, damaged or oversized files), and the limits.
#include "platform/os/eventlog.h"
#include "platform/os/inifile.h"
#include "platform/os/registry.h"

#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {
// Tests that write the INI file by hand spell this key as the section
// Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral: each backslash becomes _5C, its hexadecimal
// code, while the dot stays as it is.
const QString kKey = QStringLiteral("Software\\Brightfen\\Quillon\\5.5\\General");
}

// Exercises SetRegValue, GetRegValue and DeleteRegValue on INI files below a temporary directory.
// init() points the XDG variables at a new place before each data row, so a row starts without
// stored values, and registryFile() tells a test where its file belongs. Some tests use the three
// functions alone; others first plant a damaged file, a link or an obstacle at that path, then
// check the return value, the bytes left on disk and the notes in the event log. Because the path
// differs from row to row, notesAbout() can pick out a row's own notes by searching for it.
class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTrip_data();
    void roundTrip();
    void missingReadsInvalid_data();
    void missingReadsInvalid();
    void leadingBackslashNamesSameKey();
    void trailingNulDropped_data();
    void trailingNulDropped();
    void namesAreDistinct();
    void rejectedWrites_data();
    void rejectedWrites();
    void rootsAreSeparateFiles();
    void refusedWriteIsFalseAndNotReadBack();
    void refusedRewriteKeepsStoredValue_data();
    void refusedRewriteKeepsStoredValue();
    void deleteValue();
    void linkedFile_data();
    void linkedFile();
    void byteOrderMarkAccepted();
    void damagedFileIsNeitherReadNorOverwritten_data();
    void damagedFileIsNeitherReadNorOverwritten();
    void overlongValueIgnoredWithANote();
    void oversizedFileIgnoredWithANote();
    void overlongValueNotWritten();

private:
    // Event-log texts that name `file`.
    static QStringList notesAbout(const QString &file);

    // Lives as long as the test object, so the directories of all rows pile up here and are
    // removed together at the end.
    QTemporaryDir m_dir;
};

void TestRegistry::init()
{
    // Each test starts with empty registries of its own.
    static int round = 0;
    // QtTest calls init() for each data row, so the first row works in r1, the next in r2. The
    // directories are not created here; the first successful write has to do that.
    const QString base = m_dir.path() + QStringLiteral("/r%1").arg(++round);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/user")));
    // The search list has two entries; rootsAreSeparateFiles() expects the machine-wide roots in
    // the first.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(base + QStringLiteral("/system:/nonexistent")));
}

void TestRegistry::roundTrip_data()
{
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");

    const QVariant text = QStringLiteral("yes");
    QTest::newRow("text") << kKey << "RefreshOnStartup" << text << REG_SZ << text;
    // A value stored without any text must still read back as a valid string, distinct from a
    // missing value, which reads as an invalid QVariant.
    QTest::newRow("empty text") << kKey << "DefaultEditor" << QVariant(QString()) << REG_SZ
                                << QVariant(QString(""));
    QTest::newRow("text that looks like a number stays text")
        << kKey << "FontSize" << QVariant(QStringLiteral("8.25")) << REG_SZ
        << QVariant(QStringLiteral("8.25"));
    // Stored text carries the prefix sz: in the file, as the hand-written files below show. Text
    // that itself looks like such a prefix must not be taken for one.
    QTest::newRow("text with stored-type look")
        << kKey << "v" << QVariant(QStringLiteral("dword:12")) << REG_SZ
        << QVariant(QStringLiteral("dword:12"));
    // Semicolon, equals sign, quotes, brackets and line breaks all mean something in an INI file,
    // so this fails if one of them is written unescaped.
    QTest::newRow("text with line breaks, tabs, quotes")
        << kKey << "v" << QVariant(QStringLiteral("a\r\nb\t\"c\";=[d]")) << REG_SZ
        << QVariant(QStringLiteral("a\r\nb\t\"c\";=[d]"));
    QTest::newRow("non-ASCII text") << kKey << "v" << QVariant(QStringLiteral("Grüße € 日本"))
                                    << REG_SZ << QVariant(QStringLiteral("Grüße € 日本"));
    QTest::newRow("number") << kKey << "Count" << QVariant(42) << REG_DWORD << QVariant(qint32(42));
    QTest::newRow("negative number")
        << kKey << "Count" << QVariant(-7) << REG_DWORD << QVariant(qint32(-7));
    QTest::newRow("number given as text")
        << kKey << "Count" << QVariant(QStringLiteral("123")) << REG_DWORD
        << QVariant(qint32(123));
    // 4294967295 still fits in 32 bits; the same bits read as a signed number are -1. The next
    // larger number is refused, see rejectedWrites_data().
    QTest::newRow("unsigned 0xFFFFFFFF is the 32-bit pattern")
        << kKey << "Count" << QVariant(qlonglong(0xFFFFFFFFLL)) << REG_DWORD
        << QVariant(qint32(-1));
    QTest::newRow("number converted to text")
        << kKey << "v" << QVariant(12) << REG_SZ << QVariant(QStringLiteral("12"));
    // An empty value name addresses the default value of the key.
    QTest::newRow("default value") << QStringLiteral("txtFile\\shell\\open\\command") << ""
                                   << QVariant(QStringLiteral("\"/usr/bin/ed\" \"%1\"")) << REG_SZ
                                   << QVariant(QStringLiteral("\"/usr/bin/ed\" \"%1\""));
    // The key already contains _5C and the name %2F, both of which look like escapes; reading must
    // not turn them into a backslash or a slash.
    QTest::newRow("blanks, slashes, percent in key and name")
        << QStringLiteral("Soft ware\\a/b\\100% sure\\_x_5C") << QStringLiteral("My Value\\x/y %2F")
        << QVariant(QStringLiteral("z")) << REG_SZ << QVariant(QStringLiteral("z"));
    // Qt's INI format uses the General section for keys that belong to no group, so a key with
    // this very name could be confused with them.
    QTest::newRow("key named like the INI general section")
        << QStringLiteral("General") << QStringLiteral("General") << QVariant(QStringLiteral("g"))
        << REG_SZ << QVariant(QStringLiteral("g"));
    // The underscore introduces escapes in stored names, so one with nothing after it is an edge
    // case for the decoder.
    QTest::newRow("value name that is a lone underscore")
        << kKey << QStringLiteral("_") << QVariant(QStringLiteral("u")) << REG_SZ
        << QVariant(QStringLiteral("u"));
}

void TestRegistry::roundTrip()
{
    QFETCH(QString, subKey);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QVariant, expected);

    QVERIFY(SetRegValue(HKEY_CURRENT_USER, subKey, name, value, type));
    const QVariant read = GetRegValue(HKEY_CURRENT_USER, subKey, name);
    // QVariant can treat numbers of different types as equal, so the type is checked separately
    // before the value.
    QCOMPARE(read.typeId(), expected.typeId());
    QCOMPARE(read, expected);
}

void TestRegistry::missingReadsInvalid_data()
{
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("name");

    QTest::newRow("missing key") << QStringLiteral("Software\\Nobody") << QStringLiteral("x");
    QTest::newRow("missing value in existing key") << kKey << QStringLiteral("Nothing");
    // Writing a named value creates the key but not its default value.
    QTest::newRow("missing default value of existing key") << kKey << QString();
    QTest::newRow("name differing in case") << kKey << QStringLiteral("fontname");
    // This row and the next ask for a name that does exist, but under kKey, so an empty sub-key
    // must not end up searching elsewhere.
    QTest::newRow("empty sub-key") << QString() << QStringLiteral("FontName");
    QTest::newRow("lone backslash") << QStringLiteral("\\") << QStringLiteral("FontName");
}

void TestRegistry::missingReadsInvalid()
{
    QFETCH(QString, subKey);
    QFETCH(QString, name);
    // Creates the key with one value, so that the rows fail to find their name in an existing file
    // and not merely for want of a file.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                        QStringLiteral("Courier"), REG_SZ));
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, subKey, name).isValid());
}

void TestRegistry::leadingBackslashNamesSameKey()
{
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, QLatin1Char('\\') + kKey, QStringLiteral("A"),
                        QStringLiteral("1"), REG_SZ));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("A")), QVariant("1"));
    // The second half swaps the roles: written without the backslash, read with it.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("B"), QStringLiteral("2"), REG_SZ));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, QLatin1Char('\\') + kKey, QStringLiteral("B")),
             QVariant("2"));
}

void TestRegistry::trailingNulDropped_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("without NUL") << QStringLiteral("Courier") << QStringLiteral("Courier");
    QTest::newRow("one NUL") << QStringLiteral("Courier") + QChar(0) << QStringLiteral("Courier");
    // Exactly one terminator goes: seven letters and two NULs are stored, seven letters and one
    // NUL come back.
    QTest::newRow("only the last of two NULs")
        << QStringLiteral("Courier") + QChar(0) + QChar(0) << QStringLiteral("Courier") + QChar(0);
    QTest::newRow("inner NUL kept")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a") + QChar(0)
            + QStringLiteral("b");
}

void TestRegistry::trailingNulDropped()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"), stored, REG_SZ));
    // Only the text read back counts; the test leaves open whether the NUL is dropped on writing
    // or on reading.
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")).toString(), read);
}

void TestRegistry::namesAreDistinct()
{
    // Names that an escaping or case folding could merge into one.
    const QStringList names = {QStringLiteral("Font Name"), QStringLiteral("Font_20Name"),
                               QStringLiteral("font name"), QStringLiteral("Font\\Name"),
                               QStringLiteral("Font/Name"), QStringLiteral("Font%20Name"),
                               QString()};
    // All names are written before any is read. If "Font Name" and "Font_20Name" shared an entry,
    // the second write would replace the first, and index 0 would read back as 1.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, names.at(i), QString::number(i), REG_SZ));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, names.at(i)).toString(), QString::number(i));

    // The same question for sub-keys: QSettings treats both slash and backslash as group
    // separators, so a\b and a/b would merge unless they are escaped.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, QStringLiteral("a\\b"), QStringLiteral("x"),
                        QStringLiteral("backslash"), REG_SZ));
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, QStringLiteral("a/b"), QStringLiteral("x"),
                        QStringLiteral("slash"), REG_SZ));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, QStringLiteral("a\\b"), QStringLiteral("x")),
             QVariant("backslash"));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, QStringLiteral("a/b"), QStringLiteral("x")),
             QVariant("slash"));
}

void TestRegistry::rejectedWrites_data()
{
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");

    QTest::newRow("empty sub-key") << QString() << QVariant(QStringLiteral("x")) << REG_SZ;
    QTest::newRow("lone backslash") << QStringLiteral("\\") << QVariant(QStringLiteral("x"))
                                    << REG_SZ;
    QTest::newRow("number that is no number") << kKey << QVariant(QStringLiteral("twelve"))
                                              << REG_DWORD;
    // 1 << 32 is 4294967296, the first number that needs a 33rd bit.
    QTest::newRow("number beyond 32 bits") << kKey << QVariant(qlonglong(1) << 32) << REG_DWORD;
    QTest::newRow("no value to convert") << kKey << QVariant() << REG_SZ;
    // The value would be fine as text, so only the type, neither REG_SZ nor REG_DWORD, can cause
    // the refusal.
    QTest::newRow("unknown type") << kKey << QVariant(QStringLiteral("x")) << 3;
}

void TestRegistry::rejectedWrites()
{
    QFETCH(QString, subKey);
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QVERIFY(!SetRegValue(HKEY_CURRENT_USER, subKey, QStringLiteral("V"), value, type));
    // A refused write must leave nothing behind that a later read could find.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, subKey, QStringLiteral("V")).isValid());
}

void TestRegistry::rootsAreSeparateFiles()
{
    const QString key = QStringLiteral("Wordpad.Document.1\\shell\\open\\command");
    // Strips the last component, /user, and so gets back the row's base directory, from which the
    // paths for both kinds of root are built.
    const QString base = QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME")).path();
    QCOMPARE(registryFile(HKEY_CURRENT_USER),
             base + QStringLiteral("/user/quillon-registry/HKEY_CURRENT_USER.ini"));
    QCOMPARE(registryFile(HKEY_CLASSES_ROOT),
             base + QStringLiteral("/system/quillon-registry/HKEY_CLASSES_ROOT.ini"));
    QCOMPARE(registryFile(HKEY_LOCAL_MACHINE),
             base + QStringLiteral("/system/quillon-registry/HKEY_LOCAL_MACHINE.ini"));

    QVERIFY(SetRegValue(HKEY_CLASSES_ROOT, key, QString(), QStringLiteral("wordpad"), REG_SZ));
    QVERIFY(QFileInfo::exists(registryFile(HKEY_CLASSES_ROOT)));
    QCOMPARE(GetRegValue(HKEY_CLASSES_ROOT, key, QString()), QVariant("wordpad"));
    // The same key under the other roots stays unset, so the roots share neither a file nor cached
    // values.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, key, QString()).isValid());
    QVERIFY(!GetRegValue(HKEY_LOCAL_MACHINE, key, QString()).isValid());
    // The current-user root has been read by now but never written: reading must not create its
    // file.
    QVERIFY(!QFileInfo::exists(registryFile(HKEY_CURRENT_USER)));
}

void TestRegistry::refusedWriteIsFalseAndNotReadBack()
{
    // A file where the registry's directory should be: nothing can be
    // written, whoever we run as.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                        QStringLiteral("Arial"), REG_SZ));
    const QString dir = QFileInfo(registryFile(HKEY_CURRENT_USER)).path();
    // The directory goes together with the stored Arial, and a plain file takes its name. Creating
    // anything beneath that path then fails regardless of permissions.
    QVERIFY(QDir(dir).removeRecursively());
    QFile blocker(dir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QVERIFY(!SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                         QStringLiteral("Courier"), REG_SZ));
    // Neither text may come back: Courier was refused, and the file that held Arial is gone.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")).isValid());
    QVERIFY(!SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("New"), 5, REG_DWORD));
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("New")).isValid());
}

void TestRegistry::refusedRewriteKeepsStoredValue_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("read-only file") << true;
    // A file-size limit binds the superuser too, who ignores file modes.
    QTest::newRow("file may not grow") << false;
}

void TestRegistry::refusedRewriteKeepsStoredValue()
{
    QFETCH(bool, readOnlyFile);
    // The superuser could write the file despite its mode, so the expected refusal would not
    // happen.
    if (readOnlyFile && ::geteuid() == 0)
        QSKIP("file modes do not bind the superuser");

    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                        QStringLiteral("Arial"), REG_SZ));
    const QString file = registryFile(HKEY_CURRENT_USER);
    const qint64 size = QFileInfo(file).size();
    // Replacing the 5 letters of Arial by 200 adds 195 bytes, far more than the 10 the size limit
    // below leaves.
    const QString longer(200, QLatin1Char('C'));

    struct rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Once
    // ignored, the write merely fails with an error that the registry can report.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (readOnlyFile) {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    } else {
        struct rlimit limit = saved;
        // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft
        // one again afterwards.
        limit.rlim_cur = rlim_t(size + 10);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }

    // The results are kept in variables and checked only after limit, signal and permissions are
    // restored. A failing check here would return and leave the following tests under the limit.
    const bool written = SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"), longer,
                                     REG_SZ);
    const QVariant read = GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"));

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY(!written);
    // Not the refused text, which QSettings would still hold in its cache.
    QCOMPARE(read, QVariant("Arial"));
}

void TestRegistry::deleteValue()
{
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewFolders"),
                        QStringLiteral("yes"), REG_SZ));
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewPreview"),
                        QStringLiteral("yes"), REG_SZ));
    QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewFolders")));
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewFolders")).isValid());
    // Deleting one value must leave its neighbour in the same section alone.
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewPreview")), QVariant("yes"));
    // Deleting a value that is already gone counts as success.
    QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("ViewFolders")));
}

QStringList TestRegistry::notesAbout(const QString &file)
{
    QStringList texts;
    for (const EventLogEntry &entry : readEventLog()) {
        // Matches on the full path, which contains the row's own directory, so entries about the
        // files of other rows are skipped.
        if (entry.text.contains(file))
            texts << entry.text;
    }
    return texts;
}

void TestRegistry::linkedFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");

    // Settings kept in a dotfile repository: the link stays, its file changes.
    QTest::newRow("link to own regular file") << "own file" << true;
    QTest::newRow("link to a FIFO") << "fifo" << false;
    QTest::newRow("link to a device node") << "device" << false;
    QTest::newRow("link to a directory") << "directory" << false;
    // linkedFile() has no branch for this target, so nothing is created and the link points
    // nowhere.
    QTest::newRow("dangling link") << "nothing" << false;
    QTest::newRow("link to another user's file") << "other user's file" << false;
}

void TestRegistry::linkedFile()
{
    QFETCH(QString, target);
    QFETCH(bool, written);

    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The target lies outside the registry's directory, so the listing below sees the link alone.
    // The hash of the row's path keeps the targets of different rows apart.
    const QString elsewhere = m_dir.path() + QStringLiteral("/elsewhere-") + QString::number(qHash(file));
    const QByteArray own = "[" + QByteArray("Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral")
        + "]\nFontName=sz:Arial\n";
    QString whyNot;
    if (target == "own file" || target == "other user's file") {
        QVERIFY(writeFileBytes(elsewhere, own));
        // Same contents as the user's own file; ownership is the only difference between the
        // accepted row and this one.
        if (target == "other user's file") {
            if (::geteuid() != 0)
                QSKIP("only the superuser may give a file to another user");
            QVERIFY(::chown(QFile::encodeName(elsewhere).constData(), 65534, 65534) == 0);
        }
    } else if (target == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600) == 0);
    } else if (target == "device") {
        if (!makeNullDeviceNode(elsewhere, &whyNot))
            QSKIP(qPrintable(whyNot));
    } else if (target == "directory") {
        QVERIFY(QDir().mkdir(elsewhere));
    }
    // The link sits where the registry expects its file; making it works even if the target does
    // not exist.
    QVERIFY(QFile::link(elsewhere, file));
    const QString linkBefore = entryDescription(file);
    // For the dangling link this records the absence of a target, so the later comparisons also
    // show that nothing was created through the link.
    const QString targetBefore = entryDescription(elsewhere);

    const bool stored = SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                                    QStringLiteral("Courier"), REG_SZ);
    QCOMPARE(stored, written);
    // Must hold when the write succeeds, too: saving by renaming a new file over this path would
    // replace the link with a regular file.
    QCOMPARE(entryDescription(file), linkBefore);
    // Finds leftovers such as temporary or lock files. Hidden includes dot files, and System is
    // needed because QDir otherwise omits broken links and special files.
    QCOMPARE(QDir(QFileInfo(file).path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{QFileInfo(file).fileName()});
    if (written) {
        QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")),
                 QVariant("Courier"));
        // Read at the target's own path, which proves that the text went through the link.
        QVERIFY(fileBytes(elsewhere).contains("sz:Courier"));
        QVERIFY(notesAbout(file).isEmpty());
    } else {
        QCOMPARE(entryDescription(elsewhere), targetBefore);
        // Rules out only the refused text. The check accepts an invalid result as well as the
        // Arial that the other user's file contains.
        QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"))
                     .toString()
                     .startsWith("Courier"));
        // The refusal is reported: to the caller, and to the administrator.
        const QStringList notes = notesAbout(file);
        // A refused write and a read have both met the bad link by now, yet one note is expected,
        // not one per call.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("was not written: Error ")),
                 qPrintable(notes.first()));
        // Nothing behind a dangling link holds the value, so it is gone.
        QCOMPARE(DeleteRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")),
                 target == "nothing");
        // Deleting is held to the same rule as writing: the target stays as it was, even where the
        // call reports success.
        QCOMPARE(entryDescription(elsewhere), targetBefore);
    }
}

void TestRegistry::byteOrderMarkAccepted()
{
    // Editors on some systems put a byte-order mark in front of UTF-8 text.
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // Besides the mark, the file has CRLF line ends and blanks around the equals sign. The literal
    // is split after \x9F because the letter e is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    QVERIFY(writeFileBytes(file, "\xEF\xBB\xBF[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\r\n"
                                 "FontName = sz:Gr\xC3\xBC\xC3\x9F""e\r\n"));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")),
             QVariant(QStringLiteral("Grüße")));
    // Storing a second value must carry over the one already in the file, including its non-ASCII
    // letters.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontSize"), QStringLiteral("10"),
                        REG_SZ));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")),
             QVariant(QStringLiteral("Grüße")));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontSize")), QVariant("10"));
}

void TestRegistry::damagedFileIsNeitherReadNorOverwritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    const QByteArray good = "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\nFontName=sz:Arial\n";
    // The length is given because the data contains NUL bytes, at which a plain string conversion
    // would stop: 1 + 3 + 3 + 3 = 10.
    QTest::newRow("binary data") << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + good;
    // Here and in the rows below the intact setting comes first, so a parser that stopped at the
    // damage would already have Arial in hand.
    QTest::newRow("a line that is no setting") << good + "this is not a setting\n";
    QTest::newRow("unclosed section") << good + "[Software\n";
    QTest::newRow("unclosed quote") << good + "FontSize=\"sz:10\n";
    // The bytes FF and FE occur nowhere in valid UTF-8.
    QTest::newRow("not UTF-8") << good + "FontSize=sz:\xFF\xFE\n";
}

void TestRegistry::damagedFileIsNeitherReadNorOverwritten()
{
    QFETCH(QByteArray, contents);
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(writeFileBytes(file, contents));

    // Half a file read as settings would be saved back as the whole.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")).isValid());
    QVERIFY(!SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontSize"), QStringLiteral("8"),
                         REG_SZ));
    // Byte for byte the same: the refused write must not normalise or truncate the file.
    QCOMPARE(fileBytes(file), contents);
    // The read and the write both ran into the damage, but it is noted once.
    QCOMPARE(notesAbout(file).size(), 1);
}

void TestRegistry::overlongValueIgnoredWithANote()
{
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // One character over the limit even before the sz: prefix is counted.
    const QByteArray longValue(kMaxIniValueLength + 1, 'x');
    QVERIFY(writeFileBytes(file, "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\n"
                                 "FontName=sz:Arial\nOtherPath=sz:" + longValue + "\n"));

    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OtherPath")).isValid());
    // Unlike a damaged line, an overlong value costs only itself; its neighbours in the file
    // remain readable.
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")), QVariant("Arial"));
    // Asking again must not add a second note, which the count below checks.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OtherPath")).isValid());
    const QStringList notes = notesAbout(file);
    QCOMPARE(notes.size(), 1);
    // The note names the key with its backslashes, not in the escaped form used in the file.
    QVERIFY2(notes.first().contains(QStringLiteral("\"OtherPath\" of key \"") + kKey + "\""),
             qPrintable(notes.first()));
}

void TestRegistry::oversizedFileIgnoredWithANote()
{
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QByteArray sections = "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\nFontName=sz:Arial\n";
    // The loop runs kMaxIniSections + 1 times, which together with the first section makes two
    // more than the limit.
    for (int i = 0; i <= kMaxIniSections; ++i)
        sections += "[k" + QByteArray::number(i) + "]\n";
    QByteArray large = "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\nFontName=sz:Arial\n";
    large += "[big]\n";
    // Adds lines until the size passes the limit. Each name is built from the current size, which
    // grows every time, so no name repeats.
    while (large.size() <= kMaxIniFileSize)
        large += "v" + QByteArray::number(large.size()) + "=sz:" + QByteArray(1000, 'y') + "\n";

    // Both contents go to the same path in turn, so the second also tests that a replaced file is
    // looked at afresh.
    for (const QByteArray &contents : {sections, large}) {
        QVERIFY(writeFileBytes(file, contents));
        // The value stands in the very first section, so it would be found if the part within the
        // limits were used.
        QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName")).isValid());
        QVERIFY(!SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("FontName"),
                             QStringLiteral("Courier"), REG_SZ));
        QCOMPARE(fileBytes(file), contents);
    }
    // One such note for each of the two contents; the filter leaves out notes with any other
    // wording.
    QVERIFY(notesAbout(file).filter(QStringLiteral("was not read")).size() == 2);
}

void TestRegistry::overlongValueNotWritten()
{
    // The sz: prefix counts towards the limit: kMaxIniValueLength letters plus 3 are 3 too many.
    QVERIFY(!SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OtherPath"),
                         QString(kMaxIniValueLength, QLatin1Char('x')), REG_SZ));
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OtherPath")).isValid());
    // The longest text that fits: kMaxIniValueLength - 3 letters plus the 3 of the prefix give
    // exactly the limit.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("OtherPath"),
                        QString(kMaxIniValueLength - 3, QLatin1Char('x')), REG_SZ));
}

// Nothing here needs a window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
