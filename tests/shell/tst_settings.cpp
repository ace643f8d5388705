// SPDX-License-Identifier: Apache-2.0
// The user settings store on the registry stand-in: the first run, the
// reading rules, writing back, and the one message when a value is lost.
#include "platform/os/registry.h"
#include "shell/settings.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/shell/freshregistry.h"
#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace quillon;

namespace {

// Checks a settings store by planting texts under the user's settings key, running the reading
// steps on a settings struct, and comparing the struct, the stored values and the recorded
// prompts. Most tests begin from designed(), so a field that a step leaves alone keeps a known
// value. Data-driven tests take their rows from the matching _data function, and readBack() turns
// a named field into text so that one table can cover flags, modes and paths. The registry and the
// scripted prompter are shared state: init() empties both before each row, and cleanup() fails the
// row if a prompt came that it had not announced. The directory below is handed to each store and
// comes back as the default location path.
const QString kProgramDir = QStringLiteral("/opt/quillon");

// Gives the state the program has before anything is read. The font is set here because readFont()
// keeps the present name or size when the stored one is unusable; tests recognise that by getting
// "DejaVu Sans Mono" or 10.0 back.
UserSettings designed()
{
    UserSettings s;
    s.font = FontChoice{QStringLiteral("DejaVu Sans Mono"), 10.0, false, false};
    return s;
}

// Reads the registry directly, past SettingsStore, so a test sees what was really written. An
// absent value comes back as an invalid QVariant, which differs from a stored empty text.
QVariant stored(const QString &name)
{
    return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, name);
}

// Writes text values only; a test that needs another type calls SetRegValue itself. An empty text
// is still written, so it is present but empty. QVERIFY returns from this helper alone, so after a
// failed write the calling test is marked as failed but runs on.
void store(const QString &name, const QString &text)
{
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, name, text, REG_SZ));
}

// What a value name gives once every reading step has run.
QString readBack(const UserSettings &s, const QString &name)
{
    // Flags become the same texts the registry holds, so the expected column can be a plain string
    // for every kind of value.
    const auto yesNo = [](bool on) { return on ? kYes : kNo; };
    if (name == settingname::RefreshOnStartup)
        return yesNo(s.options.gRefreshOnStartup);
    if (name == settingname::PrintDialogs)
        return yesNo(s.options.gPrintDialogs);
    if (name == settingname::SaveChangesMode)
        return saveChangesModeText(s.options.gSaveChangesMode);
    if (name == settingname::DefaultEditor)
        return s.options.gDefaultEditor;
    if (name == settingname::OtherPath)
        return s.options.gOtherPath;
    if (name == settingname::LocationPath)
        return s.options.gLocationPath;
    if (name == settingname::ViewFolders)
        return yesNo(s.viewFolders);
    if (name == settingname::ViewPreview)
        return yesNo(s.viewPreview);
    if (name == settingname::ViewToolbar)
        return yesNo(s.viewToolbar);
    if (name == settingname::ViewStatusBar)
        return yesNo(s.viewStatusBar);
    if (name == settingname::Maximized)
        return yesNo(s.maximized);
    // Matches no expected text, so a row naming a value that is not handled above fails instead of
    // passing by chance. The font values end here too; they have tests of their own.
    return QStringLiteral("?");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls init() and cleanup()
// around each one, or around each row where a _data slot exists. A new test must be declared among
// the slots to be run.
class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstRunWritesEveryValueWithItsDefault();
    void laterRunsLeaveTheStoredValues();
    void readingRules_data();
    void readingRules();
    void aNumberValueCountsAsEmpty();
    void deletedViewFoldersHidesTheTreeAndIsWrittenBackAsNo();
    void fontIsAppliedWhereItCanBe_data();
    void fontIsAppliedWhereItCanBe();
    void fontSizeText_data();
    void fontSizeText();
    void leadingNumber_data();
    void leadingNumber();
    void emptyPrintDialogsAndLocationGetTheirDefaultsOnSave();
    void theSixOptionTextsComeBackAsTheyWereSaved();
    void everyValueComesBackAsItWasSaved();
    void aValueThatCannotBeStoredIsReportedOnce();
    void aLinkToADeviceOrFifoIsLeftAloneAndReported_data();
    void aLinkToADeviceOrFifoIsLeftAloneAndReported();
    void scriptVersionLimit_data();
    void scriptVersionLimit();
    void scriptVersionBytes_data();
    void scriptVersionBytes();

private:
    // Records what the store says to the user and gives the scripted answers. It lives as long as
    // the test object, so init() has to clear it between rows.
    ScriptedPrompter m_prompter;
    // Declared after m_prompter and therefore destroyed before it, so the installer never outlives
    // the prompter it was built with.
    std::unique_ptr<PrompterInstaller> m_installed;
};

