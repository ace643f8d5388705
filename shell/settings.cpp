// SPDX-License-Identifier: Apache-2.0
// Reading and writing the user's settings. Reading never complains: a value
// that is missing or unreadable counts as empty. Writing reports at most
// once per save, after trying every value.
#include "shell/settings.h"
#include "platform/store/proptags.h"

#include "platform/os/registry.h"
#include "scripts/editorcommand.h"
#include "scripts/scriptsaver.h"

#include <QVariant>

namespace quillon {

namespace {

// "save" is the one mode the save procedure needs no name for: it is what
// any unknown mode does there. Reading the setting must still tell it apart.
const QString kSaveModeSave = QStringLiteral("save");

// Windows' own ceiling for a font size in points.
constexpr double kLargestFontSize = 2160.0;

QString yesNo(bool on)
{
    return on ? kYes : kNo;
}

} // namespace

SettingsStore::SettingsStore(QString programDir, QString key)
    : m_programDir(std::move(programDir)), m_key(std::move(key))
{
}

QString SettingsStore::readText(const QString &name) const
{
    const QVariant value = GetRegValue(HKEY_CURRENT_USER, m_key, name);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool SettingsStore::readFirstRun(UserSettings &settings)
{
    settings.options.gRefreshOnStartup = readText(settingname::RefreshOnStartup);
    if (!settings.options.gRefreshOnStartup.isEmpty())
        return false;

    settings.options.gRefreshOnStartup = kYes;
    settings.options.gPrintDialogs = kYes;
    settings.options.gSaveChangesMode = kSaveModePrompt;
    settings.options.gDefaultEditor = kEditorNotepad;
    settings.options.gOtherPath = kOtherPathUnset;
    settings.options.gLocationPath = m_programDir;
    SaveRegSettings(settings);
    return true;
}

void SettingsStore::readRefreshOnStartup(UserSettings &settings) const
{
    settings.options.gRefreshOnStartup = readText(settingname::RefreshOnStartup) == kYes ? kYes : kNo;
}

int SettingsStore::readScriptVersionLimit() const
{
    bool ok = false;
    const int limit = readText(settingname::ScriptVersions).trimmed().toInt(&ok);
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
    const QString mode = readText(settingname::SaveChangesMode);
    settings.options.gSaveChangesMode = (mode == kSaveModeSave || mode == kSaveModeDiscard) ? mode : kSaveModePrompt;
    settings.options.gDefaultEditor = readText(settingname::DefaultEditor);
    settings.options.gOtherPath = readText(settingname::OtherPath);

    settings.options.gLocationPath = readText(settingname::LocationPath);
    if (settings.options.gLocationPath.isEmpty())
        settings.options.gLocationPath = m_programDir;

    settings.options.gPrintDialogs = readText(settingname::PrintDialogs);
    if (settings.options.gPrintDialogs.isEmpty())
        settings.options.gPrintDialogs = kYes;
}

void SettingsStore::readViews(UserSettings &settings) const
{
    settings.viewFolders = readText(settingname::ViewFolders) == kYes;
    settings.viewPreview = readText(settingname::ViewPreview) == kYes;
    settings.viewToolbar = readText(settingname::ViewToolbar) == kYes;
    settings.viewStatusBar = readText(settingname::ViewStatusBar) == kYes;
}

void SettingsStore::readFont(UserSettings &settings) const
{
    const QString name = readText(settingname::FontName);
    if (!name.isEmpty())
        settings.font.name = name;

    const auto size = leadingNumber(readText(settingname::FontSize));
    if (size && *size > 0.0 && *size <= kLargestFontSize)
        settings.font.size = *size;

    settings.font.bold = readText(settingname::FontBold) == kYes;
    settings.font.italic = readText(settingname::FontItalic) == kYes;
}

void SettingsStore::readMaximized(UserSettings &settings) const
{
    settings.maximized = readText(settingname::Maximized) == kYes;
}

bool SettingsStore::SaveRegSettings(UserSettings &settings) const
{
    if (settings.options.gPrintDialogs.isEmpty())
        settings.options.gPrintDialogs = kYes;
    if (settings.options.gLocationPath.isEmpty())
        settings.options.gLocationPath = m_programDir;

    const std::pair<const QString &, QString> values[] = {
        {settingname::FontName, settings.font.name},
        {settingname::FontSize, fontSizeText(settings.font.size)},
        {settingname::FontBold, yesNo(settings.font.bold)},
        {settingname::FontItalic, yesNo(settings.font.italic)},
        {settingname::Maximized, yesNo(settings.maximized)},
        {settingname::ViewToolbar, yesNo(settings.viewToolbar)},
        {settingname::ViewStatusBar, yesNo(settings.viewStatusBar)},
        {settingname::ViewPreview, yesNo(settings.viewPreview)},
        {settingname::ViewFolders, yesNo(settings.viewFolders)},
        {settingname::PrintDialogs, settings.options.gPrintDialogs},
        {settingname::RefreshOnStartup, settings.options.gRefreshOnStartup},
        {settingname::SaveChangesMode, settings.options.gSaveChangesMode},
        {settingname::DefaultEditor, settings.options.gDefaultEditor},
        {settingname::OtherPath, settings.options.gOtherPath},
        {settingname::LocationPath, settings.options.gLocationPath},
    };

    // Every value is tried even after one failed; the user hears of it once.
    bool allStored = true;
    for (const auto &[name, text] : values) {
        if (!SetRegValue(HKEY_CURRENT_USER, m_key, name, text, REG_SZ))
            allStored = false;
    }
    if (!allStored)
        prompter().inform(kSettingsSaveFailed, PromptIcon::Information);
    return allStored;
}

QString SettingsStore::fontSizeText(double size)
{
    QString text = QString::number(size, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<double> SettingsStore::leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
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
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace quillon
