// SPDX-License-Identifier: Apache-2.0
// Reading and writing the user's settings. Every value SaveRegSettings
// writes is one row of one table: its name, the reading step that reads
// it, where it lives in UserSettings, and how its text is read and written.
// Reading never complains: a value that is missing or unreadable counts as
// empty. Writing reports at most once per save, after trying every value.
#include "shell/settings.h"

#include "platform/os/registry.h"
#include "platform/store/proptags.h"

#include <QVariant>

#include <functional>
#include <vector>

namespace quillon {

namespace {

// Windows' own ceiling for a font size in points.
constexpr double kLargestFontSize = 2160.0;

// Which of the reading steps reads a value; they run in this order.
enum class Step { Refresh, Globals, Views, Font, Maximized };

// How a value of type T is written, and what a text read makes of it:
// none leaves the value as it was.
template<typename T>
struct Codec
{
    QString (*format)(const T &value);
    std::optional<T> (*parse)(const QString &text, const QString &programDir);
};

const Codec<bool> kFlag{
    [](const bool &on) { return yesNoText(on); },
    [](const QString &text, const QString &) -> std::optional<bool> { return yesNoFromText(text); }};
// A flag that an empty text turns on.
const Codec<bool> kFlagOnWhenEmpty{
    [](const bool &on) { return yesNoText(on); },
    [](const QString &text, const QString &) -> std::optional<bool> {
        return text.isEmpty() || yesNoFromText(text);
    }};
const Codec<SaveChangesMode> kSaveMode{
    [](const SaveChangesMode &mode) { return saveChangesModeText(mode); },
    [](const QString &text, const QString &) -> std::optional<SaveChangesMode> {
        return saveChangesModeFromText(text);
    }};
// Taken as it stands, empty too.
const Codec<QString> kText{
    [](const QString &text) { return text; },
    [](const QString &text, const QString &) -> std::optional<QString> { return text; }};
// An empty text leaves the value alone.
const Codec<QString> kTextUnlessEmpty{
    [](const QString &text) { return text; },
    [](const QString &text, const QString &) -> std::optional<QString> {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }};
// An empty text is the program's directory.
const Codec<QString> kDirectory{
    [](const QString &text) { return text; },
    [](const QString &text, const QString &programDir) -> std::optional<QString> {
        return text.isEmpty() ? programDir : text;
    }};
// Its leading number, when it is a size a font can have.
const Codec<double> kFontSize{
    [](const double &size) { return SettingsStore::fontSizeText(size); },
    [](const QString &text, const QString &) -> std::optional<double> {
        const std::optional<double> size = SettingsStore::leadingNumber(text);
        if (size && *size > 0.0 && *size <= kLargestFontSize)
            return size;
        return std::nullopt;
    }};

struct Setting
{
    const QString &name;
    Step step;
    std::function<QString(const UserSettings &)> format;
    std::function<void(UserSettings &, const QString &text, const QString &programDir)> parse;
};

// A value that is a member of UserSettings, or a member of one of its parts.
template<typename T>
Setting setting(const QString &name, Step step, T UserSettings::*member, const Codec<T> &codec)
{
    return Setting{name, step, [member, codec](const UserSettings &s) { return codec.format(s.*member); },
                   [member, codec](UserSettings &s, const QString &text, const QString &programDir) {
                       if (std::optional<T> value = codec.parse(text, programDir))
                           s.*member = *value;
                   }};
}

template<typename Part, typename T>
Setting setting(const QString &name, Step step, Part UserSettings::*part, T Part::*member,
                const Codec<T> &codec)
{
    return Setting{name, step,
                   [part, member, codec](const UserSettings &s) { return codec.format(s.*part.*member); },
                   [part, member, codec](UserSettings &s, const QString &text, const QString &programDir) {
                       if (std::optional<T> value = codec.parse(text, programDir))
                           s.*part.*member = *value;
                   }};
}

// In the order SaveRegSettings writes them. The defaults are UserSettings'
// own: a first run resets the six program-wide settings to a fresh
// OptionsValues (the directory to the program's) and writes the window's
// parts as the window is designed.
const std::vector<Setting> &table()
{
    using S = UserSettings;
    using O = OptionsValues;
    namespace name = settingname;
    static const std::vector<Setting> rows{
        setting(name::FontName, Step::Font, &S::font, &FontChoice::name, kTextUnlessEmpty),
        setting(name::FontSize, Step::Font, &S::font, &FontChoice::size, kFontSize),
        setting(name::FontBold, Step::Font, &S::font, &FontChoice::bold, kFlag),
        setting(name::FontItalic, Step::Font, &S::font, &FontChoice::italic, kFlag),
        setting(name::Maximized, Step::Maximized, &S::maximized, kFlag),
        setting(name::ViewToolbar, Step::Views, &S::viewToolbar, kFlag),
        setting(name::ViewStatusBar, Step::Views, &S::viewStatusBar, kFlag),
        setting(name::ViewPreview, Step::Views, &S::viewPreview, kFlag),
        setting(name::ViewFolders, Step::Views, &S::viewFolders, kFlag),
        setting(name::PrintDialogs, Step::Globals, &S::options, &O::gPrintDialogs, kFlagOnWhenEmpty),
        setting(name::RefreshOnStartup, Step::Refresh, &S::options, &O::gRefreshOnStartup, kFlag),
        setting(name::SaveChangesMode, Step::Globals, &S::options, &O::gSaveChangesMode, kSaveMode),
        setting(name::DefaultEditor, Step::Globals, &S::options, &O::gDefaultEditor, kText),
        setting(name::OtherPath, Step::Globals, &S::options, &O::gOtherPath, kText),
        setting(name::LocationPath, Step::Globals, &S::options, &O::gLocationPath, kDirectory),
    };
    return rows;
}

} // namespace

SettingsStore::SettingsStore(QString programDir, QString key)
    : m_programDir(std::move(programDir)), m_key(std::move(key))
{
}

// The type is checked first because QVariant would turn a number into text as well. The other
// reading methods rely on getting an empty string for such a value.
QString SettingsStore::readText(const QString &name) const
{
    const QVariant value = GetRegValue(HKEY_CURRENT_USER, m_key, name);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void SettingsStore::readStep(int step, UserSettings &settings) const
{
    for (const Setting &row : table()) {
        if (int(row.step) == step)
            row.parse(settings, readText(row.name), m_programDir);
    }
}

bool SettingsStore::readFirstRun(UserSettings &settings)
{
    // A first run is told by the one value every run writes.
    if (!readText(settingname::RefreshOnStartup).isEmpty())
        return false;
    settings.options = OptionsValues{};
    settings.options.gLocationPath = m_programDir;
    SaveRegSettings(settings);
    return true;
}

void SettingsStore::readRefreshOnStartup(UserSettings &settings) const
{
    readStep(int(Step::Refresh), settings);
}

int SettingsStore::readScriptVersionLimit() const
{
    bool ok = false;
    const int limit = readText(settingname::ScriptVersions).trimmed().toInt(&ok);
    // ok has to be tested because toInt gives 0 on failure and 0 is a valid limit. " 25 " gives 25
    // and "0" gives 0; "12a", "10001" and an empty text give the default.
    return ok && limit >= 0 && limit <= 10000 ? limit : kDefaultScriptVersionLimit;
}

qint64 SettingsStore::readScriptVersionBytes() const
{
    bool ok = false;
    const qint64 megabytes = readText(settingname::ScriptVersionsMB).trimmed().toLongLong(&ok);
    return ok && megabytes >= 0 && megabytes <= 100000 ? megabytes * 1024 * 1024
                                                       : kDefaultScriptVersionBytes;
}

bool SettingsStore::readExportRawCells() const
{
    return readText(settingname::ExportRawCells) == kYes;
}

void SettingsStore::readGlobals(UserSettings &settings) const
{
    readStep(int(Step::Globals), settings);
}

void SettingsStore::readViews(UserSettings &settings) const
{
    readStep(int(Step::Views), settings);
}

void SettingsStore::readFont(UserSettings &settings) const
{
    readStep(int(Step::Font), settings);
}

void SettingsStore::readMaximized(UserSettings &settings) const
{
    readStep(int(Step::Maximized), settings);
}

bool SettingsStore::SaveRegSettings(UserSettings &settings) const
{
    if (settings.options.gLocationPath.isEmpty())
        settings.options.gLocationPath = m_programDir;

    // Every value is tried even after one failed; the user hears of it once.
    bool allStored = true;
    for (const Setting &row : table()) {
        if (!SetRegValue(HKEY_CURRENT_USER, m_key, row.name, row.format(settings), REG_SZ))
            allStored = false;
    }
    if (!allStored)
        prompter().inform(kSettingsSaveFailed, PromptIcon::Information);
    return allStored;
}

QString SettingsStore::fontSizeText(double size)
{
    // 9.75 becomes "9.7500" and then "9.75"; 12 becomes "12.0000", "12." and "12". The point stops
    // the loop, so 10 ends as "10" and not as "1".
    QString text = QString::number(size, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Collects a sign, digits and a fraction, then converts just that part. " 9.75pt" gives 9.75, ".5"
// gives 0.5 and "9,75" gives 9, as the comma ends the number.
std::optional<double> SettingsStore::leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // Set by a digit on either side of the point, so that "-" or "." alone is not taken for a
    // number.
    bool digits = false;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0')
               && text.at(i) <= QLatin1Char('9')) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    // The conversion can still fail after digits were found, for instance when the number is too
    // large for a double.
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace quillon