void tst_Settings::init()
{
    // An empty registry is what makes readFirstRun() see a first run, so values left from an
    // earlier row would change the result of the next one.
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
}

void tst_Settings::cleanup()
{
    // This covers every test, also those that do not look at prompts themselves: a message nobody
    // announced fails the row.
    QVERIFY(m_prompter.unexpected().isEmpty());
    m_installed.reset();
}

// The accepted range is 0 to 10000, both ends included, with blanks around the number ignored.
// Everything else gives the default of 50.
void tst_Settings::scriptVersionLimit_data()
{
    QTest::addColumn<QString>("text"); // null: no value at all
    QTest::addColumn<int>("limit");
    QTest::newRow("missing") << QString() << 50;
    QTest::newRow("ten") << "10" << 10;
    QTest::newRow("blanks around") << " 7 " << 7;
    // Zero is a valid choice and must not be taken for a missing value.
    QTest::newRow("none kept") << "0" << 0;
    QTest::newRow("the largest") << "10000" << 10000;
    // A number out of range is dropped, not clamped: 10001 gives 50 and not 10000.
    QTest::newRow("too large") << "10001" << 50;
    QTest::newRow("negative") << "-1" << 50;
    QTest::newRow("no number") << "many" << 50;
}

void tst_Settings::scriptVersionLimit()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    // The null row stores nothing, so the default is tested against a value that is really absent
    // and not against an empty one.
    if (!text.isNull())
        store(settingname::ScriptVersions, text);
    QCOMPARE(SettingsStore(kProgramDir).readScriptVersionLimit(), limit);
    // Saving the settings leaves the value as the user wrote it, or absent.
    UserSettings s = designed();
    QVERIFY(SettingsStore(kProgramDir).SaveRegSettings(s));
    // The text must survive unchanged, blanks included: " 7 " is read as 7 but stays " 7 " in the
    // registry. An absent value must not appear as a written default.
    QCOMPARE(stored(settingname::ScriptVersions), text.isNull() ? QVariant() : QVariant(text));
}

// The value is in megabytes and the result in bytes, so " 5 " gives 5 * 1024 * 1024 = 5242880. The
// accepted range is 0 to 100000, and anything else gives the default of 20 megabytes.
void tst_Settings::scriptVersionBytes_data()
{
    QTest::addColumn<QString>("text"); // null: no value at all
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("missing") << QString() << qint64(20) * 1024 * 1024;
    QTest::newRow("five megabytes") << " 5 " << qint64(5) * 1024 * 1024;
    QTest::newRow("none kept") << "0" << qint64(0);
    // The factor is made a qint64 before multiplying, because the product, 104857600000, does not
    // fit in 32 bits.
    QTest::newRow("the largest") << "100000" << qint64(100000) * 1024 * 1024;
    QTest::newRow("too large") << "100001" << qint64(20) * 1024 * 1024;
    QTest::newRow("negative") << "-3" << qint64(20) * 1024 * 1024;
    // Only whole numbers count: "2.5" is not cut to 2 but falls back to 20 megabytes.
    QTest::newRow("a fraction") << "2.5" << qint64(20) * 1024 * 1024;
}

void tst_Settings::scriptVersionBytes()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    if (!text.isNull())
        store(settingname::ScriptVersionsMB, text);
    QCOMPARE(SettingsStore(kProgramDir).readScriptVersionBytes(), bytes);
    // Read, never written.
    UserSettings s = designed();
    QVERIFY(SettingsStore(kProgramDir).SaveRegSettings(s));
    QCOMPARE(stored(settingname::ScriptVersionsMB), text.isNull() ? QVariant() : QVariant(text));
}

void tst_Settings::theSixOptionTextsComeBackAsTheyWereSaved()
{
    // What the options dialog hands over is saved and read back whole: no
    // text is left out or crossed with another on the way.
    SettingsStore settingsStore(kProgramDir);
    UserSettings saved = designed();
    // Every text differs from its first-run default and the three strings differ from each other,
    // so a lost value and a swapped pair both show.
    saved.options = OptionsValues{false, false, SaveChangesMode::Discard, QStringLiteral("Other"),
                                  QStringLiteral("/opt/editor/bin/edit"), QStringLiteral("/srv/scripts")};
    QVERIFY(settingsStore.SaveRegSettings(saved));

    UserSettings read = designed();
    // A false result shows that SaveRegSettings() alone fills the store well enough for the next
    // start not to count as a first run.
    QVERIFY(!settingsStore.readFirstRun(read));
    // The options are spread over two reading steps, this one for the refresh flag and
    // readGlobals() for the rest; leaving either out would make the comparison fail.
    settingsStore.readRefreshOnStartup(read);
    settingsStore.readGlobals(read);
    QCOMPARE(read.options, saved.options);
}

void tst_Settings::everyValueComesBackAsItWasSaved()
{
    // Each value away from its default: a value written under one name and
    // read under another, or by no reading step, comes back wrong.
    SettingsStore settingsStore(kProgramDir);
    UserSettings saved;
    saved.options = OptionsValues{false, false, SaveChangesMode::Save, QStringLiteral("Wordpad"),
                                  QStringLiteral("/usr/bin/vi"), QStringLiteral("/srv/scripts")};
    // The four view flags alternate, so crossing two neighbours changes the result. Bold and
    // italic below differ for the same reason.
    saved.viewFolders = false;
    saved.viewPreview = true;
    saved.viewToolbar = false;
    saved.viewStatusBar = true;
    saved.font = FontChoice{QStringLiteral("Courier"), 12.75, true, false};
    saved.maximized = true;
    QVERIFY(settingsStore.SaveRegSettings(saved));

    UserSettings read = designed();
    // These three fields are set to the opposite of what was saved, because the saved values could
    // otherwise already be there and a step that reads nothing would pass unnoticed.
    read.viewPreview = false;
    read.viewStatusBar = false;
    read.font.italic = true;
    QVERIFY(!settingsStore.readFirstRun(read));
    settingsStore.readRefreshOnStartup(read);
    settingsStore.readGlobals(read);
    settingsStore.readViews(read);
    settingsStore.readFont(read);
    settingsStore.readMaximized(read);
    // The whole struct is compared, so all the reading steps above are needed.
    QCOMPARE(read, saved);
}

void tst_Settings::firstRunWritesEveryValueWithItsDefault()
{
    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    // On an empty registry the call returns true and writes the values itself; no separate save is
    // needed.
    QVERIFY(settingsStore.readFirstRun(s));

    // The font texts come from designed(), with the size 10.0 written as "10". The other values do
    // not depend on what this test sets.
    const QList<std::pair<QString, QString>> expected = {
        {settingname::FontName, QStringLiteral("DejaVu Sans Mono")},
        {settingname::FontSize, QStringLiteral("10")},
        {settingname::FontBold, kNo},
        {settingname::FontItalic, kNo},
        {settingname::Maximized, kNo},
        {settingname::ViewToolbar, kYes},
        {settingname::ViewStatusBar, kYes},
        {settingname::ViewPreview, kYes},
        {settingname::ViewFolders, kYes},
        {settingname::PrintDialogs, kYes},
        {settingname::RefreshOnStartup, kYes},
        {settingname::SaveChangesMode, QStringLiteral("prompt")},
        {settingname::DefaultEditor, QStringLiteral("Notepad")},
        {settingname::OtherPath, QStringLiteral("n/a")},
        {settingname::LocationPath, kProgramDir},
    };
    for (const auto &[name, text] : expected)
        QCOMPARE(stored(name), QVariant(text));
    // The favourite is the favourite commands' own.
    QVERIFY(!stored(settingname::FavoriteID).isValid());
    // Writing the defaults is silent: a first run that succeeds shows the user nothing.
    QVERIFY(m_prompter.prompts().isEmpty());

    // The texts the program goes on with are the defaults too.
    QCOMPARE(s.options.gRefreshOnStartup, true);
    QCOMPARE(s.options.gSaveChangesMode, SaveChangesMode::Prompt);
    QCOMPARE(s.options.gLocationPath, kProgramDir);
}

void tst_Settings::laterRunsLeaveTheStoredValues()
{
    store(settingname::RefreshOnStartup, kNo);
    store(settingname::DefaultEditor, QStringLiteral("Wordpad"));

    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    QVERIFY(!settingsStore.readFirstRun(s));
    QCOMPARE(stored(settingname::DefaultEditor), QVariant(QStringLiteral("Wordpad")));
    // A store that holds only some of the values is not topped up: two values are enough here to
    // make this a later run, and the missing font name stays missing.
    QVERIFY(!stored(settingname::FontName).isValid());
}

// Each row stores at most one value and leaves the others absent. Yes/no texts are compared
// exactly, so "Yes", "YES" and "yes " all count as no. What an empty or missing value means
// depends on the name.
void tst_Settings::readingRules_data()
{
    QTest::addColumn<QString>("name");
    // A QVariant is used because the rules must tell a missing value from an empty text, which a
    // row passes as text("").
    QTest::addColumn<QVariant>("text"); // invalid: no such value
    QTest::addColumn<QString>("expected");

    const QVariant missing;
    const auto text = [](const char *t) { return QVariant(QString::fromLatin1(t)); };
    QTest::newRow("RefreshOnStartup yes") << settingname::RefreshOnStartup << text("yes") << kYes;
    QTest::newRow("RefreshOnStartup no") << settingname::RefreshOnStartup << text("no") << kNo;
    QTest::newRow("RefreshOnStartup Yes is no") << settingname::RefreshOnStartup << text("Yes") << kNo;
    QTest::newRow("RefreshOnStartup other is no")
        << settingname::RefreshOnStartup << text("maybe") << kNo;
    QTest::newRow("SaveChangesMode save") << settingname::SaveChangesMode << text("save")
                                          << QStringLiteral("save");
    QTest::newRow("SaveChangesMode discard") << settingname::SaveChangesMode << text("discard")
                                             << QStringLiteral("discard");
    // A mode that is not spelled exactly falls back to asking the user, so a mistyped text never
    // leads to saving or discarding unasked.
    QTest::newRow("SaveChangesMode Save is prompt")
        << settingname::SaveChangesMode << text("Save") << QStringLiteral("prompt");
    QTest::newRow("SaveChangesMode missing is prompt")
        << settingname::SaveChangesMode << missing << QStringLiteral("prompt");
    QTest::newRow("PrintDialogs no") << settingname::PrintDialogs << text("no") << kNo;
    QTest::newRow("PrintDialogs yes") << settingname::PrintDialogs << text("yes") << kYes;
    QTest::newRow("PrintDialogs Yes: compared exactly")
        << settingname::PrintDialogs << text("Yes") << kNo;
    QTest::newRow("PrintDialogs yes with a blank") << settingname::PrintDialogs << text("yes ")
                                                   << kNo;
    // Empty counts as yes here, unlike ViewStatusBar below, where an empty text hides the bar.
    QTest::newRow("PrintDialogs empty is yes") << settingname::PrintDialogs << text("") << kYes;
    QTest::newRow("PrintDialogs missing is yes") << settingname::PrintDialogs << missing << kYes;
    QTest::newRow("DefaultEditor unchanged") << settingname::DefaultEditor << text("Visual Basic")
                                             << QStringLiteral("Visual Basic");
    // QString treats null and empty as equal, so QString() matches the empty text that was stored.
    QTest::newRow("DefaultEditor may be empty") << settingname::DefaultEditor << text("")
                                                << QString();
    QTest::newRow("OtherPath unchanged") << settingname::OtherPath << text("/usr/bin/vi")
                                         << QStringLiteral("/usr/bin/vi");
    QTest::newRow("LocationPath unchanged") << settingname::LocationPath << text("/home/ann")
                                            << QStringLiteral("/home/ann");
    QTest::newRow("LocationPath empty is the program's directory")
        << settingname::LocationPath << text("") << kProgramDir;
    QTest::newRow("ViewFolders yes") << settingname::ViewFolders << text("yes") << kYes;
    // A missing value reads as no, although the first run writes yes for it.
    QTest::newRow("ViewFolders missing hides") << settingname::ViewFolders << missing << kNo;
    QTest::newRow("ViewPreview YES hides") << settingname::ViewPreview << text("YES") << kNo;
    QTest::newRow("ViewToolbar no hides") << settingname::ViewToolbar << text("no") << kNo;
    QTest::newRow("ViewStatusBar empty hides") << settingname::ViewStatusBar << text("") << kNo;
    QTest::newRow("Maximized yes") << settingname::Maximized << text("yes") << kYes;
    QTest::newRow("Maximized other") << settingname::Maximized << text("true") << kNo;
}

void tst_Settings::readingRules()
{
    QFETCH(QString, name);
    QFETCH(QVariant, text);
    if (text.isValid())
        store(name, text.toString());

    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    // All four steps run whatever the row names, so one test body serves every value. The font
    // step is left out because readBack() does not cover it.
    settingsStore.readRefreshOnStartup(s);
    settingsStore.readGlobals(s);
    settingsStore.readViews(s);
    settingsStore.readMaximized(s);
    QTEST(readBack(s, name), "expected");
    // Odd texts are settled by the rules without a word to the user.
    QVERIFY(m_prompter.prompts().isEmpty());
}

void tst_Settings::aNumberValueCountsAsEmpty()
{
    // Written directly because store() writes text only. If the number were converted, 1 could
    // pass for "on"; the toolbar must be hidden instead, just as an empty text would hide it.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::ViewToolbar, 1, REG_DWORD));
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::SaveChangesMode, 2,
                        REG_DWORD));
    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    settingsStore.readGlobals(s);
    settingsStore.readViews(s);
    QVERIFY(!s.viewToolbar);
    QCOMPARE(s.options.gSaveChangesMode, SaveChangesMode::Prompt);
}

void tst_Settings::deletedViewFoldersHidesTheTreeAndIsWrittenBackAsNo()
{
    SettingsStore settingsStore(kProgramDir);
    UserSettings first = designed();
    // Fills the registry with the defaults, yes for every view, so that the deletion below leaves
    // exactly one gap.
    settingsStore.readFirstRun(first);
    QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::ViewFolders));

    UserSettings s = designed();
    // One missing value does not make this a first run again; otherwise yes would be written back
    // and the tree would reappear.
    QVERIFY(!settingsStore.readFirstRun(s));
    settingsStore.readViews(s);
    QVERIFY(!s.viewFolders);
    QVERIFY(s.viewPreview && s.viewToolbar && s.viewStatusBar);

    // Saving turns the gap into an explicit no, while the neighbouring views keep their yes.
    QVERIFY(settingsStore.SaveRegSettings(s));
    QCOMPARE(stored(settingname::ViewFolders), QVariant(kNo));
    QCOMPARE(stored(settingname::ViewPreview), QVariant(kYes));
}

// Name, size, bold and italic are judged separately: an unusable name or size leaves the present
// one in place without stopping the others from being applied.
void tst_Settings::fontIsAppliedWhereItCanBe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("italic");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<double>("expectedSize");
    QTest::addColumn<bool>("expectedBold");
    QTest::addColumn<bool>("expectedItalic");

    QTest::newRow("all applied") << "Courier" << "12.75" << "yes" << "no" << "Courier" << 12.75
                                 << true << false;
    // The size is taken from the number at the start, so "14pt" gives 14.0.
    QTest::newRow("size with a unit") << "Courier" << "14pt" << "no" << "yes" << "Courier" << 14.0
                                      << false << true;
    QTest::newRow("no number keeps the size") << "Courier" << "big" << "no" << "no" << "Courier"
                                              << 10.0 << false << false;
    // Zero parses as a number but is no usable size, so the 10.0 from designed() stays.
    QTest::newRow("zero keeps the size") << "Courier" << "0" << "no" << "no" << "Courier" << 10.0
                                         << false << false;
    // The empty name is skipped while the size 9 still applies. "Yes" is not the exact text and so
    // means not bold.
    QTest::newRow("empty name keeps the name") << "" << "9" << "Yes" << "no"
                                               << "DejaVu Sans Mono" << 9.0 << false << false;
}

void tst_Settings::fontIsAppliedWhereItCanBe()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, bold);
    QFETCH(QString, italic);
    store(settingname::FontName, name);
    store(settingname::FontSize, size);
    store(settingname::FontBold, bold);
    store(settingname::FontItalic, italic);

    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    settingsStore.readFont(s);
    QTEST(s.font.name, "expectedName");
    QTEST(s.font.size, "expectedSize");
    QTEST(s.font.bold, "expectedBold");
    QTEST(s.font.italic, "expectedItalic");
}

void tst_Settings::fontSizeText_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 10.0 << "10";
    QTest::newRow("two decimals") << 8.25 << "8.25";
    QTest::newRow("one decimal") << 12.5 << "12.5";
    QTest::newRow("rounded to four") << 9.123456 << "9.1235";
    QTest::newRow("four exactly") << 7.0625 << "7.0625";
}

void tst_Settings::fontSizeText()
{
    QFETCH(double, size);
    QTEST(SettingsStore::fontSizeText(size), "text");
}

// Reads as much of a number as the text starts with, after leading blanks, and ignores what
// follows. No number at the start gives an empty optional, which callers can tell from a real
// zero.
void tst_Settings::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasNumber");
    QTest::addColumn<double>("number");
    QTest::newRow("decimal") << "8.25" << true << 8.25;
    QTest::newRow("unit after it") << "12pt" << true << 12.0;
    QTest::newRow("leading blank") << " 9.5" << true << 9.5;
    // Only the point is a decimal sign: the comma stops the reading, so "10,5" gives 10.0 and not
    // 10.5.
    QTest::newRow("comma ends the number") << "10,5" << true << 10.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    // The 0.0 in this row and the next only fills the column; it is not compared when no number is
    // expected.
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void tst_Settings::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, hasNumber);
    QFETCH(double, number);
    const auto value = SettingsStore::leadingNumber(text);
    QCOMPARE(value.has_value(), hasNumber);
    // An empty optional must not be dereferenced. The check above has already left the test if the
    // optional and the row disagree.
    if (hasNumber)
        QCOMPARE(*value, number);
}

void tst_Settings::emptyPrintDialogsAndLocationGetTheirDefaultsOnSave()
{
    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    // Set as a contrast: a no that was chosen must be stored as no and not be replaced by the
    // default yes.
    s.options.gRefreshOnStartup = false;
    QVERIFY(settingsStore.SaveRegSettings(s));
    // The struct is checked as well as the registry, so that the running program and its next
    // start work with the same values.
    QCOMPARE(s.options.gPrintDialogs, true);
    QCOMPARE(s.options.gLocationPath, kProgramDir);
    QCOMPARE(stored(settingname::PrintDialogs), QVariant(kYes));
    QCOMPARE(stored(settingname::LocationPath), QVariant(kProgramDir));
    QCOMPARE(stored(settingname::RefreshOnStartup), QVariant(kNo));
}

void tst_Settings::aValueThatCannotBeStoredIsReportedOnce()
{
    // A directory where the registry file belongs: no write can succeed,
    // whoever runs the test.
    QVERIFY(QDir().mkpath(registryFile(HKEY_CURRENT_USER)));
    // Announces the single message and its answer, so that cleanup() does not count it as
    // unexpected.
    m_prompter.expectMessage(PromptAnswer::Ok);

    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    QVERIFY(!settingsStore.SaveRegSettings(s));

    // A save writes many values and none of them can be stored here, yet the user is told once and
    // not once for each value.
    QCOMPARE(m_prompter.prompts().size(), 1);
    const RecordedPrompt &p = m_prompter.last();
    QCOMPARE(p.text, kSettingsSaveFailed);
    // The wording is spelled out besides the constant, so changing the constant alone makes this
    // test fail.
    QCOMPARE(p.text, QStringLiteral(
                         "An error occurred while saving current user settings to the registry."));
    QCOMPARE(p.icon, PromptIcon::Information);
    QCOMPARE(p.buttons, PromptButtons::Ok);
    QCOMPARE(p.title, QStringLiteral("Quillon"));
}

void tst_Settings::aLinkToADeviceOrFifoIsLeftAloneAndReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a device node") << "device";
    QTest::newRow("link to a FIFO") << "fifo";
}

void tst_Settings::aLinkToADeviceOrFifoIsLeftAloneAndReported()
{
    // As root, a save through a link to a device once made the device a
    // text file; a FIFO with no reader hung the program.
    QFETCH(QString, kind);
    const QString file = registryFile(HKEY_CURRENT_USER);
    // Only the parent directory is made: the registry file's own name must stay free for the link.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    const QString node = QFileInfo(file).path() + QStringLiteral("/node");
    if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(node).constData(), 0600) == 0);
    } else {
        QString whyNot;
        // Where the device node cannot be made, the row is skipped with the reason, and the FIFO
        // row still runs.
        if (!makeNullDeviceNode(node, &whyNot))
            QSKIP(qPrintable(whyNot));
    }
    // The first argument is the target and the second the new link, so the registry's file name
    // now leads to the node.
    QVERIFY(QFile::link(node, file));
    // Taken before the store runs, so that any change to the node shows in the comparison below.
    const QString before = entryDescription(node);
    m_prompter.expectMessage(PromptAnswer::Ok);

    SettingsStore settingsStore(kProgramDir);
    UserSettings s = designed();
    // The result is still true although nothing could be stored: it tells that this was a first
    // run, not that the writing succeeded. The failure is seen only in the message.
    QVERIFY(settingsStore.readFirstRun(s));

    QCOMPARE(m_prompter.messageTexts(), QStringList{kSettingsSaveFailed});
    QCOMPARE(entryDescription(node), before);
    // The link must still be a link: replacing it with an ordinary file would spare the node but
    // discard what the user had set up.
    QVERIFY(QFileInfo(file).isSymLink());
    // Removing the link does not touch its target, so the node needs a removal of its own. Both
    // rows use the same two names, which must be free again for the next one.
    QFile::remove(file);
    QFile::remove(node);
}

// Starts the tests without a GUI application, so no display is needed; fonts are handled here as
// plain names and numbers.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
